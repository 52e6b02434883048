/*
 * Presses the two report buttons of the real main window and checks the files they write, the
 * selection and the alerts. Each press takes the module or student number from selectionState,
 * writes an extract of the roster, then a report with the counts from the attendance log. Some
 * tests click and type through window events, while others set selectionState and run the button's
 * callback directly. The window is shared by the tests of a suite, so selection, inputs, focus and
 * alerts are reset before each one, and each works in its own scratch folder. The last part blocks
 * one output file at a time and checks that the alert names it and the reason.
 */
#include "app/alert.h"
#include "app/main_window.h"
#include "app/selection.h"
#include "gui_driver.h"
#include "platform/os_files.h"
#include "test_os.h"
#include "scratch_folder.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The alerts since the last SetUp, oldest first. Keeping them in a list lets a test check their
// number and order as well as their text.
std::vector<std::string> alerts;

// SetUpTestSuite points showAlert here, so an alert is recorded and no dialog opens to hold up the
// test.
void recordAlert(const std::string& message) {
    alerts.push_back(message);
}

const std::string notInDatabase = "The Module Number you entered is not in the Database!!";

// EE201 is Ann's first module but Bob's second, so a search must look at both places. Cy takes
// only MA100 and must stay out of the EE201 extract.
const std::string roster = "Ann Bell,S1001,1,A,EE201,MA100\r\n"
                           "Bob Cole,S1002,2,B,MA100,EE201\r\n"
                           "Cy Dunn,S1003,1,A,MA100\r\n";

// In EE201 Ann has the statuses 1, 3 and 1, which makes 2 present and 1 late, and Bob has one
// absence. Her marks in MA100 are 1 and 2: one present, one absent.
const std::string attendanceLog = "S1001,EE201,1\r\nS1002,EE201,2\r\nS1001,EE201,3\r\nS1001,MA100,1\r\n"
                                  "S1001,EE201,1\r\nS1001,MA100,2\r\n";

// The module report of EE201 for the roster and log above.
std::string moduleReportOfEE201() {
    std::string text = "\r\nEE201\r\n"
                       "\r\nStudent ID     \t  Present  \t   Absent    \t Late \t    Excused\r\n"
                       "\r\nS1001 \t 2 \t 0 \t 1 \t 0 \t \r\n"
                       "\r\nS1002 \t 0 \t 1 \t 0 \t 0 \t \r\n";
    // The report has 70 rows whatever the size of the class: two are filled above, and slots 2 to
    // 69 add the 68 empty ones.
    for (int slot = 2; slot < 70; ++slot) text += "\r\n \t 0 \t 0 \t 0 \t 0 \t \r\n";
    return text;
}

// A module report with 70 empty rows.
std::string emptyModuleReport(const std::string& module) {
    std::string text = "\r\n" + module + "\r\n\r\nStudent ID     \t  Present  \t   Absent    \t Late \t    Excused\r\n";
    for (int slot = 0; slot < 70; ++slot) text += "\r\n \t 0 \t 0 \t 0 \t 0 \t \r\n";
    return text;
}

// Ends just where the name goes, so a test can add a name or, for an unknown student, the line end
// alone.
const std::string studentReportTop = "                          Student Name: ";
const std::string studentReportHeader = "\t\tModule \t Present \t  Absent \t Late \t Excused\t  Absentism % \r\n";

