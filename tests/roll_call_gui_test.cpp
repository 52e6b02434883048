/*
 * Works the program's main window with simulated clicks and keys and checks what it shows and
 * which files it leaves in a scratch folder. The usual course is a roster and a selection, "Start
 * Roll Call", then "Next" for each student, which adds a mark to AttendanceRecord.txt and a line
 * to RollCallJournal.txt. The window and the program's state outlive a test, so the fixture's
 * set-up puts them back each time. Alerts, questions and program starts go to functions that
 * record them, and the tests move the clock by hand, since "Next" and F2 ignore presses that
 * follow too soon.
 */
#include "app/alert.h"
#include "app/main_window.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "app/tools_launch.h"
#include "bitmap_file.h"
#include "test_os.h"
#include "gui_driver.h"
#include "rollcall/data_files.h"
#include "platform/os_files.h"
#include "platform/os_programs.h"
#include "scratch_folder.h"
#include "test_clocks.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> alerts;

void recordAlert(const std::string& message) {
    alerts.push_back(message);
}

std::vector<std::string> questions;
int answer = 1;  // the button the lecturer presses in the choice dialog: 1 is Enter's

// Takes the place of the choice dialog, which would wait for a person. It returns answer whatever
// is asked: 0 cancels, 1 goes on with what the question offers, such as continuing or undoing, and
// 2 starts a stopped roll call again. The button labels are not recorded.
int recordQuestion(const std::string& question, const char*, const char*, const char*) {
    questions.push_back(question);
    return answer;
}

// A roster line has the name and the ID first and the codes of the student's modules and groups
// further on. Ann, Cy and Dee have both EE401 and C, Bob has no EE401, so the class of EE401,
// group C, is three students in roster order.
const std::string ann = "Ann Lee,S1001,1,C,EE401,EE402,C";
const std::string bob = "Bob Ray,S1002,2,B,EE402,CP";  // not in the class
const std::string cy = "Cy Dunn,S1003,2,C,EE401,E";
const std::string dee = "Dee Fox,S1004,3,C,EE401,EE403,C";
const std::string roster = ann + "\r\n" + bob + "\r\n" + cy + "\r\n" + dee + "\r\n";

// The window as the program builds it, shown once for all tests; each test runs a roll call in its own folder.
class RollCall : public ::testing::Test {
protected:
    // googletest calls this once for each test suite, and a fixture derived from RollCall is a
    // suite of its own, so each gets a newly built window in the same two static pointers. Without
    // a display the assertion stops the set-up before a window is made.
    static void SetUpTestSuite() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests show a window: run them under an X display";
        testos::setTimeZone("CET-1");  // the journal's times in a zone one hour east of UTC
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
    }

    // Undoes what the previous test left in the program's globals and in the shared window. The
    // selection is reset twice because emptying and leaving the inputs may change it in between,
    // and alerts are emptied near the end so that nothing raised while resetting counts for the
    // test.
    void SetUp() override {
        rollCallRun = RollCallRun{};
        test_clocks::install(false);
        questions.clear();
        answer = 1;
        askChoice = recordQuestion;
        selectionState = SelectionState{};
        currentStudent = CurrentStudent{};
        resetWidgets(window_);
        nameOutput->value("");
        idOutput->value("");
        photoBox->image(nullptr);
        photoBox->label("Student Photo:");
        startButton->activate();
        Fl::focus(nullptr);  // an input that loses the focus hands its text over: reset the selection after it
        selectionState = SelectionState{};
        alerts.clear();
        showAlert = recordAlert;
    }

    // Empties every input and turns every radio button off, as at start-up.
    static void resetWidgets(Fl_Group* group) {
        for (int i = 0; i < group->children(); ++i) {
            Fl_Widget* widget = group->child(i);
            if (auto* input = dynamic_cast<Fl_Input*>(widget)) input->value("");
            if (auto* button = dynamic_cast<Fl_Button*>(widget); button && button->type() == FL_RADIO_BUTTON)
                button->value(0);
            // as_group() gives null for a widget that holds no others, which ends the recursion; a
            // group's own children are reset in the same way.
            if (Fl_Group* inner = widget->as_group()) resetWidgets(inner);
        }
    }

    // Clicks the box of a widget given by its place in the window, so the numbers in the helpers
    // below must stay those of the layout in buildMainWindow().
    static void click(int x, int y, int w, int h) { gui::clickBox(window_, x, y, w, h); }
    static void typeModuleNumber(const std::string& text) {
        click(888, 95, 120, 20);
        gui::typeText(window_, text);
    }
    static void chooseLabC() { click(951, 240, 27, 27); }
    static void pressStart() { click(888, 375, 120, 40); }
    static void choosePresent() { click(160, 600, 27, 27); }
    static void chooseAbsent() { click(260, 600, 27, 27); }
    // "Next" pressed a second after the previous event, as a lecturer who looked at the student would.
    static void pressNext() {
        // "Next" does nothing in the first 300 ms after a student appears, so without this second
        // the press could be lost.
        test_clocks::wait(std::chrono::seconds(1));
        clickNext();
    }
    static void clickNext() { click(555, 640, 120, 40); }

    // Starts the roll call of module EE401, lab group C, through the callback of "Start Roll Call".
    static void startClassOfModuleAndGroupC() {
        // Sets the selection directly, so the text input and the group buttons of the window stay
        // as they are. The tests put studentList.txt in the folder before this. The status is left
        // alone, so one chosen earlier still holds.
        selectionState.moduleNumber = "EE401";
        selectionState.groupKind = GroupKind::lab;
        selectionState.groupCode = "C";
        startButton->do_callback();
        gui::settle();
    }

    static std::string shownName() { return nameOutput->value(); }
    static std::string shownId() { return idOutput->value(); }
    static std::string photoLabel() { return photoBox->label() ? photoBox->label() : "(none)"; }
    static std::string photoSize() {
        Fl_Image* image = photoBox->image();
        return image ? std::to_string(image->w()) + "x" + std::to_string(image->h()) : "no photo";
    }

    // googletest makes a new fixture object for each test, so each test gets a folder of its own,
    // made before SetUp() runs.
    ScratchFolder folder;
    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* RollCall::clock_ = nullptr;
Fl_Window* RollCall::window_ = nullptr;

