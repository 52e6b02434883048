// The roll call's callbacks: "Start Roll Call" and "Next", and the state they share.
#pragma once

#include "rollcall/record_format.h"
#include "rollcall/student_cursor.h"

class Fl_Widget;

// The stream over generateList1.txt, opened before main runs and kept open for the whole run.
extern RecordStream ClassListReader;

// The student on show in the NAME: and ID: outputs.
extern CurrentStudent currentStudent;

// "Start Roll Call": writes the class list of the chosen module and group and shows its first student.
void startRollCall(Fl_Widget* widget, void* data);

// "Next": records the chosen status for the student on show and shows the next one.
void recordAttendance(Fl_Widget* widget, void* data);

// Moves to the next line of the class list and shows its student's name, ID and photo.
void showNextStudent();

// Shows the photo of the student on show in the photo box, scaled down to fit it, or no photo at all.
void loadStudentPhoto();