// The window and clock are static and outlive a test, while the scratch folder is a plain member
// and so is new for each test.
class ReportButtons : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite. ReportButtonFailure inherits it and is a suite of
    // its own, so it builds another window, and clock_ and window_ then point to the newer ones.
    static void SetUpTestSuite() {
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
        showAlert = recordAlert;
    }
    // Clears what an earlier test left in the shared window and in the globals. Setting an input's
    // value from code does not run its callback in FLTK, so the fresh selectionState stays empty.
    void SetUp() override {
        selectionState = SelectionState{};
        alerts.clear();
        Fl::focus(nullptr);
        moduleInput()->value("");
        studentInput()->value("");
    }

    // The widget of the main group with the given label, at height y.
    template <typename Widget>
    static Widget* widget(const char* label, int y) {
        // Relies on the main group being the window's first child. Label and height must both
        // match, and a widget of another type gives null through the dynamic_cast.
        Fl_Group* main = window_->child(0)->as_group();
        for (int i = 0; i < main->children(); ++i) {
            Fl_Widget* child = main->child(i);
            if (child->label() && std::strcmp(child->label(), label) == 0 && child->y() == y)
                return dynamic_cast<Widget*>(child);
        }
        return nullptr;
    }

    // Clicks into the input, types text, and clicks the button, as the lecturer does.
    static void typeAndPress(Fl_Widget* input, const std::string& text, Fl_Widget* button) {
        // A failed ASSERT here leaves only this helper; the test that called it runs on to its own
        // checks.
        ASSERT_NE(input, nullptr);
        ASSERT_NE(button, nullptr);
        gui::clickBox(window_, input->x(), input->y(), input->w(), input->h());
        gui::typeText(window_, text);
        gui::clickBox(window_, button->x(), button->y(), button->w(), button->h());
    }

    // The heights are those of the main window's layout: moving one of these four widgets there
    // means changing its number here.
    static Fl_Input* moduleInput() { return widget<Fl_Input>("Module Number", 525); }
    static Fl_Button* moduleButton() { return widget<Fl_Button>("Get Module Report", 550); }
    static Fl_Input* studentInput() { return widget<Fl_Input>("Student Number", 610); }
    static Fl_Button* studentButton() { return widget<Fl_Button>("Get Student Report", 635); }

    ScratchFolder folder;
    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* ReportButtons::clock_ = nullptr;
Fl_Window* ReportButtons::window_ = nullptr;

TEST_F(ReportButtons, TypedModuleNumberGivesTheModuleReport) {
    folder.put("studentList.txt", roster);
    folder.put("AttendanceRecord.txt", attendanceLog);
    typeAndPress(moduleInput(), "EE201", moduleButton());
    // Shows that the typed text reached the selection, a step that the tests calling do_callback
    // directly pass over.
    EXPECT_EQ(selectionState.reportModuleNumber, "EE201");
    EXPECT_TRUE(alerts.empty());
    // The extract keeps the roster lines whole and in roster order, each with its line end.
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"), "Ann Bell,S1001,1,A,EE201,MA100\r\nBob Cole,S1002,2,B,MA100,EE201\r\n");
    EXPECT_EQ(folder.read("ModuleReport.xls"), moduleReportOfEE201());
    EXPECT_EQ(statusLineText(), "ModuleReport.xls written: 2 students of EE201");
}

TEST_F(ReportButtons, ModuleInNoRosterLineBringsTheAlertAndStillTheReport) {
    folder.put("studentList.txt", roster);
    folder.put("AttendanceRecord.txt", attendanceLog);
    // An extract from an earlier run is put in place first, so the check for an empty file proves
    // that the old lines are gone.
    folder.put("ReportModuleInfo.txt", "old extract\r\n");
    // Module numbers are compared with regard to case: "ee201" finds nobody although EE201 has two
    // students, and the report repeats it as typed.
    typeAndPress(moduleInput(), "ee201", moduleButton());
    EXPECT_EQ(alerts, std::vector<std::string>{notInDatabase});
    EXPECT_TRUE(folder.exists("ReportModuleInfo.txt"));
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"), "");
    EXPECT_EQ(folder.read("ModuleReport.xls"), emptyModuleReport("ee201"));
}