// A photo as tall as the box fills it from its top edge to its bottom edge.
TEST_F(RollCall, APhotoAsTallAsTheBoxFillsItFromTopToBottom) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("S1001.bmp", bitmap::rgb(300, 450));  // mid grey on the box's black
    typeModuleNumber("EE401");
    chooseLabC();
    pressStart();
    ASSERT_EQ(photoSize(), "300x450");
    window_->redraw();
    gui::settle();
    Fl::flush();
    // fl_read_image() reads from the current window, so the drawing must be flushed first and the
    // window made current.
    window_->make_current();
    // One pixel column through the middle of the box, three bytes (red, green, blue) a pixel, so
    // row r starts at byte 3 * r.
    std::vector<uchar> column(static_cast<std::size_t>(photoBox->h()) * 3);
    fl_read_image(column.data(), photoBox->x() + photoBox->w() / 2, photoBox->y(), 1, photoBox->h());
    int photoRows = 0;
    for (int row = 0; row < photoBox->h(); ++row) {
        const uchar* rgb = &column[static_cast<std::size_t>(row) * 3];
        // A pixel counts as photo when each colour is within 7 of 0x80 (128), that is 121 to 135;
        // the box's black, 0, is far outside. A photo placed one row too high or too low would
        // leave a row uncounted.
        photoRows += std::abs(rgb[0] - 0x80) < 8 && std::abs(rgb[1] - 0x80) < 8 && std::abs(rgb[2] - 0x80) < 8;
    }
    EXPECT_EQ(photoRows, photoBox->h()) << "rows of the box without the photo at its middle";
}

TEST_F(RollCall, WholeRollCallOfASmallClass) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("S1001.bmp", bitmap::rgb(20, 10));
    ScratchFolder::put("S1003.bmp", bitmap::rgb(900, 300));

    typeModuleNumber("EE401");
    chooseLabC();
    pressStart();
    EXPECT_EQ(ScratchFolder::read("generateList1.txt"), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List");
    EXPECT_FALSE(startButton->active());
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(shownId(), "S1001");
    EXPECT_EQ(photoSize(), "20x10");
    EXPECT_EQ(photoLabel(), "");
    EXPECT_EQ(statusLineText(), "EE401 \u00b7 lab group C \u00b7 1 of 3");

    pressNext();
    EXPECT_EQ(alerts, std::vector<std::string>{"Please Select A status !!!"});
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
    EXPECT_EQ(shownName(), "Ann Lee");

    choosePresent();
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_EQ(shownId(), "S1003");
    EXPECT_EQ(photoSize(), "450x150");

    chooseAbsent();
    pressNext();
    EXPECT_EQ(shownName(), "Dee Fox");
    // Dee has no S1004.bmp: the photo of Cy must go, and the missing file gives neither an alert
    // nor a label.
    EXPECT_EQ(photoSize(), "no photo");
    EXPECT_EQ(photoLabel(), "");
    EXPECT_EQ(statusLineText(), "EE401 \u00b7 lab group C \u00b7 3 of 3 \u00b7 last: Cy Dunn \u2014 Absent");

    pressNext();  // the status stays Absent
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(shownId(), "0000");
    EXPECT_EQ(photoSize(), "no photo");

    pressNext();  // nobody on show: no mark
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,2\r\n");
    // try.txt has gained a line for each student shown, then the end mark followed by an empty
    // line; the second press at the end added nothing.
    EXPECT_EQ(ScratchFolder::read("try.txt"), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List\r\n\r\n");
    EXPECT_EQ(alerts.size(), 1u);
}

// The ID output shows 0000 at the end of the list, so a student with that very ID would be lost if
// the end were known by the ID. The first press must mark the student and the second, at the end,
// must not mark again.
TEST_F(RollCall, StudentWhoseIdIsThatOfTheEndMarkIsMarked) {
    ScratchFolder::put("studentList.txt", "Zed Null,0000,EE401,C\r\n");
    startClassOfModuleAndGroupC();
    choosePresent();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "0000,EE401,1\r\n");
}

TEST_F(RollCall, EmptyClassIsAlertedAndStartRollCallStaysUsable) {
    ScratchFolder::put("studentList.txt", roster);
    // The module is typed in small letters, so no student matches, and the alert offers the
    // spelling found in the roster. A refused start must leave no file and no current student,
    // which is why "Next" with a status chosen still records nothing.
    typeModuleNumber("ee401");
    chooseLabC();
    pressStart();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Did you mean EE401?"), std::string::npos) << alerts[0];
    EXPECT_TRUE(startButton->active());
    EXPECT_EQ(shownName(), "");
    choosePresent();
    pressNext();
    for (const char* file : {"generateList1.txt", "try.txt", "AttendanceRecord.txt", "RollCallJournal.txt"})
        EXPECT_FALSE(ScratchFolder::exists(file)) << file;

    click(888, 95, 120, 20);
    for (int i = 0; i < 5; ++i) gui::pressKey(window_, FL_BackSpace);
    gui::typeText(window_, "EE401");
    pressStart();
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(startButton->active());
    EXPECT_EQ(shownName(), "Ann Lee");
}

TEST_F(RollCall, NextBeforeStartShowsNobodyAndRecordsNothing) {
    // The class list of an earlier run is still in the folder; this run has not started a roll call.
    ScratchFolder::put("generateList1.txt", "Old Timer,S0999,EE401,C\r\nEnd of List");
    ScratchFolder::put("studentList.txt", roster);
    choosePresent();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), "");
    EXPECT_EQ(shownId(), "");
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
    EXPECT_FALSE(ScratchFolder::exists("try.txt"));
    EXPECT_TRUE(alerts.empty());

    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownName(), "Ann Lee");
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

// What happens to generateList1.txt while the roll call goes on.
struct ClassListChange {
    // Becomes the end of the test's name, where googletest allows only letters, digits and
    // underscores. The other parameter structs here use their name in the same way.
    const char* name;
    // Run after Ann's mark while Cy is on show; a plain function pointer, so the lambdas given for
    // it can capture nothing.
    void (*change)();
};

void PrintTo(const ClassListChange& c, std::ostream* out) {
    *out << c.name;
}

class ClassListChangedDuringRollCall : public RollCall, public ::testing::WithParamInterface<ClassListChange> {};

// The marks after the change must still be those of Cy and Dee, which shows that "Next" goes by
// the class found at the start and not by the file. With the other list taken up, S2001 or S2002
// would appear in the log.
TEST_P(ClassListChangedDuringRollCall, ChangesNothingInTheRollCall) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    pressNext();
    GetParam().change();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,1\r\nS1004,EE401,1\r\n");
    EXPECT_TRUE(alerts.empty());
}

const std::string otherClassList = "Eve Oak,S2001,2,B,EE402,CP\r\nFay Elm,S2002,2,B,EE402,CP\r\nEnd of List";

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassListChangedDuringRollCall,
    ::testing::Values(ClassListChange{"Deleted", [] { ASSERT_EQ(std::remove("generateList1.txt"), 0); }},
                      ClassListChange{"RenamedAway", [] { ASSERT_EQ(std::rename("generateList1.txt", "old.txt"), 0); }},
                      // Another window's "Start Roll Call" writes its own class into the same file.
                      ClassListChange{"RewrittenInPlace", [] { ScratchFolder::put("generateList1.txt", otherClassList); }},
                      // An editor or a sync client puts a new file in its place.
                      ClassListChange{"ReplacedByRename",
                                      [] {
                                          // Writes the new list beside the old one and renames it
                                          // over it, so the name then leads to a different file.
                                          // On POSIX a program that still holds the old file open
                                          // would see no change, unlike with a rewrite in place.
                                          ScratchFolder::put("new.txt", otherClassList);
                                          ASSERT_EQ(testos::replaceByRename("new.txt", "generateList1.txt"), 0);
                                      }}),
    [](const ::testing::TestParamInfo<ClassListChange>& info) { return std::string(info.param.name); });

