// A mark appended to the attendance log reads back as written whatever the log ended with: a log whose
// last line lost its line break (saved by an editor that drops it, or cut short) keeps that line as
// it was, and the mark starts a line of its own.
#include "rollcall/attendance_log.h"
#include "rollcall/record_format.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LogEndCase {
    const char* name;
    std::string before;  // the log before the mark; "-" for no log at all
    std::string after;
};

void PrintTo(const LogEndCase& c, std::ostream* out) { *out << c.name; }

class MarkAfterLogEnd : public ::testing::TestWithParam<LogEndCase> {};

TEST_P(MarkAfterLogEnd, StartsALineOfItsOwnAndKeepsEveryByte) {
    ScratchFolder folder;
    const LogEndCase& c = GetParam();
    if (c.before != "-") ScratchFolder::put("AttendanceRecord.txt", c.before);
    ASSERT_EQ(appendAttendanceRecord("AttendanceRecord.txt", "S2", "EE401", "3").code(), 0);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), c.after);

    RecordStream log = openRecordStream("AttendanceRecord.txt");
    std::string_view line, last;
    while (readRecordLine(log, logLineMax, line)) last = line;
    EXPECT_EQ(last, "S2,EE401,3");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkAfterLogEnd,
    ::testing::Values(LogEndCase{"NoLog", "-", "S2,EE401,3\r\n"},
                      LogEndCase{"EmptyLog", "", "S2,EE401,3\r\n"},
                      LogEndCase{"CrLfAtTheEnd", "S1,EE401,1\r\n", "S1,EE401,1\r\nS2,EE401,3\r\n"},
                      LogEndCase{"LfAtTheEnd", "S1,EE401,1\n", "S1,EE401,1\nS2,EE401,3\r\n"},
                      LogEndCase{"LastLineWithoutBreak", "S1,EE401,1", "S1,EE401,1\r\nS2,EE401,3\r\n"},
                      LogEndCase{"LoneCrAtTheEnd", "S1,EE401,1\r", "S1,EE401,1\r\r\nS2,EE401,3\r\n"},
                      LogEndCase{"OnlyALoneCr", "\r", "\r\r\nS2,EE401,3\r\n"},
                      LogEndCase{"NulAtTheEnd", std::string("S1,EE401,1\r\n\0", 13),
                                 std::string("S1,EE401,1\r\n\0\r\nS2,EE401,3\r\n", 27)}),
    [](const ::testing::TestParamInfo<LogEndCase>& info) { return std::string(info.param.name); });

}  // namespace