TEST_F(ReportButtons, EmptyModuleNumberOrMissingRosterBringsTheAlert) {
    folder.put("studentList.txt", roster);
    // SetUp left the module number empty. It matches no roster line, yet a report with a blank
    // module and 70 empty rows is still written.
    moduleButton()->do_callback();
    EXPECT_EQ(alerts, std::vector<std::string>{notInDatabase});
    EXPECT_EQ(folder.read("ModuleReport.xls"), emptyModuleReport(""));

    alerts.clear();
    // Without a roster no student can be found, so the result is the same alert and empty report
    // as for an unknown module.
    std::remove("studentList.txt");
    selectionState.reportModuleNumber = "EE201";
    moduleButton()->do_callback();
    EXPECT_EQ(alerts, std::vector<std::string>{notInDatabase});
    EXPECT_EQ(folder.read("ModuleReport.xls"), emptyModuleReport("EE201"));
}

TEST_F(ReportButtons, ModuleTwiceInOneLineStillKeepsTheAlertAway) {
    // The module stands twice in Ann's line, but the extract must hold that line once.
    folder.put("studentList.txt", "Ann Bell,S1001,1,A,EE201,EE201\r\n");
    selectionState.reportModuleNumber = "EE201";
    moduleButton()->do_callback();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"), "Ann Bell,S1001,1,A,EE201,EE201\r\n");
}

TEST_F(ReportButtons, TypedStudentNumberGivesTheStudentReport) {
    folder.put("studentList.txt", roster);
    folder.put("AttendanceRecord.txt", attendanceLog);
    // MA100 has held no lessons, so its percentage can't be worked out and the report shows N/A.
    // EE201 gives 0 absences of 3 lessons, 0.00.
    folder.put("modulesTotal.txt", "EE201,3\r\nMA100,0\r\n");
    typeAndPress(studentInput(), "S1001", studentButton());
    EXPECT_EQ(selectionState.reportStudentNumber, "S1001");
    EXPECT_TRUE(alerts.empty());
    // Unlike the module extract, the student's line is written without a line end.
    EXPECT_EQ(folder.read("ReportStudentInfo.txt"), "Ann Bell,S1001,1,A,EE201,MA100");
    // Four module rows are expected: Ann's two and two empty ones, which also show N/A. The uneven
    // spaces and tabs are part of the format and are compared byte for byte.
    EXPECT_EQ(folder.read("StudentReport.xls"), studentReportTop + "Ann Bell\r\n"
                                                    "\r\n"
                                                    "                          StudentID    :  S1001\r\n"
                                                    "\r\n"
                                                    "\r\n" +
                                                    studentReportHeader +
                                                    "\t\t  EE201\t 2\t0  \t  1\t 0 \t              0.00          \r\n"
                                                    "\t\t  MA100 \t 1 \t    1  \t  0\t  0\tN/A\t\r\n"
                                                    " \t\t  \t 0 \t0 \t  0\t  0 \t N/A \t\r\n"
                                                    " \t\t\t 0 \t 0 \t0\t 0\tN/A        \t\r\n");
}

TEST_F(ReportButtons, UnknownStudentGivesAnEmptyReportWithoutAlert) {
    folder.put("studentList.txt", roster);
    selectionState.reportStudentNumber = "S9999";
    studentButton()->do_callback();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(folder.read("ReportStudentInfo.txt"), "");
    // The + 2 takes in the line end straight after the heading, which shows that the name was left
    // empty.
    EXPECT_EQ(folder.read("StudentReport.xls").substr(0, studentReportTop.size() + 2), studentReportTop + "\r\n");
}

// How the file is kept from being written: a folder in its place, a disk with room for the files
// written before it, or Windows' read-only mark.
enum class Blocker { folder, fullDisk, readOnly };

// One blocked write: the button to press, the file kept from being written, how it is blocked, and
// the words the alert uses for the report. An extract's failure is announced under its report's
// name.
struct FailureCase {
    const char* name;
    bool moduleButton;
    const char* blockedFile;
    Blocker blocker;
    const char* report;
};