TEST_F(RollCall, NextTooSoonAfterAStudentAppearedDoesNothing) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    // Before any status is chosen, a press too soon gives no alert either.
    test_clocks::steady = rollCallRun.shownAt() + std::chrono::milliseconds(120);
    // The press comes at 120 ms with no status chosen; the lack of an alert shows that the time is
    // checked before the status.
    clickNext();
    EXPECT_TRUE(alerts.empty());
    choosePresent();

    struct Press {
        int millisecondsAfterTheStudentAppeared;
        bool marks;
    };
    // The limit is 300 ms, inclusive: 299 does nothing and 300 marks. The times count from when
    // the student on show appeared, so 1000 marks Ann, 120 and 299 leave Cy, 300 marks Cy, 0
    // leaves Dee and 650 marks Dee.
    const Press presses[] = {{1000, true}, {120, false}, {299, false}, {300, true}, {0, false}, {650, true}};
    std::string log;
    std::string shown = "Ann Lee";
    const char* const next[] = {"Cy Dunn", "Dee Fox", " End of the Student list!!!"};
    int marks = 0;
    for (const Press& press : presses) {
        test_clocks::steady = rollCallRun.shownAt() + std::chrono::milliseconds(press.millisecondsAfterTheStudentAppeared);
        clickNext();
        SCOPED_TRACE(press.millisecondsAfterTheStudentAppeared);
        if (press.marks) {
            log += std::string(marks == 0 ? "S1001" : marks == 1 ? "S1003" : "S1004") + ",EE401,1\r\n";
            shown = next[marks++];
        }
        EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);
        EXPECT_EQ(shownName(), shown);
    }
    EXPECT_TRUE(alerts.empty());
}

struct ModuleCase {
    const char* name;
    std::string moduleNumber;
    std::string problem;  // what the alert must say
};

void PrintTo(const ModuleCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedModuleNumber : public RollCall, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(RefusedModuleNumber, IsAlertedAndNothingIsWrittenOrMoved) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    const std::string echo = ScratchFolder::read("try.txt");

    // The module number can still be changed while the roll call goes on, so "Next" has to check
    // it again before it writes a mark.
    selectionState.moduleNumber = GetParam().moduleNumber;
    pressNext();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Module Number"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(GetParam().problem), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("not saved"), std::string::npos) << alerts[0];
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("try.txt"), echo);

    selectionState.moduleNumber = "EE401";
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

// A mark is one line of the form S1001,EE401,1, so a comma or a line break in the module number
// would shift its fields or split it: "EE,401" would give S1001,EE,401,1, with four fields in
// place of three.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedModuleNumber,
                         ::testing::Values(ModuleCase{"Empty", "", "empty"}, ModuleCase{"Comma", "EE,401", "comma"},
                                           ModuleCase{"CarriageReturn", "EE401\r", "line break"},
                                           ModuleCase{"LineFeed", "EE\n401", "line break"},
                                           ModuleCase{"TooLong", std::string(200, '4'), "too long"}),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

// What keeps the log from taking a mark: a full disk, or Windows' faults, a read-only log and a log
// that another program holds open without sharing it.
enum class LogFault { fullDisk, readOnly, heldWithoutSharing };

struct LogFaultCase {
    const char* name;
    LogFault fault;
};

void PrintTo(const LogFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkNotSaved : public RollCall, public ::testing::WithParamInterface<LogFaultCase> {};

TEST_P(MarkNotSaved, IsAlertedWithTheReasonAndTheStudentStays) {
    const LogFault fault = GetParam().fault;
    if (fault == LogFault::fullDisk && *testos::noFileSizeLimit) GTEST_SKIP() << testos::noFileSizeLimit;
    if (fault == LogFault::readOnly && *testos::noReadOnlyFiles) GTEST_SKIP() << testos::noReadOnlyFiles;
    if (fault == LogFault::heldWithoutSharing && *testos::noShareModes) GTEST_SKIP() << testos::noShareModes;
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    const std::string echo = ScratchFolder::read("try.txt");

    std::string reason;
    switch (fault) {
    case LogFault::fullDisk: {
        reason = std::strerror(EFBIG);
        // The limit holds as long as fullDisk lives. The braces of the case end it, so that the
        // retry below can write; HeldFile is let go in the same way.
        testos::FileSizeLimit fullDisk(0);
        pressNext();
        break;
    }
    case LogFault::readOnly:
        reason = testos::readOnlyReason();
        // The log must exist before it can be marked read-only, and the mark is taken off again
        // for the retry.
        ScratchFolder::put("AttendanceRecord.txt", "");
        ASSERT_EQ(testos::makeReadOnly("AttendanceRecord.txt"), 0);
        pressNext();
        ASSERT_EQ(testos::makeReadOnly("AttendanceRecord.txt", false), 0);
        break;
    case LogFault::heldWithoutSharing: {
        reason = testos::HeldFile::reason();
        testos::HeldFile held("AttendanceRecord.txt");
        pressNext();
        break;
    }
    }
    // Whatever the fault, the outcome must be the same: one alert that names the file and the
    // system's reason, Ann still on show, and no line in the log or the journal.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("not saved"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("AttendanceRecord.txt"), std::string::npos) << alerts[0];
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(alerts[0].find(reason), std::string::npos) << alerts[0];
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("try.txt"), echo);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), "") << "a journal line without its mark";

    pressNext();  // the fault is gone: the lecturer retries
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

INSTANTIATE_TEST_SUITE_P(Faults, MarkNotSaved,
                         ::testing::Values(LogFaultCase{"FullDisk", LogFault::fullDisk},
                                           LogFaultCase{"ReadOnlyLog", LogFault::readOnly},
                                           LogFaultCase{"LogHeldWithoutSharing", LogFault::heldWithoutSharing}),
                         [](const ::testing::TestParamInfo<LogFaultCase>& info) { return std::string(info.param.name); });

