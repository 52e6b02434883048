// A class folder that colleagues can write to: a link to a file outside the folder, a dangling link or
// a named pipe in place of each file the program reads or writes, and a byte-order mark at the start
// of the roster. Each row runs a roll call and both reports through the window's callbacks, and both
// reports and the check through attendance-cli; for each: what the lecturer is told, no hang, and not
// one byte outside the folder changed (no file made at a dangling link's target either).
#include "app/alert.h"
#include "app/main_window.h"
#include "app/report_callbacks.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "gui_driver.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "test_clocks.h"
#include "test_os.h"
#include "tool_run.h"
#include "watchdog.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Thing { linkOutside, danglingLink, pipe, byteOrderMark };

struct FolderCase {
    const char* name;
    const char* file;
    Thing thing;
    const char* windowSays;  // a phrase of the one alert the window shows; empty for none
    int cliStatus;           // of attendance-cli module-report EE401
    const char* cliSays;     // a phrase of its standard error; empty for nothing
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

const std::string outsideText = "the lecturer's own file\n";

const std::string notInDatabase = "not in the Database";  // the one alert that names no file

std::vector<std::string> alerts;
void recordAlert(const std::string& message) { alerts.push_back(message); }

class SharedFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
        Fl::focus(nullptr);  // the Module Number, which has the keyboard at start-up, hands its text over now
    }

    ScratchFolder folder;
    std::string outside = folder.path() + "-outside.txt";
    std::string target = folder.path() + "-target.txt";  // where a dangling link points

    void SetUp() override {
        const FolderCase& c = GetParam();
        if (c.thing == Thing::pipe && *testos::noNamedPipes) GTEST_SKIP() << testos::noNamedPipes;
        if ((c.thing == Thing::linkOutside || c.thing == Thing::danglingLink) && *testos::noSymbolicLinks)
            GTEST_SKIP() << testos::noSymbolicLinks;
        ScratchFolder::put(outside, outsideText);
        ScratchFolder::put(rosterFile, "Ann Lee,S1001,1,A,EE401\r\nCy Dunn,S1003,2,A,EE401\r\n");
        ScratchFolder::put(modulesTotalFile, "EE401,10\r\n");
        ScratchFolder::put(attendanceLogFile, "S1001,EE401,1\r\n");
        std::remove(c.file);
        switch (c.thing) {
        case Thing::linkOutside: ASSERT_EQ(testos::makeSymbolicLink(outside, c.file), 0); break;
        case Thing::danglingLink: ASSERT_EQ(testos::makeSymbolicLink(target, c.file), 0); break;
        case Thing::pipe: ASSERT_EQ(testos::makeNamedPipe(c.file), 0); break;
        case Thing::byteOrderMark:
            ScratchFolder::put(c.file, "\xEF\xBB\xBF" "Ann Lee,S1001,1,A,EE401\r\nCy Dunn,S1003,2,A,EE401\r\n");
            break;
        }
        watchdog = std::make_unique<Watchdog>(30, c.name);
    }

    void TearDown() override {
        if (!watchdog) return;  // skipped
        watchdog.reset();
        EXPECT_EQ(ScratchFolder::read(outside), outsideText) << "a byte outside the folder changed";
        EXPECT_FALSE(ScratchFolder::exists(target)) << "a file was made at a dangling link's target";
        std::remove(outside.c_str());
        std::remove(target.c_str());
    }

    std::unique_ptr<Watchdog> watchdog;  // a row that hangs fails the run

    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* SharedFolder::clock_ = nullptr;
Fl_Window* SharedFolder::window_ = nullptr;

