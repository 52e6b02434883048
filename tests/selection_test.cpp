/*
 * Checks how the callbacks of the radio buttons and text inputs write the user's choices into the
 * global selectionState. The tests build FLTK widgets without a window, set their values and call
 * the callback by hand with the number that tells it which button or input it serves. Because the
 * state is shared, tests that use it reset it first. A table covers each button code, and the
 * tests after it cover unknown codes, presses that are taken back and the text fields.
 */
#include "app/selection.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Round_Button.H>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// FLTK hands callbacks their user data as a void*; going through intptr_t widens the int to
// pointer size before the cast.
void* code(int value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

struct RadioCase {
    int userData;
    // A pointer to member, so that one test body can check either groupCode or statusCode.
    std::string SelectionState::*field;
    const char* expected;
    GroupKind kind = GroupKind::lecture;  // of a group button
};

// GoogleTest finds this by argument type and prints it for a failing case instead of raw bytes.
void PrintTo(const RadioCase& c, std::ostream* out) {
    *out << "user data " << c.userData;
}

class SelectCallback : public ::testing::TestWithParam<RadioCase> {
protected:
    void SetUp() override { selectionState = SelectionState{}; }
};

TEST_P(SelectCallback, ButtonThatIsOnWritesItsCode) {
    // A new widget joins the group that is current; with none, this button has no parent and no
    // siblings.
    Fl_Group::current(nullptr);
    Fl_Round_Button button(0, 0, 10, 10);
    button.type(FL_RADIO_BUTTON);
    button.value(1);
    // Starts from a kind that differs from the expected one, so a callback that fails to set it is
    // noticed.
    const GroupKind other = GetParam().kind == GroupKind::lab ? GroupKind::strand : GroupKind::lab;
    selectionState.groupKind = other;
    selectCallback(&button, code(GetParam().userData));
    EXPECT_EQ(selectionState.*GetParam().field, GetParam().expected);
    // Only group buttons may change the kind; after a status button it must still be the one set
    // above.
    const bool groupButton = GetParam().field == &SelectionState::groupCode;
    EXPECT_EQ(selectionState.groupKind, groupButton ? GetParam().kind : other);
}

constexpr GroupKind lecture = GroupKind::lecture, lab = GroupKind::lab, strand = GroupKind::strand;

// Lab C and the strand button 13 both write "C", so only the kind tells them apart.
INSTANTIATE_TEST_SUITE_P(
    EveryButton, SelectCallback,
    ::testing::Values(
        RadioCase{1, &SelectionState::groupCode, "1", lecture}, RadioCase{2, &SelectionState::groupCode, "2", lecture},
        RadioCase{3, &SelectionState::groupCode, "A", lab}, RadioCase{4, &SelectionState::groupCode, "B", lab},
        RadioCase{5, &SelectionState::groupCode, "C", lab}, RadioCase{6, &SelectionState::groupCode, "D", lab},
        RadioCase{7, &SelectionState::statusCode, "1"}, RadioCase{8, &SelectionState::statusCode, "2"},
        RadioCase{9, &SelectionState::statusCode, "3"}, RadioCase{10, &SelectionState::statusCode, "4"},
        RadioCase{11, &SelectionState::groupCode, "3", lecture}, RadioCase{12, &SelectionState::groupCode, "4", lecture},
        RadioCase{13, &SelectionState::groupCode, "C", strand}, RadioCase{14, &SelectionState::groupCode, "CP", strand},
        RadioCase{15, &SelectionState::groupCode, "E", strand}));

TEST(SelectionStateTest, StartsEmptyWithNoStatus) {
    SelectionState fresh;
    EXPECT_EQ(fresh.groupCode, "");
    // Differs from the codes "1" to "4" that the status buttons write.
    EXPECT_EQ(fresh.statusCode, "0000");
    EXPECT_EQ(fresh.moduleNumber, "");
}

TEST(SelectCallbackTest, UnknownCodeWritesNothing) {
    selectionState = SelectionState{};
    Fl_Group::current(nullptr);
    Fl_Round_Button button(0, 0, 10, 10);
    button.type(FL_RADIO_BUTTON);
    button.value(1);
    // 16 and 0 lie just outside the codes 1 to 15. The button is on, so only the code can be the
    // reason that nothing is written.
    selectCallback(&button, code(16));
    selectCallback(&button, code(0));
    EXPECT_EQ(selectionState.groupCode, "");
    EXPECT_EQ(selectionState.statusCode, "0000");
}

// A press on one button of a radio group that is dragged off before release turns it on, then off.
TEST(SelectCallbackTest, ButtonTurnedOffAgainLeavesTheCodeOfTheButtonShownOn) {
    selectionState = SelectionState{};
    // The constructor makes the group current, so the buttons become its children until end().
    // They are declared after it and so destroyed first, which takes them out before the group
    // would delete its children.
    Fl_Group group(0, 0, 100, 100);
    Fl_Round_Button labA(0, 0, 10, 10), labB(20, 0, 10, 10);
    group.end();
    for (Fl_Round_Button* button : {&labA, &labB}) button->type(FL_RADIO_BUTTON);
    labA.user_data(code(3));
    labB.user_data(code(4));

    labB.value(1);
    selectCallback(&labB, code(4));
    labB.value(0);
    selectCallback(&labB, code(4));
    EXPECT_EQ(selectionState.groupCode, "") << "no button is on, as before the press";

    labA.value(1);
    selectCallback(&labA, code(3));
    // value() sets this button alone, so labA stays on. The last call passes labB's 4, yet the
    // result must be labA's "A".
    labB.value(1);
    selectCallback(&labB, code(4));
    labB.value(0);
    selectCallback(&labB, code(4));
    EXPECT_EQ(selectionState.groupCode, "A");
}

// Lab C stays on while a press on Comm., which writes the same code, is dragged off: the kind stays the lab's.
TEST(SelectCallbackTest, PressDraggedOffCommLeavesLabC) {
    selectionState = SelectionState{};
    Fl_Group group(0, 0, 100, 100);
    Fl_Round_Button labC(0, 0, 10, 10), comm(20, 0, 10, 10);
    group.end();
    for (Fl_Round_Button* button : {&labC, &comm}) button->type(FL_RADIO_BUTTON);
    labC.user_data(code(5));
    comm.user_data(code(13));

    labC.value(1);
    selectCallback(&labC, code(5));
    comm.value(1);
    selectCallback(&comm, code(13));
    // Shows that the press did take effect, so the return to lab below is a real change.
    EXPECT_EQ(selectionState.groupKind, GroupKind::strand);
    comm.value(0);
    selectCallback(&comm, code(13));
    EXPECT_EQ(selectionState.groupCode, "C");
    EXPECT_EQ(selectionState.groupKind, GroupKind::lab);
}

TEST(InputCallbackTest, EachInputWritesItsOwnFieldWhole) {
    selectionState = SelectionState{};
    Fl_Group::current(nullptr);
    Fl_Input input(0, 0, 100, 20);
    std::string longText(1000, 'm');
    // The length 5 keeps the NUL, making 1005 bytes; a copy that treated the text as a C string
    // would stop at 1000.
    longText += std::string("\0tail", 5);
    input.value(longText.data(), static_cast<int>(longText.size()));

    inputCallback(&input, code(rollCallModuleInput));
    EXPECT_EQ(selectionState.moduleNumber, longText);
    EXPECT_EQ(selectionState.reportModuleNumber, "");

    input.value(" EE201 ");
    inputCallback(&input, code(reportModuleInput));
    EXPECT_EQ(selectionState.reportModuleNumber, " EE201 ");
    // The same widget now fills another field: the code decides, not the input. The spaces around
    // the text are kept.
    inputCallback(&input, code(studentNumberInput));
    EXPECT_EQ(selectionState.reportStudentNumber, " EE201 ");
    EXPECT_EQ(selectionState.moduleNumber, longText);

    input.value("");
    inputCallback(&input, code(rollCallModuleInput));
    EXPECT_EQ(selectionState.moduleNumber, "");
    // The input is empty now, so a write under this unknown code would have wiped the student
    // number.
    inputCallback(&input, code(9));
    EXPECT_EQ(selectionState.reportStudentNumber, " EE201 ");
}

}  // namespace