// A lock on the log that another keeps past the wait stops nothing: the mark is saved, and the status
// line, not an alert, says so.
TEST_F(RollCall, LockKeptByAnotherIsANoteOnTheStatusLineAndTheRollCallGoesOn) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    // A second handle on the log, locked by the test, plays the other program. A code of 0 means
    // success, so the test stops here if the lock was not obtained.
    os::FileHandle holder;
    ASSERT_EQ(os::openForAppending("AttendanceRecord.txt", holder).code(), 0);
    ASSERT_EQ(os::lockForAppending(holder).code(), 0);
    pressNext();
    EXPECT_TRUE(alerts.empty()) << alerts[0];
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_NE(ScratchFolder::read("RollCallJournal.txt").find(",S1001,1,"), std::string::npos);
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_NE(statusLineText().find("AttendanceRecord.txt kept locked by"), std::string::npos) << statusLineText();
    // The note comes after the place and the last mark: the whole line is shown, wrapped if need be.
    fl_font(FL_HELVETICA, statusLineTextSize());
    // fl_measure() takes the width as the place to wrap at and writes the measured size back to
    // both variables, so 731 goes in as the limit and the width of the longest line comes out. The
    // font must be set first, since the measuring uses it.
    int width = 731, height = 0;
    fl_measure(statusLineText().c_str(), width, height, 0);
    EXPECT_LE(width, 731) << statusLineText();
    EXPECT_LE(height, 28) << "the status line cuts off: " << statusLineText();

    ASSERT_EQ(os::close(holder).code(), 0);
    pressNext();
    EXPECT_EQ(statusLineText().find("kept locked"), std::string::npos) << "the note outlived the lock";
}

TEST_F(RollCall, ClassListThatCannotBeWrittenIsAlertedAndTheRollCallWaits) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("generateList1.txt", "Old Timer,S0999,EE401,C\r\nEnd of List");
    {
        if (*testos::noFileSizeLimit) GTEST_SKIP() << testos::noFileSizeLimit;
        // The limit must end with this block, or the second start below would fail as the first
        // did.
        testos::FileSizeLimit fullDisk(20);  // the disk fills up after 20 bytes of the class list
        startClassOfModuleAndGroupC();
    }

    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("generateList1.txt"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("not started"), std::string::npos) << alerts[0];
    EXPECT_TRUE(startButton->active());
    EXPECT_EQ(shownName(), "");
    EXPECT_FALSE(ScratchFolder::exists("try.txt"));

    pressStart();
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(startButton->active());
    EXPECT_EQ(shownName(), "Ann Lee");
}

struct PhotoSizeCase {
    const char* name;
    int width, height;
    std::string shown;
};

void PrintTo(const PhotoSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class PhotoSize : public RollCall, public ::testing::WithParamInterface<PhotoSizeCase> {};

TEST_P(PhotoSize, FitsThePhotoBoxKeepingItsShape) {
    ScratchFolder::put("studentList.txt", ann + "\r\n" + cy + "\r\n");
    ScratchFolder::put("S1001.bmp", bitmap::rgb(GetParam().width, GetParam().height));
    ScratchFolder::put("S1003.bmp", bitmap::rgb(3, 3));
    startClassOfModuleAndGroupC();
    EXPECT_EQ(photoSize(), GetParam().shown);
    choosePresent();
    pressNext();
    EXPECT_EQ(photoSize(), "3x3") << "the next photo replaces it";
}

// A photo larger than the 450 x 450 box is scaled by one factor to fit; a smaller one keeps its
// size. 1800 x 1350 is scaled by 450 / 1800, and 1350 / 4 = 337.5 is rounded up to 338. 1 x 2000
// would become 0.225 wide and is kept at 1 pixel.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoSize,
                         ::testing::Values(PhotoSizeCase{"Small", 20, 10, "20x10"},
                                           PhotoSizeCase{"SameAsTheBox", 450, 450, "450x450"},
                                           PhotoSizeCase{"Wide", 900, 300, "450x150"},
                                           PhotoSizeCase{"Tall", 300, 900, "150x450"},
                                           PhotoSizeCase{"Large", 1800, 1350, "450x338"},
                                           PhotoSizeCase{"OnePixelTooWide", 451, 2, "450x2"},
                                           PhotoSizeCase{"Thread", 1, 2000, "1x450"}),
                         [](const ::testing::TestParamInfo<PhotoSizeCase>& info) { return std::string(info.param.name); });

struct BadPhotoCase {
    const char* name;
    std::string id;
    void (*make)(const std::string& fileName);
};

void PrintTo(const BadPhotoCase& c, std::ostream* out) {
    *out << c.name;
}

void putBytes(const std::string& fileName, const std::string& bytes) {
    ScratchFolder::put(fileName, bytes);
}

// The layout of a bitmap that claims the given size while pixelBytes stays at 100, so a reader
// that believed the size would ask for memory or bytes that are not there.
bitmap::Layout claimed(std::int32_t width, std::int32_t height) {
    bitmap::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.pixelBytes = 100;
    return layout;
}

class BadPhoto : public RollCall, public ::testing::WithParamInterface<BadPhotoCase> {};

// The first student has the unusable photo and Cy a good one: the good one must still be shown
// after it, and both marks must be written, the first under the ID exactly as the roster has it,
// slash or backslash included.
TEST_P(BadPhoto, ShowsNoPhotoAndTheRollCallGoesOn) {
    const std::string id = GetParam().id;
    ScratchFolder::put("studentList.txt", "Pat Ward," + id + ",EE401,C\r\n" + cy + "\r\n");
    ScratchFolder::put("S1003.bmp", bitmap::rgb(20, 10));
    GetParam().make(id + ".bmp");
    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownId(), id);
    EXPECT_EQ(photoSize(), "no photo");
    EXPECT_EQ(photoLabel(), "");

    choosePresent();
    pressNext();
    EXPECT_EQ(photoSize(), "20x10");
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), id + ",EE401,1\r\nS1003,EE401,1\r\n");
}

// 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit integer can hold. A negative
// height is a valid BMP form, with the rows from the top down, but a negative width has no such
// meaning. In the two cases with a slash or a backslash the bitmap itself is good, so "no photo"
// there means that such an ID is not used to find a file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPhoto,
    ::testing::Values(
        BadPhotoCase{"HugeDimensions", "S2001", [](const std::string& f) { putBytes(f, bitmap::file(claimed(60000, 60000))); }},
        BadPhotoCase{"HugeNegativeHeight", "S2003", [](const std::string& f) { putBytes(f, bitmap::file(claimed(10, -2147483647))); }},
        BadPhotoCase{"NegativeWidth", "S2004", [](const std::string& f) { putBytes(f, bitmap::file(claimed(-10, 10))); }},
        BadPhotoCase{"Truncated", "S2005", [](const std::string& f) { putBytes(f, bitmap::rgb(50, 50).substr(0, 300)); }},
        BadPhotoCase{"NotABitmap", "S2006", [](const std::string& f) { putBytes(f, "GIF89a, or anything but a bitmap"); }},
        BadPhotoCase{"Empty", "S2007", [](const std::string& f) { putBytes(f, ""); }},
        BadPhotoCase{"Directory", "S2008", [](const std::string& f) { ASSERT_TRUE(std::filesystem::create_directory(f)); }},
        BadPhotoCase{"IdWithSlash", "x/S2009",
                     [](const std::string& f) { ASSERT_TRUE(std::filesystem::create_directory("x")); putBytes(f, bitmap::rgb(20, 10)); }},
        BadPhotoCase{"IdWithBackslash", "..\\S2010", [](const std::string& f) { putBytes(f, bitmap::rgb(20, 10)); }}),
    [](const ::testing::TestParamInfo<BadPhotoCase>& info) { return std::string(info.param.name); });

