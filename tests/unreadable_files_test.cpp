// An input that exists but cannot be read (mode 200 on POSIX, held open without sharing on Windows)
// stops a report with the file and the reason, and leaves the previous report files as they were, in
// the library and in attendance-cli; a missing input still reads as empty.
#include "platform/os_files.h"
#include "reports/module_report.h"
#include "reports/student_report.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "test_os.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Checks each pairing of a report and one of its inputs twice: by calling the report maker in the
// library, and by running attendance-cli. Both tests start from putClass in a fresh scratch folder
// and end with expectReportsUnchanged. The UnreadableFile object lives in an inner block, so it is
// gone before the reports are compared. A last test on its own covers the missing input, which
// must not count as a failure.
struct UnreadableCase {
    const char* name;
    const char* file;  // made unreadable
    bool moduleReport;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

// A class folder with the previous reports.
void putClass() {
    ScratchFolder::put(rosterFile, "Ann Lee,S1,1,A,M1\r\n");
    ScratchFolder::put(modulesTotalFile, "M1,10\r\n");
    ScratchFolder::put(attendanceLogFile, "S1,M1,2\r\n");
    // expectReportsUnchanged looks for this same text in the same four files, so the two functions
    // must change together.
    for (const char* report : {moduleInfoFile, moduleReportFile, studentInfoFile, studentReportFile})
        ScratchFolder::put(report, "previous report");
}

void expectReportsUnchanged() {
    for (const char* report : {moduleInfoFile, moduleReportFile, studentInfoFile, studentReportFile})
        EXPECT_EQ(ScratchFolder::read(report), "previous report") << report;
}

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, ReportStopsNamingTheFileAndLeavesThePreviousReports) {
    const UnreadableCase& c = GetParam();
    ScratchFolder folder;
    putClass();
    const std::string reason = testos::UnreadableFile::reason();
    // An empty reason would let a failure without any text pass the comparison below.
    ASSERT_FALSE(reason.empty());
    {
        testos::UnreadableFile unreadable(c.file);
        // The body returns one string, file and reason joined by a colon, so a single comparison
        // checks both.
        std::string result = unreadable.runWhereUnreadable([&] {
            Status failure = c.moduleReport ? makeModuleReport("M1").unreadable : makeStudentReport("S1").unreadable;
            return failure.file() + ":" + failure.text();
        });
        EXPECT_EQ(result, std::string(c.file) + ":" + reason);
    }
    expectReportsUnchanged();
}

TEST_P(Unreadable, CommandLineSaysWhichFileAndWhyAndExitsWithOne) {
    const UnreadableCase& c = GetParam();
    ScratchFolder folder;
    putClass();
    const std::string reason = testos::UnreadableFile::reason();
    ASSERT_FALSE(reason.empty());
    ToolRun run;
    {
        testos::UnreadableFile unreadable(c.file);
        // runTool has no place for a prefix in front of the program, so with one the command is
        // put together here and its standard error caught in the scratch folder.
        if (unreadable.readerPrefix().empty()) {
            run = runTool({c.moduleReport ? "module-report" : "student-report", c.moduleReport ? "M1" : "S1"});
        } else {
            std::string command = unreadable.readerPrefix() + ATTENDANCE_CLI +
                                  (c.moduleReport ? " module-report M1" : " student-report S1") + " 2>.tool.err";
            run.status = testos::exitStatus(std::system(command.c_str()));
            run.err = ScratchFolder::read(".tool.err");
        }
    }
    const std::string& err = run.err;
    EXPECT_EQ(run.status, 1) << err;
    EXPECT_NE(err.find(std::string(c.file) + " could not be read (" + reason + ")"), std::string::npos) << err;
    // An input that cannot be read must not be passed off as an id that was looked up and not
    // found.
    EXPECT_EQ(err.find("not in the Database"), std::string::npos) << err;
    expectReportsUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Unreadable,
    ::testing::Values(UnreadableCase{"RosterForTheModuleReport", rosterFile, true},
                      UnreadableCase{"LogForTheModuleReport", attendanceLogFile, true},
                      UnreadableCase{"RosterForTheStudentReport", rosterFile, false},
                      UnreadableCase{"TotalsForTheStudentReport", modulesTotalFile, false},
                      UnreadableCase{"LogForTheStudentReport", attendanceLogFile, false}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

// Only the roster exists here. The totals and the log are both missing, and making the report also
// creates the log.
TEST(MissingInput, StillReadsAsEmptyAndTheReportIsWritten) {
    ScratchFolder folder;
    ScratchFolder::put(rosterFile, "Ann Lee,S1,1,A,M1\r\n");
    StudentReportOutcome outcome = makeStudentReport("S1");
    EXPECT_TRUE(outcome.unreadable.ok());
    EXPECT_TRUE(outcome.failure.ok());
    EXPECT_TRUE(ScratchFolder::exists(attendanceLogFile));
    EXPECT_NE(ScratchFolder::read(studentReportFile), "");
}

}  // namespace
