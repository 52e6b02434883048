// Every command that reads the attendance log, given a named pipe where the log belongs: it finishes,
// fails, and says in words which file and why, never a number of the program's own.
#include "platform/os_files.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "test_os.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LogCommandCase {
    const char* name;
    std::vector<std::string> args;
};

// GoogleTest finds this by argument lookup and prints the short name in failure messages in place
// of the struct's raw bytes.
void PrintTo(const LogCommandCase& c, std::ostream* out) { *out << c.name; }

class PipeAsTheLog : public ::testing::TestWithParam<LogCommandCase> {};

TEST_P(PipeAsTheLog, FailsNamingTheLogAndWhy) {
    // An empty text means that named pipes can be made here; otherwise the text is the reason
    // shown for the skip.
    if (*testos::noNamedPipes) GTEST_SKIP() << testos::noNamedPipes;
    ScratchFolder folder;
    ScratchFolder::put(rosterFile, "Ann Lee,S1,1,A,EE401,E\r\n");
    ScratchFolder::put(modulesTotalFile, "EE401,10\r\n");
    ASSERT_EQ(testos::makeNamedPipe(attendanceLogFile), 0);

    ToolRun run = runTool(GetParam().args);
    // The two streams are joined because the test does not mind which of them carries the message.
    const std::string said = run.out + run.err;
    EXPECT_NE(run.status, 0) << said;
    EXPECT_NE(said.find(attendanceLogFile), std::string::npos) << said;
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
    // Leaving out the first letter lets the search catch both "Unknown error" and "unknown error".
    EXPECT_EQ(said.find("nknown error"), std::string::npos) << said;
    // Matches longer numbers that begin this way as well, such as -1001.
    EXPECT_EQ(said.find("-100"), std::string::npos) << said;
}

// The generator turns name into the test's suffix, for which GoogleTest accepts letters, digits
// and underscores; hence "ModuleReport" beside the argument "module-report".
INSTANTIATE_TEST_SUITE_P(
    Commands, PipeAsTheLog,
    ::testing::Values(LogCommandCase{"Check", {"check"}}, LogCommandCase{"Summary", {"summary"}},
                      LogCommandCase{"SummaryWorkbook", {"summary", "--xlsx", "summary.xlsx"}},
                      LogCommandCase{"ModuleReport", {"module-report", "EE401"}},
                      LogCommandCase{"StudentReport", {"student-report", "S1"}}, LogCommandCase{"Marks", {"marks"}},
                      LogCommandCase{"Amend", {"amend", "1", "late", "--yes"}},
                      LogCommandCase{"Remove", {"remove", "1", "--yes"}}),
    [](const ::testing::TestParamInfo<LogCommandCase>& info) { return std::string(info.param.name); });

}  // namespace