// A name with accents on capitals gets a size at which FLTK's centred line keeps a whole em above the
// baseline inside the box; a plain name keeps the layout's 15; a long name shrinks until it fits.
TEST_F(RollCall, NamesAreShownWholeInTheNameOutput) {
    const std::string accented = "\u00c9anna \u00d3 D\u00f3naill";
    const std::string longName = "\u00c1ine N\u00ed Bhriain-\u00d3 S\u00failleabh\u00e1in Mhic Giolla Ph\u00e1draig";
    ScratchFolder::put("studentList.txt", accented + ",S1,1,C,EE401\r\nAnn Lee,S2,1,C,EE401\r\n" + longName +
                                              ",S3,1,C,EE401\r\n");
    startClassOfModuleAndGroupC();
    const int insideHeight = nameOutput->h() - Fl::box_dh(nameOutput->box());
    const int insideWidth = nameOutput->w() - Fl::box_dw(nameOutput->box());
    ASSERT_EQ(shownName(), accented);
    // fl_height(), fl_descent() and fl_width() measure the current font, so it has to be set to
    // that of the output first.
    fl_font(nameOutput->textfont(), nameOutput->textsize());
    EXPECT_LT(nameOutput->textsize(), 15);
    // A line centred in the box starts (insideHeight - fl_height()) / 2 below its top, and its
    // baseline lies fl_height() - fl_descent() further down. With 20 inside, a line of 18 and a
    // descent of 4, the baseline is at 1 + 14 = 15, enough for a text size of up to 15.
    EXPECT_GE((insideHeight - fl_height()) / 2 + fl_height() - fl_descent(), nameOutput->textsize())
        << "the accents above the capitals are cut off";

    choosePresent();
    pressNext();
    ASSERT_EQ(shownName(), "Ann Lee");
    // The size is worked out anew for each name: after the smaller one it is back at 15.
    EXPECT_EQ(nameOutput->textsize(), 15);
    EXPECT_EQ(idOutput->textsize(), 15);

    pressNext();
    ASSERT_EQ(shownName(), longName);
    fl_font(nameOutput->textfont(), nameOutput->textsize());
    EXPECT_LE(fl_width(longName.c_str()), insideWidth) << "size " << nameOutput->textsize();
    EXPECT_GE(nameOutput->textsize(), 8);
}

}  // namespace

namespace {

// keysym is the key and text the characters it types; both are handed to pressKey(), since FLTK
// reports them separately. statusCode is the status that the key must turn on.
struct StatusKey {
    const char* name;
    int keysym;
    std::string text;
    std::string statusCode;
};

void PrintTo(const StatusKey& c, std::ostream* out) {
    *out << c.name;
}

class StatusKeyOutsideTheInputs : public RollCall, public ::testing::WithParamInterface<StatusKey> {};

TEST_P(StatusKeyOutsideTheInputs, TurnsOnItsStatusAloneAsAClickDoes) {
    const StatusKey& key = GetParam();
    chooseAbsent();  // another status on before, as a click leaves it
    // Some other status has to be on first, or the test would not see it turned off. Absent
    // serves, save for the cases that choose Absent (code 2) themselves, which start from Present.
    if (key.statusCode == "2") choosePresent();
    gui::pressKey(window_, key.keysym, key.text);
    EXPECT_EQ(selectionState.statusCode, key.statusCode);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(statusButtons[i]->value(), std::to_string(i + 1) == key.statusCode ? 1 : 0) << "button " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusKeyOutsideTheInputs,
                         ::testing::Values(StatusKey{"One", '1', "1", "1"}, StatusKey{"P", 'p', "p", "1"},
                                           StatusKey{"Two", '2', "2", "2"}, StatusKey{"A", 'a', "a", "2"},
                                           StatusKey{"Three", '3', "3", "3"}, StatusKey{"L", 'l', "l", "3"},
                                           StatusKey{"KeypadFour", FL_KP + '4', "4", "4"},
                                           StatusKey{"E", 'e', "e", "4"}),
                         [](const ::testing::TestParamInfo<StatusKey>& info) { return std::string(info.param.name); });

// Dialog texts are broken into lines that a dialog on a 1024-pixel-wide screen shows whole.
TEST(DialogText, IsBrokenAtSpacesIntoLinesOfAtMostTheColumns) {
    struct Case {
        const char* name;
        std::string text, wrapped;
    };
    // These are wrapped at 9 columns. "aaaa bbbb" is exactly 9 and stays on one line; so do the
    // two groups of four accented letters, 9 characters though 17 bytes. A word longer than 9 gets
    // a line of its own rather than being split.
    const Case cases[] = {
        {"Short", "Undo Ann?", "Undo Ann?"},
        {"BrokenAtTheLastSpaceThatFits", "aaaa bbbb cccc dddd", "aaaa bbbb\ncccc dddd"},
        {"LineBreaksKept", "aaaa\n\nbbbb cccc dddd", "aaaa\n\nbbbb cccc\ndddd"},
        {"CharactersNotBytes", "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u00e9"},
        {"LongWordKeptWhole", "a /a/very/long/path/name b", "a\n/a/very/long/path/name\nb"},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapDialogText(c.text, 9), c.wrapped) << c.name;

    // The same check with the default width. Joining the lines with a space after each gives the
    // text back, its final space included, so a word lost, doubled or split shows up as a
    // difference.
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    const std::string wrapped = wrapDialogText(words);
    std::istringstream lines(wrapped);
    std::string rejoined;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), dialogColumns) << line;
        rejoined += line + " ";
    }
    EXPECT_EQ(rejoined, words) << "a word was lost or split";
}

}  // namespace

