// A log that cannot be read past some place (read_fault_shim.cpp makes the reads of the file fail there
// with EIO) stops every reader of the log with the file and the reason, never with what it read
// before: the stream's status, the summary of one thread and of several, and every command that reads it.
#include "rollcall/class_files.h"
#include "reports/summary.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string ioError = std::strerror(EIO);
constexpr std::size_t markSize = 9;  // "S1,M1,1\r\n"

// While it lives, the reads of AttendanceRecord.txt fail from byte `at` on, in this process and in
// the programs it starts.
class LogFault {
public:
    explicit LogFault(std::size_t at) {
        setenv("READ_FAULT_NAME", attendanceLogFile, 1);
        setenv("READ_FAULT_AT", std::to_string(at).c_str(), 1);
        setenv("LD_PRELOAD", READ_FAULT_SHIM, 1);
        // A sanitized program would refuse a library loaded before its runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    }
    ~LogFault() {
        unsetenv("READ_FAULT_NAME");
        unsetenv("READ_FAULT_AT");
        unsetenv("LD_PRELOAD");
    }
};

// A class of one student and module whose log holds `marks` marks, and the journal of none of them.
void putClass(std::size_t marks) {
    ScratchFolder::put(rosterFile, "Ann Lee,S1,1,A,M1\r\n");
    ScratchFolder::put(modulesTotalFile, "M1,10\r\n");
    std::string log;
    for (std::size_t i = 0; i < marks; ++i) log += "S1,M1,1\r\n";
    ScratchFolder::put(attendanceLogFile, log);
}

TEST(LogReadFailure, EndsTheStreamWithTheFileAndTheReason) {
    ScratchFolder folder;
    putClass(1000);
    LogFault fault(500 * markSize);
    RecordStream log = openRecordStream(attendanceLogFile);
    std::size_t lines = 0;
    std::string_view line;
    while (readRecordLine(log, logLineMax, line)) ++lines;
    EXPECT_EQ(lines, 500u);
    EXPECT_EQ(log.status().code(), EIO);
    EXPECT_EQ(log.status().message(), std::string(attendanceLogFile) + ": " + ioError);
}

// A log read by one thread, and one of partedReadSize bytes or more read in parts by several.
class SummaryOfFailedLog : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SummaryOfFailedLog, FailsNamingTheLog) {
    ScratchFolder folder;
    const std::size_t marks = GetParam();
    putClass(marks);
    LogFault fault(marks / 2 * markSize + 3);
    FolderSummary summary;
    Status read = readFolderSummary(folder.path(), "", summary);
    EXPECT_EQ(read.code(), EIO);
    EXPECT_EQ(read.file(), pathIn(folder.path(), attendanceLogFile));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SummaryOfFailedLog,
                         ::testing::Values(std::size_t{1000}, std::size_t{4 * partedReadSize / markSize}));

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int status;         // the marks commands' status for a file they cannot read is 2
    const char* said;  // on standard error, or on standard output for the check
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandOnFailedLog : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandOnFailedLog, SaysWhichFileAndWhyAndFails) {
    const CommandCase& c = GetParam();
    ScratchFolder folder;
    const std::size_t marks = 4 * partedReadSize / markSize;
    putClass(marks);
    const std::string logBefore = ScratchFolder::read(attendanceLogFile);
    ToolRun run;
    {
        LogFault fault(marks / 2 * markSize + 3);
        run = runTool(c.args);
    }
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::string& said = std::string(c.name) == "Check" ? run.out : run.err;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), logBefore);
    if (std::string(c.name) == "Summary") {
        EXPECT_EQ(run.out, "") << "a summary of part of the log";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandOnFailedLog,
    ::testing::Values(
        CommandCase{"Summary", {"summary"}, 1, "attendance-cli: AttendanceRecord.txt: Input/output error"},
        CommandCase{"ModuleReport", {"module-report", "M1"}, 1, "AttendanceRecord.txt could not be read (Input/output error)"},
        CommandCase{"StudentReport", {"student-report", "S1"}, 1, "AttendanceRecord.txt could not be read (Input/output error)"},
        CommandCase{"Check", {"check"}, 1, "AttendanceRecord.txt: cannot be read past line"},
        CommandCase{"Marks", {"marks"}, 2, "AttendanceRecord.txt: Input/output error"},
        CommandCase{"Amend", {"amend", "1", "2", "--yes"}, 2, "AttendanceRecord.txt: Input/output error"},
        CommandCase{"Remove", {"remove", "1", "--yes"}, 2, "AttendanceRecord.txt: Input/output error"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
