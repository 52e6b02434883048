#include "app/selection.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include <cstdint>

SelectionState selectionState;

namespace {

// Field and code written by each radio button's user data, and for a group button the kind of group.
struct RadioCode {
    int userData;
    std::string SelectionState::*field;
    const char* code;
    GroupKind kind;
};

constexpr GroupKind lecture = GroupKind::lecture, lab = GroupKind::lab, strand = GroupKind::strand;
const RadioCode radioCodes[] = {
    {1, &SelectionState::groupCode, "1", lecture},  {2, &SelectionState::groupCode, "2", lecture},
    {3, &SelectionState::groupCode, "A", lab},      {4, &SelectionState::groupCode, "B", lab},
    {5, &SelectionState::groupCode, "C", lab},      {6, &SelectionState::groupCode, "D", lab},
    {7, &SelectionState::statusCode, "1", {}},      {8, &SelectionState::statusCode, "2", {}},
    {9, &SelectionState::statusCode, "3", {}},      {10, &SelectionState::statusCode, "4", {}},
    {11, &SelectionState::groupCode, "3", lecture}, {12, &SelectionState::groupCode, "4", lecture},
    {13, &SelectionState::groupCode, "C", strand},  {14, &SelectionState::groupCode, "CP", strand},
    {15, &SelectionState::groupCode, "E", strand},
};

// Writes the field and code of radio, or when radio is null the field's value at start-up.
void writeRadioCode(std::string SelectionState::*field, const RadioCode* radio) {
    selectionState.*field = radio != nullptr ? radio->code : SelectionState{}.*field;
    if (field == &SelectionState::groupCode)
        selectionState.groupKind = radio != nullptr ? radio->kind : SelectionState{}.groupKind;
}

// The field and code of a radio button's user data, or nullptr for an unknown one.
const RadioCode* radioCodeFor(void* data) {
    int code = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    for (const RadioCode& radio : radioCodes)
        if (radio.userData == code) return &radio;
    return nullptr;
}

// The code of the radio button that is shown on beside button (in its group) and writes the same field.
const RadioCode* codeShownOnBeside(Fl_Button* button, const RadioCode& radio) {
    Fl_Group* group = button->parent();
    for (int i = 0; group != nullptr && i < group->children(); ++i) {
        auto* sibling = dynamic_cast<Fl_Button*>(group->child(i));
        if (sibling == nullptr || sibling == button || !sibling->value()) continue;
        const RadioCode* siblingCode = radioCodeFor(sibling->user_data());
        if (siblingCode != nullptr && siblingCode->field == radio.field) return siblingCode;
    }
    return nullptr;
}

}  // namespace

void inputCallback(Fl_Widget* widget, void* data) {
    auto* input = static_cast<Fl_Input*>(widget);
    std::string text(input->value(), static_cast<std::size_t>(input->size()));
    switch (reinterpret_cast<std::intptr_t>(data)) {
    case rollCallModuleInput: selectionState.moduleNumber = text; break;
    case studentNumberInput: selectionState.reportStudentNumber = text; break;
    case reportModuleInput: selectionState.reportModuleNumber = text; break;
    default: break;
    }
}

void selectCallback(Fl_Widget* widget, void* data) {
    const RadioCode* radio = radioCodeFor(data);
    if (radio == nullptr) return;
    auto* button = dynamic_cast<Fl_Button*>(widget);
    if (button == nullptr || button->value()) {
        writeRadioCode(radio->field, radio);
        return;
    }
    // A press dragged off the button turned it off again: the field follows the button still shown on.
    writeRadioCode(radio->field, codeShownOnBeside(button, *radio));
}