TEST_F(RollCall, WholeRollCallFromTheKeyboardMarksAsClicksDo) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    Fl::focus(startButton);  // a deactivated button takes no key: Space and Enter go to "Next"
    // Presses and releases a key a second after the last one. Both the pause and the release
    // matter: "Next" refuses a press that comes too soon, and a key not released counts as held
    // down.
    const auto key = [](int keysym, const char* text) {
        test_clocks::wait(std::chrono::seconds(1));
        gui::pressKey(window_, keysym, text);
        Fl::handle(FL_KEYUP, window_);
    };
    key('l', "l");
    key(FL_Enter, "\r");
    key('4', "4");
    key(' ', " ");
    key('P', "P");
    key(FL_KP_Enter, "\r");
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,3\r\nS1003,EE401,4\r\nS1004,EE401,1\r\n");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(RollCall, KeysTypedIntoAnInputStayText) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    click(888, 95, 120, 20);  // the roll-call "Module Number"
    // Outside an input, P, 1, a, the space and E would each choose a status or press "Next". Here
    // they must reach the text alone, so the status code keeps "0000", its value while nothing is
    // chosen.
    gui::typeText(window_, "P1a E");
    test_clocks::wait(std::chrono::seconds(1));
    gui::pressKey(window_, FL_Enter, "\r");
    EXPECT_EQ(selectionState.moduleNumber, "P1a E");
    EXPECT_EQ(selectionState.statusCode, "0000");
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_TRUE(alerts.empty()) << "Enter in the input pressed Next";
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
}

// A key pressed a second after the last event, and released.
void pressAndRelease(Fl_Window* window, int keysym, const char* text) {
    test_clocks::wait(std::chrono::seconds(1));
    gui::pressKey(window, keysym, text);
    Fl::handle(FL_KEYUP, window);
}

TEST_F(RollCall, SpaceAndEnterActOnTheFocusedButton) {
    ScratchFolder::put("studentList.txt", roster);
    Fl_Group* main = window_->child(0)->as_group();
    // The buttons are found by their position among the children of the window's first group, so a
    // widget added before them in buildMainWindow() shifts these numbers.
    Fl_Widget* labA = main->child(14);
    Fl_Widget* labC = main->child(16);
    selectionState.moduleNumber = "EE401";

    Fl::focus(labA);
    pressAndRelease(window_, ' ', " ");
    EXPECT_EQ(selectionState.groupCode, "A");
    EXPECT_EQ(Fl::focus(), labA) << "Space only turns the button on";
    Fl::focus(labC);
    pressAndRelease(window_, FL_Enter, "\r");
    EXPECT_EQ(selectionState.groupCode, "C");
    EXPECT_EQ(Fl::focus(), startButton) << "Enter on a group goes on to Start Roll Call";
    EXPECT_TRUE(ScratchFolder::exists("generateList1.txt") == false) << "nothing starts before Start is pressed";
    pressAndRelease(window_, ' ', " ");
    EXPECT_EQ(shownName(), "Ann Lee") << "Space pressed the focused Start Roll Call";
    EXPECT_EQ(Fl::focus(), nextButton);

    // Space or Enter on a focused status both chooses it and marks: Space on Absent marks Ann with
    // 2, the keypad's Enter on Late marks Cy with 3. Late then stays chosen, so Enter with the
    // focus on the name output marks Dee with 3 too.
    Fl::focus(statusButtons[1]);
    pressAndRelease(window_, ' ', " ");
    EXPECT_EQ(selectionState.statusCode, "2");
    Fl::focus(statusButtons[2]);
    pressAndRelease(window_, FL_KP_Enter, "\r");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\nS1003,EE401,3\r\n")
        << "Space or Enter on a status marks with it";
    Fl::focus(nameOutput);
    pressAndRelease(window_, FL_Enter, "\r");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\nS1003,EE401,3\r\nS1004,EE401,3\r\n")
        << "with no button in focus, Enter is Next";
    EXPECT_TRUE(alerts.empty());
}

TEST_F(RollCall, KeyboardOnlyPathFromStartUpToTheFirstStudent) {
    ScratchFolder::put("studentList.txt", roster);
    Fl::focus(window_->child(0)->as_group()->child(4));  // where the keyboard is at start-up
    gui::typeText(window_, "EE401");
    // Tab to lecture group 1, Down to lab A, Right to lab B and C, Enter to choose it, Enter to start.
    for (int key : {FL_Tab, FL_Down, FL_Right, FL_Right, FL_Enter, FL_Enter})
        pressAndRelease(window_, key, key == FL_Tab ? "\t" : key == FL_Enter ? "\r" : "");
    EXPECT_EQ(selectionState.moduleNumber, "EE401");
    EXPECT_EQ(selectionState.groupCode, "C");
    EXPECT_EQ(shownName(), "Ann Lee");
    pressAndRelease(window_, '2', "2");
    pressAndRelease(window_, FL_Enter, "\r");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\n");
    EXPECT_TRUE(alerts.empty());
}

// The journal line of a mark of the roll call of EE401, group C, started at the tests' calendar time.
std::string journalOf(int place, const std::string& id, const std::string& status,
                      const std::string& started = "2026-12-15T10:00:03+01:00") {
    // The time of the mark is the same for each place although pressNext() waits a second before
    // each press, since those waits do not move the calendar time. Only started can be given, as
    // for a roll call begun earlier.
    return started + ",EE401,C," + std::to_string(place) + "," + id + "," + status + ",2026-12-15T10:00:03+01:00\r\n";
}

TEST_F(RollCall, EveryMarkHasItsJournalLineBesideIt) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    EXPECT_FALSE(ScratchFolder::exists("RollCallJournal.txt")) << "a roll call without marks keeps no journal";
    choosePresent();
    pressNext();
    chooseAbsent();
    pressNext();
    pressNext();
    pressNext();  // past the end: no mark, no journal line
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,2\r\n");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"),
              journalOf(1, "S1001", "1") + journalOf(2, "S1003", "2") + journalOf(3, "S1004", "2"));
    EXPECT_TRUE(questions.empty());
}

TEST_F(RollCall, JournalThatCannotBeWrittenIsAlertedOnceAndTheRollCallGoesOn) {
    ScratchFolder::put("studentList.txt", roster);
    // A folder under the journal's name makes both reading and writing it fail. The start
    // therefore asks first, and the answer 1 from the set-up lets it go on; the three marks then
    // give one alert between them.
    ASSERT_TRUE(std::filesystem::create_directory("RollCallJournal.txt"));
    startClassOfModuleAndGroupC();
    choosePresent();
    pressNext();
    pressNext();
    pressNext();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("time of the marks is not being kept"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("RollCallJournal.txt"), std::string::npos) << alerts[0];
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,1\r\nS1004,EE401,1\r\n");
    EXPECT_EQ(shownName(), " End of the Student list!!!");
}

// The same day as the tests' calendar time, 10:00:03, but earlier: the start of a roll call that
// was begun before today's test.
const std::string earlier = "2026-12-15T09:12:00+01:00";

// What the journal says of earlier roll calls of EE401, group C, and whether starting again asks to continue.
struct JournalCase {
    const char* name;
    std::string journal;
    bool asks;
};

void PrintTo(const JournalCase& c, std::ostream* out) {
    *out << c.name;
}

class StartWithJournal : public RollCall, public ::testing::WithParamInterface<JournalCase> {};