TEST_P(SharedFolder, WindowTellsWhatWentWrongAndWritesNothingOutside) {
    ASSERT_NE(window_, nullptr) << "this test shows a window: run it under an X display";
    const FolderCase& c = GetParam();
    alerts.clear();
    showAlert = recordAlert;
    test_clocks::install(true);  // every press of Next comes a second after the one before
    currentStudent = CurrentStudent{};
    startButton->activate();
    selectionState = SelectionState{};
    selectionState.moduleNumber = "EE401";
    selectionState.groupKind = GroupKind::lab;
    selectionState.groupCode = "A";
    selectionState.statusCode = "1";
    selectionState.reportModuleNumber = "EE401";
    selectionState.reportStudentNumber = "S1001";

    startRollCall(nullptr, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < 4 && currentStudent.onShow && !startButton->active(); ++i) {
        shown.push_back(currentStudent.id);
        const std::size_t before = alerts.size();
        recordAttendance(nullptr, nullptr);
        if (alerts.size() > before) break;  // the mark was not saved: the alert says why
    }
    getModuleReport(nullptr, nullptr);
    getStudentReport(nullptr, nullptr);
    gui::settle();

    if (*c.windowSays == '\0') {
        EXPECT_TRUE(alerts.empty()) << ::testing::PrintToString(alerts);
    } else {
        ASSERT_FALSE(alerts.empty());
        EXPECT_NE(alerts[0].find(c.windowSays), std::string::npos) << ::testing::PrintToString(alerts);
        if (std::string(c.windowSays) != notInDatabase) {
            EXPECT_NE(alerts[0].find(c.file), std::string::npos) << alerts[0];
        }
    }
    if (c.thing == Thing::byteOrderMark) {
        EXPECT_EQ(shown, (std::vector<std::string>{"S1001", "S1003"}));
    }
}

TEST_P(SharedFolder, CommandLineTellsWhatWentWrongAndWritesNothingOutside) {
    const FolderCase& c = GetParam();
    ToolRun report = runTool({"module-report", "EE401"});
    EXPECT_EQ(report.status, c.cliStatus) << report.err;
    if (*c.cliSays != '\0') {
        EXPECT_NE(report.err.find(c.cliSays), std::string::npos) << report.err;
    }
    runTool({"student-report", "S1001"});
    EXPECT_NE(runTool({"check"}).status, -1);
}

const char* const throughLink = "a symbolic link, which the program never writes through";
const char* const notRegular = "not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Rows, SharedFolder,
    ::testing::Values(
        // Appended files: a link there is refused with an alert and nothing is written.
        FolderCase{"LogLinkedOutside", attendanceLogFile, Thing::linkOutside, throughLink, 0, ""},
        FolderCase{"LogDanglingLink", attendanceLogFile, Thing::danglingLink, throughLink, 0, ""},
        FolderCase{"EchoLinkedOutside", echoLogFile, Thing::linkOutside, "", 0, ""},
        // Replaced files: the link is replaced by the new file, never followed.
        FolderCase{"ClassListLinkedOutside", classListFile, Thing::linkOutside, "", 0, ""},
        FolderCase{"ClassListDanglingLink", classListFile, Thing::danglingLink, "", 0, ""},
        FolderCase{"ModuleReportLinkedOutside", moduleReportFile, Thing::linkOutside, "", 0, ""},
        FolderCase{"ModuleExtractDanglingLink", moduleInfoFile, Thing::danglingLink, "", 0, ""},
        FolderCase{"StudentReportLinkedOutside", studentReportFile, Thing::linkOutside, "", 0, ""},
        FolderCase{"StudentExtractLinkedOutside", studentInfoFile, Thing::linkOutside, "", 0, ""},
        // A missing input behind a dangling link stays missing: nothing is made at the target.
        FolderCase{"RosterDanglingLink", rosterFile, Thing::danglingLink, "No student takes module EE401", 1,
                   "not in the Database"},
        FolderCase{"TotalsDanglingLink", modulesTotalFile, Thing::danglingLink, "", 0, ""},
        // A named pipe: an alert at once, never a hang.
        FolderCase{"ModuleReportIsAPipe", moduleReportFile, Thing::pipe, notRegular, 1, notRegular},
        FolderCase{"ClassListIsAPipe", classListFile, Thing::pipe, notRegular, 0, ""},
        FolderCase{"LogIsAPipe", attendanceLogFile, Thing::pipe, notRegular, 1, notRegular},
        FolderCase{"RosterIsAPipe", rosterFile, Thing::pipe, notRegular, 1, notRegular},
        FolderCase{"EchoIsAPipe", echoLogFile, Thing::pipe, "", 0, ""},
        // A byte-order mark before the roster's first student.
        FolderCase{"RosterWithByteOrderMark", rosterFile, Thing::byteOrderMark, "", 0, ""}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