// GoogleTest finds this by the argument's type and prints the case's name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportButtonFailure : public ReportButtons, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReportButtonFailure, AlertNamesTheFileThatCouldNotBeWritten) {
    const FailureCase& c = GetParam();
    folder.put("studentList.txt", roster);
    // Empty unless the case needs a full disk, so the limit starts inside the switch and can be
    // lifted before the checks.
    std::optional<testos::FileSizeLimit> fullDisk;
    std::string reason;
    switch (c.blocker) {
    case Blocker::fullDisk: {
        // A non-empty text is the reason why no limit can be set here, and the case is then
        // skipped with it.
        if (*testos::noFileSizeLimit) GTEST_SKIP() << testos::noFileSizeLimit;
        // The extract is written first: room for it (one roster line) when the report is the file blocked.
        const bool extract = std::string(c.blockedFile).find("Info") != std::string::npos;
        // With 0 bytes the extract itself fails. With 64 the student's line of 30 characters fits,
        // but the report, longer in its headings alone, does not.
        fullDisk.emplace(extract ? 0 : 64);
        reason = std::strerror(EFBIG);
        break;
    }
    case Blocker::readOnly:
        if (*testos::noReadOnlyFiles) GTEST_SKIP() << testos::noReadOnlyFiles;
        reason = testos::readOnlyReason();
        // The file has to exist before it can be marked, and its content serves below to show that
        // nothing was written over it.
        folder.put(c.blockedFile, "read-only");
        ASSERT_EQ(testos::makeReadOnly(c.blockedFile), 0);
        break;
    case Blocker::folder:
        ASSERT_TRUE(std::filesystem::create_directory(c.blockedFile));
        reason = os::errorText(EISDIR);
        break;
    }
    // Both numbers are set, and both are in the roster, so the same steps serve either button and
    // no other alert joins the one expected.
    selectionState.reportModuleNumber = "EE201";
    selectionState.reportStudentNumber = "S1001";
    (c.moduleButton ? static_cast<Fl_Widget*>(moduleButton()) : studentButton())->do_callback();
    // The limit is lifted before anything is checked, so it covers only the button's own writes.
    fullDisk.reset();
    if (c.blocker == Blocker::readOnly) {
        EXPECT_EQ(folder.read(c.blockedFile), "read-only");
        // Takes the mark off again, once the content is checked and before the scratch folder goes
        // at the end of the test.
        testos::makeReadOnly(c.blockedFile, false);
    }
    // Exactly one alert, and a stop if there is none, since the next lines read alerts[0].
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(std::string("The ") + c.report + " could not be written"), std::string::npos)
        << alerts[0];
    EXPECT_NE(alerts[0].find(c.blockedFile), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(reason), std::string::npos) << alerts[0];
}

// Each way of blocking is tried once with either button, and once on an extract and once on a
// report. The names appear only in printed parameters; the tests themselves are numbered from 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ReportButtonFailure,
    ::testing::Values(
        FailureCase{"ModuleExtract", true, "ReportModuleInfo.txt", Blocker::fullDisk, "module report"},
        FailureCase{"ModuleReportFile", true, "ModuleReport.xls", Blocker::folder, "module report"},
        FailureCase{"StudentExtract", false, "ReportStudentInfo.txt", Blocker::folder, "student report"},
        FailureCase{"StudentReportFile", false, "StudentReport.xls", Blocker::fullDisk, "student report"},
        FailureCase{"ReadOnlyModuleReport", true, "ModuleReport.xls", Blocker::readOnly, "module report"},
        FailureCase{"ReadOnlyStudentExtract", false, "ReportStudentInfo.txt", Blocker::readOnly, "student report"}));

TEST_F(ReportButtons, UnknownModuleAndFailedWriteGiveBothAlertsInOrder) {
    folder.put("studentList.txt", roster);
    selectionState.reportModuleNumber = "XX999";
    ASSERT_TRUE(std::filesystem::create_directory("ModuleReport.xls"));  // the extract is written, the report not
    moduleButton()->do_callback();
    // The alert about the module comes first, as it belongs to the extract, and the failed report
    // follows. The first does not stop the report from being tried.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], notInDatabase);
    EXPECT_NE(alerts[1].find("ModuleReport.xls"), std::string::npos) << alerts[1];
}

}  // namespace