// The log that holds the marks of the journal's lines, in their order.
std::string logOf(const std::string& journal) {
    std::string log;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        // Field 0 is the start, 1 the module, 2 the group, 3 the place, 4 the ID, 5 the status and
        // 6 the time of the mark. The log takes 4, 1 and 5, so a line of S1001 with status 1 gives
        // "S1001,EE401,1". The carriage return that getline() leaves is in field 6, which is not
        // used.
        if (fields.size() == 7) log += fields[4] + "," + fields[1] + "," + fields[5] + "\r\n";
    }
    return log;
}

TEST_P(StartWithJournal, AsksOnlyWhenTodaysRollCallStoppedShort) {
    ScratchFolder::put("studentList.txt", roster);
    if (!GetParam().journal.empty()) ScratchFolder::put("RollCallJournal.txt", GetParam().journal);
    ScratchFolder::put("AttendanceRecord.txt", logOf(GetParam().journal));
    answer = 2;  // start again, whatever is asked
    startClassOfModuleAndGroupC();
    EXPECT_EQ(questions.size(), GetParam().asks ? 1u : 0u);
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::exists("RollCallJournal.txt"), !GetParam().journal.empty())
        << "starting a roll call made a journal";
}

// A question needs a roll call of the same day, module and group that stopped before the last
// student and still fits the roster. The other journals each break one of these: the 3 places are
// marked, the day is the 14th, the group is A, or place 1 is held by S1002, who is not in the
// class.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartWithJournal,
    ::testing::Values(JournalCase{"NoJournal", "", false},
                      JournalCase{"StoppedShortToday", journalOf(1, "S1001", "1", earlier), true},
                      JournalCase{"ReachedTheEnd",
                                  journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "1", earlier) +
                                      journalOf(3, "S1004", "1", earlier),
                                  false},
                      JournalCase{"StoppedShortYesterday",
                                  journalOf(1, "S1001", "1", "2026-12-14T09:12:00+01:00"), false},
                      JournalCase{"OtherGroupStoppedShort",
                                  "2026-12-15T09:12:00+01:00,EE401,A,1,S1001,1,2026-12-15T09:12:09+01:00\r\n", false},
                      JournalCase{"RosterChangedSince", journalOf(1, "S1002", "1", earlier), false}),
    [](const ::testing::TestParamInfo<JournalCase>& info) { return std::string(info.param.name); });

// A journal that is there but cannot be read might hold a roll call to continue: the lecturer is told
// and chooses, rather than the roll call starting again at the first student without a word.
TEST_F(RollCall, JournalThatCannotBeReadIsSaidAtStartAndTheLecturerChooses) {
    ScratchFolder::put("studentList.txt", roster);
    ASSERT_TRUE(std::filesystem::create_directory("RollCallJournal.txt"));
    answer = 0;  // Escape
    startClassOfModuleAndGroupC();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("RollCallJournal.txt could not be read (" + os::errorText(EISDIR) + ")"),
              std::string::npos)
        << questions[0];
    EXPECT_NE(questions[0].find("module EE401, group C"), std::string::npos) << questions[0];
    EXPECT_EQ(shownName(), "") << "cancelled, yet the roll call started";

    answer = 1;
    // Asked again, since the journal still cannot be read; with the answer 1 the roll call starts
    // at the first student, as there is no known place to go on from.
    startClassOfModuleAndGroupC();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(shownName(), "Ann Lee");
}

TEST_F(RollCall, ContinuingGoesOnAtTheNextUnmarkedStudentOfTheSameRollCall) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("AttendanceRecord.txt", "S1001,EE401,1\r\n");
    ScratchFolder::put("RollCallJournal.txt", journalOf(1, "S1001", "1", earlier));
    answer = 1;
    startClassOfModuleAndGroupC();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Continue at Cy Dunn"), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find("09:12"), std::string::npos) << questions[0];
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_EQ(ScratchFolder::read("try.txt"), cy + "\r\n");
    chooseAbsent();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,2\r\n");
    // The new marks carry the start time of the stopped roll call and go on with places 2 and 3,
    // so the journal still reads as one roll call.
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), journalOf(1, "S1001", "1", earlier) +
                                                               journalOf(2, "S1003", "2", earlier) +
                                                               journalOf(3, "S1004", "2", earlier));
}

TEST_F(RollCall, StartingAgainRemovesTheStoppedMarksAndCancellingStartsNothing) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("RollCallJournal.txt", journalOf(1, "S1001", "4", earlier));
    ScratchFolder::put("AttendanceRecord.txt", "S1001,EE401,4\r\n");
    answer = 0;  // Escape
    startClassOfModuleAndGroupC();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Starting again removes the 1 mark of the stopped roll call from AttendanceRecord.txt"),
              std::string::npos)
        << questions[0];
    // Escape leaves things as they were: no class list, the old mark still in the log, and the
    // button ready for another start.
    EXPECT_TRUE(startButton->active());
    EXPECT_EQ(shownName(), "");
    EXPECT_FALSE(ScratchFolder::exists("generateList1.txt"));
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,4\r\n");

    answer = 2;
    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "");
    choosePresent();
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    // The line of the removed mark has gone from the journal too, and the new line has the new
    // start time. A line left behind would tell of a mark that the log does not have.
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), journalOf(1, "S1001", "1"));
}

TEST_F(RollCall, ContinueQuestionSaysWhatTheJournalHoldsThatTheLogDoesNot) {
    ScratchFolder::put("studentList.txt", roster);
    // The journal tells of Ann and Cy but the log holds only Ann. The log decides: 1 of 3 counts
    // as marked, the extra line is mentioned, and the roll call goes on at Cy, who would otherwise
    // be left without a mark.
    ScratchFolder::put("RollCallJournal.txt", journalOf(1, "S1001", "1", earlier) + journalOf(2, "S1003", "1", earlier));
    ScratchFolder::put("AttendanceRecord.txt", "S1001,EE401,1\r\n");
    answer = 1;
    startClassOfModuleAndGroupC();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("1 of 3 students are marked"), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find("1 line of RollCallJournal.txt tells of marks"), std::string::npos) << questions[0];
    EXPECT_EQ(shownName(), "Cy Dunn") << "the student whose mark is missing is called";
}

// Backspace and Ctrl+Z take back the roll call's last mark once the lecturer says yes.
TEST_F(RollCall, UndoKeysAskAndTakeBackTheLastMark) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    chooseAbsent();
    pressNext();
    choosePresent();
    pressNext();
    ASSERT_EQ(shownName(), "Dee Fox");

    answer = 0;  // Escape
    gui::pressKey(window_, FL_BackSpace);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Undo the mark of Cy Dunn (Present)?");
    EXPECT_EQ(shownName(), "Dee Fox") << "cancelled, yet undone";
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\nS1003,EE401,1\r\n");

    // With yes, the mark goes from the log and its student is shown again, so each further undo
    // reaches one mark back: Cy first, then Ann.
    answer = 1;
    gui::pressKey(window_, FL_BackSpace);
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\n");
    gui::pressKey(window_, 'z', "\x1a", FL_CTRL);
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[2], "Undo the mark of Ann Lee (Absent)?");
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), "");
    gui::pressKey(window_, FL_BackSpace);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "There is no mark of this roll call to undo.");

    test_clocks::wait(std::chrono::seconds(1));
    pressNext();  // Present is still chosen
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(ScratchFolder::read("RollCallJournal.txt"), journalOf(1, "S1001", "1"));
}

