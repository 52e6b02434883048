// What the lecturer has selected in the window, and the callbacks that record it.
#pragma once

#include "rollcall/roster_format.h"

#include <string>

class Fl_Widget;

struct SelectionState {
    std::string moduleNumber;         // roll-call "Module Number" input
    std::string groupCode;            // the group button turned on: "1".."4", "A".."D", "E", "CP", "C"
    GroupKind groupKind = GroupKind::lecture;  // and its kind: lab C and strand Comm. write the same code
    std::string statusCode = "0000";  // "0000" until a status button is turned on, then "1".."4"
    std::string reportModuleNumber;   // report "Module Number" input
    std::string reportStudentNumber;  // "Student Number" input
};

extern SelectionState selectionState;

// User data of the three inputs.
enum InputCode { rollCallModuleInput = 1, studentNumberInput = 2, reportModuleInput = 3 };

// Copies the text of the input that fired into the field its user data names.
void inputCallback(Fl_Widget* widget, void* data);

// Writes the code of the radio button that was turned on into groupCode (with its kind) or statusCode.
void selectCallback(Fl_Widget* widget, void* data);
