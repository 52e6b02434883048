#include "app/selection.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>

#include <cstdint>

SelectionState selectionState;

namespace {

// Field and code written by each radio button's user data.
struct RadioCode {
    int userData;
    std::string SelectionState::*field;
    const char* code;
};

const RadioCode radioCodes[] = {
    {1, &SelectionState::groupCode, "1"},   {2, &SelectionState::groupCode, "2"},
    {3, &SelectionState::groupCode, "A"},   {4, &SelectionState::groupCode, "B"},
    {5, &SelectionState::groupCode, "C"},   {6, &SelectionState::groupCode, "D"},
    {7, &SelectionState::statusCode, "1"},  {8, &SelectionState::statusCode, "2"},
    {9, &SelectionState::statusCode, "3"},  {10, &SelectionState::statusCode, "4"},
    {11, &SelectionState::groupCode, "3"},  {12, &SelectionState::groupCode, "4"},
    {13, &SelectionState::groupCode, "C"},  {14, &SelectionState::groupCode, "CP"},
    {15, &SelectionState::groupCode, "E"},
};

int userDataCode(void* data) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

}  // namespace

void inputCallback(Fl_Widget* widget, void* data) {
    auto* input = static_cast<Fl_Input*>(widget);
    std::string text(input->value(), static_cast<std::size_t>(input->size()));
    switch (userDataCode(data)) {
    case rollCallModuleInput: selectionState.moduleNumber = text; break;
    case studentNumberInput: selectionState.reportStudentNumber = text; break;
    case reportModuleInput: selectionState.reportModuleNumber = text; break;
    default: break;
    }
}

void selectCallback(Fl_Widget* widget, void* data) {
    // A press dragged off the button turns it off again: only a button that is on writes its code.
    auto* button = dynamic_cast<Fl_Button*>(widget);
    if (button != nullptr && !button->value()) return;
    int code = userDataCode(data);
    for (const RadioCode& radio : radioCodes) {
        if (radio.userData == code) {
            selectionState.*radio.field = radio.code;
            return;
        }
    }
}