TEST_F(RollCall, BackspaceInATextInputEditsTheTextOnly) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    pressNext();
    Fl::focus(window_->child(0)->as_group()->child(4));  // the roll-call Module Number
    gui::pressKey(window_, FL_BackSpace);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
}

TEST_F(RollCall, NextKeyHeldDownPressesNextOnce) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    const auto keyUp = [] { Fl::handle(FL_KEYUP, window_); };  // of the key last pressed
    // A key's auto-repeat: presses without a release between them, however long apart.
    for (int i = 0; i < 3; ++i) {
        test_clocks::wait(std::chrono::seconds(1));
        gui::pressKey(window_, FL_Enter, "\r");
    }
    // The first press marks Ann. The other two come a second apart, long past the 300 ms limit, so
    // what holds them back is the missing release and not the time.
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    keyUp();
    test_clocks::wait(std::chrono::seconds(1));
    gui::pressKey(window_, FL_Enter, "\r");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,1\r\n");
    keyUp();
    // An auto-repeat that comes as a release and a press every 40 ms, for 1.2 s: one press.
    for (int i = 0; i < 30; ++i) {
        // The first turn waits a second, so that it counts as a new press; the 29 after it come 40
        // ms after the release before them and have to be taken as its repeats.
        test_clocks::wait(std::chrono::milliseconds(i == 0 ? 1000 : 40));
        gui::pressKey(window_, ' ', " ");
        keyUp();
    }
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"),
              "S1001,EE401,1\r\nS1003,EE401,1\r\nS1004,EE401,1\r\n");
}

namespace {

struct ProgramStart {
    std::string program;
    std::vector<std::string> arguments;
};
std::vector<ProgramStart> programStarts;
Status programStartOutcome;

// Takes the place of os::startProgram in startToolsProgram, so no program is run. It keeps what it
// was given and reports the outcome that the test has set; an empty Status stands for a start that
// succeeded.
Status recordProgramStart(const std::string& program, const std::vector<std::string>& arguments) {
    programStarts.push_back({program, arguments});
    return programStartOutcome;
}

// F2 with the program start recorded instead of made, a few seconds after any earlier press.
class ToolsKey : public RollCall {
protected:
    void SetUp() override {
        RollCall::SetUp();
        programStarts.clear();
        programStartOutcome = Status();
        startToolsProgram = recordProgramStart;
        test_clocks::wait(std::chrono::seconds(5));
    }
    // startToolsProgram is global and outlives the test, so the real function is put back for the
    // tests of other fixtures.
    void TearDown() override { startToolsProgram = os::startProgram; }

    static void pressF2() {
        gui::pressKey(window_, FL_F + 2);
        Fl::handle(FL_KEYUP, window_);
    }
};

}  // namespace

TEST_F(ToolsKey, StartsAttendanceToolsOnTheClassFolderAndTheRollCallGoesOnWhereItWas) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    chooseAbsent();
    pressNext();
    choosePresent();
    ASSERT_EQ(shownName(), "Cy Dunn");
    const std::string placeLine = statusLineText();

    pressF2();
    ASSERT_EQ(programStarts.size(), 1u);
    // The paths are passed as UTF-8 text, hence u8path(). stem() drops an extension such as .exe,
    // so the name compares alike on Windows.
    const std::filesystem::path program = std::filesystem::u8path(programStarts[0].program);
    EXPECT_EQ(program.stem().u8string(), "attendance-tools");
    EXPECT_TRUE(program.is_absolute()) << programStarts[0].program;
    EXPECT_TRUE(std::filesystem::exists(program)) << "not the program built beside this one";
    ASSERT_EQ(programStarts[0].arguments.size(), 1u);
    const std::filesystem::path passed = std::filesystem::u8path(programStarts[0].arguments[0]);
    EXPECT_TRUE(passed.is_absolute()) << passed.u8string();
    // equivalent() asks whether both names lead to the same folder, so a different spelling, as
    // through a symbolic link, does not fail the test.
    EXPECT_TRUE(std::filesystem::equivalent(passed, std::filesystem::u8path(folder.path()))) << passed.u8string();

    // The roll call keeps its student, its chosen status and its line; Next marks as before.
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_TRUE(statusButtons[0]->value());
    EXPECT_EQ(statusLineText(), placeLine);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\n");
    pressNext();
    EXPECT_EQ(shownName(), "Dee Fox");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,2\r\nS1003,EE401,1\r\n");
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}

TEST_F(ToolsKey, WorksFromATextInputAndAKeyHeldDownStartsOneWindow) {
    ScratchFolder::put("studentList.txt", roster);
    click(888, 95, 120, 20);  // the roll-call "Module Number"
    gui::typeText(window_, "EE4");
    // Ten presses, each with its release, 40 ms apart, must start one program: the repeat is told
    // by the time and not by a missing release. After a pause of 3 seconds a press counts as new.
    for (int i = 0; i < 10; ++i) {
        test_clocks::wait(std::chrono::milliseconds(40));
        pressF2();
    }
    EXPECT_EQ(programStarts.size(), 1u);
    EXPECT_EQ(static_cast<Fl_Input*>(Fl::focus())->value(), std::string("EE4")) << "F2 went into the text";
    test_clocks::wait(std::chrono::seconds(3));
    pressF2();
    EXPECT_EQ(programStarts.size(), 2u) << "a later press starts another window";
    // With a modifier it is some other key.
    test_clocks::wait(std::chrono::seconds(3));
    gui::pressKey(window_, FL_F + 2, "", FL_CTRL);
    EXPECT_EQ(programStarts.size(), 2u);
}

TEST_F(ToolsKey, AStartThatFailsIsAlertedInWordsAndTheRollCallGoesOn) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    // The failed start is given as an error code and the file it concerns; the alert must show
    // them in words, as the file, a colon and the system's text for the code.
    programStartOutcome = Status(ENOENT, "/opt/attendance/attendance-tools");
    pressF2();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Attendance Tools could not be started"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("/opt/attendance/attendance-tools: " + os::errorText(ENOENT)), std::string::npos)
        << alerts[0];
    EXPECT_NE(alerts[0].find("the roll call goes on"), std::string::npos) << alerts[0];
    EXPECT_EQ(shownName(), "Ann Lee");
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
}
