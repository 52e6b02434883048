/*
 * Tests how attendance records are checked, formatted and appended to the log. A table of cases
 * gives the verdict of checkRecord at its limits, and a run of random records is appended and read
 * back through logFields, the same reader path that splits a log into fields. The last test starts
 * two child programs that append to one log at once; they and the test talk only through files in
 * the scratch folder: "go" starts the appending, and "appendedN" carries each child's count back.
 */
#include "rollcall/attendance_log.h"

#include "rollcall/record_format.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RecordCase {
    const char* name;
    std::string id;
    std::string moduleNumber;
    RecordProblem problem;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordCheck : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordCheck, RefusesModuleNumbersThatWouldCorruptTheLog) {
    // The status is a valid one in every case, so the verdict can come only from the ID or the
    // module number.
    EXPECT_EQ(checkRecord(GetParam().id, GetParam().moduleNumber, "1"), GetParam().problem);
}

// The last two cases stand on either side of the length limit. "S1", a comma, 193 letters, a comma
// and the status make 2 + 1 + 193 + 1 + 1 = 198 characters without the line break, which is
// accepted; one letter more makes 199, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCheck,
    ::testing::Values(
        RecordCase{"Plain", "S1001", "EE401", RecordProblem::none},
        RecordCase{"SpacesAreKept", "S1001", " EE 401 ", RecordProblem::none},
        RecordCase{"IdOfTheEndMark", "0000", "EE401", RecordProblem::none},
        RecordCase{"Empty", "S1001", "", RecordProblem::emptyModuleNumber},
        RecordCase{"Comma", "S1001", "EE,401", RecordProblem::separatorInModuleNumber},
        RecordCase{"TrailingComma", "S1001", "EE401,", RecordProblem::separatorInModuleNumber},
        RecordCase{"CarriageReturn", "S1001", "EE401\r", RecordProblem::separatorInModuleNumber},
        RecordCase{"LineFeed", "S1001", "EE\n401", RecordProblem::separatorInModuleNumber},
        RecordCase{"LongestRecord", "S1", std::string(193, 'm'), RecordProblem::none},
        RecordCase{"RecordOfAFullLogLine", "S1", std::string(194, 'm'), RecordProblem::recordTooLong}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(AttendanceRecord, IsIdModuleAndStatusThenALineBreak) {
    EXPECT_EQ(attendanceRecord("S1001", "EE401", "3"), "S1001,EE401,3\r\n");
}

struct Mark {
    std::string id, moduleNumber, statusCode;
};

// Every line of the log at path, split into its fields.
std::vector<std::vector<std::string>> logFields(const std::string& path) {
    std::vector<std::vector<std::string>> records;
    RecordStream log = openRecordStream(path);
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(log, logLineMax, line)) {
        splitFields(line, fields);
        // Copies the fields into strings of their own, because line and fields are used again for
        // the next record.
        records.emplace_back(fields.begin(), fields.end());
    }
    return records;
}

// Any bytes a field of a class-list line can hold (no comma, no LF), or, with anyByte, any byte at all.
std::string randomText(std::mt19937& random, std::size_t minLength, std::size_t maxLength, bool anyByte) {
    // The length is given because the text holds a zero byte: built from the literal alone, the
    // string would end after the quote mark.
    const std::string special(",\r\n \t\"\0\xff", 8);
    std::uniform_int_distribution<std::size_t> length(minLength, maxLength);
    // Both bounds of these distributions are inclusive, hence size() - 1 for pick. One draw in
    // four takes a special character, so that separators turn up far more often than among random
    // bytes.
    std::uniform_int_distribution<int> kind(0, 3), byte(0, 255), pick(0, static_cast<int>(special.size()) - 1);
    std::string text;
    // The length is drawn once, at the start. A character that is skipped adds nothing, so the
    // loop draws again until the text has exactly n bytes.
    for (std::size_t n = length(random); text.size() < n;) {
        char c = kind(random) == 0 ? special[pick(random)] : static_cast<char>(byte(random));
        if (!anyByte && (c == ',' || c == '\n')) continue;
        text.push_back(c);
    }
    return text;
}

TEST(AttendanceRecord, EveryAcceptedRecordReadsBackAsItsThreeFields) {
    ScratchFolder folder;
    // The fixed seed gives the same records at every run of a build, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<Mark> written;
    int refused = 0;
    for (int i = 0; i < 1500; ++i) {
        // The module number may hold any byte and may be empty, and every tenth one can be up to
        // 220 bytes long, so that refusals for separators, emptiness and length all have a chance
        // to occur. The status runs through 1 to 4.
        Mark mark{randomText(random, 1, 12, false), randomText(random, 0, i % 10 == 0 ? 220 : 14, true),
                  std::string(1, static_cast<char>('1' + i % 4))};
        if (checkRecord(mark.id, mark.moduleNumber, mark.statusCode) != RecordProblem::none) {
            ++refused;
            continue;
        }
        ASSERT_EQ(appendAttendanceRecord("AttendanceRecord.txt", mark.id, mark.moduleNumber, mark.statusCode).code(), 0);
        written.push_back(mark);
    }
    // Without both kinds of record the comparison below would prove little: some must have been
    // refused, and enough must have been written.
    ASSERT_GT(refused, 0);
    ASSERT_GT(written.size(), 300u);

    std::vector<std::vector<std::string>> records = logFields("AttendanceRecord.txt");
    // Stops here when the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(records.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(records[i], (std::vector<std::string>{written[i].id, written[i].moduleNumber, written[i].statusCode}))
            << "record " << i;
}

constexpr int marksEach = 10000;
constexpr int marksAtLeast = 200;  // each, for the appends to overlap at all
// Where an append costs milliseconds (wine), the programs stop after this long with the marks they have.
constexpr auto appendingTimeMax = std::chrono::seconds(15);
const std::string appendedModules[2] = {"EE401", std::string(150, 'M')};  // long lines make torn writes likelier

// One of the two programs: waits until the file "go" appears, so that the appends of both overlap
// from the first one, then appends its marks and leaves their number in the file "appendedN".
int appendMarksOfModule(int which) {
    while (!ScratchFolder::exists("go")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The clock starts only after "go" was seen, so waiting for the other program uses up none of
    // the appending time.
    const auto started = std::chrono::steady_clock::now();
    int i = 0;
    for (; i < marksEach && std::chrono::steady_clock::now() - started < appendingTimeMax; ++i)
        if (appendAttendanceRecord("AttendanceRecord.txt", "S" + std::to_string(i), appendedModules[which], "1").code() != 0)
            return 1;
    // Written after the last append, so the number is that of the marks that succeeded. A failed
    // append returns before this and leaves no count.
    ScratchFolder::put("appended" + std::to_string(which), std::to_string(i));
    return 0;
}

// The names must match those given to testos::Child below. These constants stand after
// appendedModules because the variables of one source file are initialised in the order of their
// definition.
const bool firstAppenderRole = testos::childRole("append-first", [] { return appendMarksOfModule(0); });
const bool secondAppenderRole = testos::childRole("append-second", [] { return appendMarksOfModule(1); });

TEST(AttendanceRecord, TwoProgramsAppendingAtOnceNeverTearALine) {
    ScratchFolder folder;
    const std::string* modules = appendedModules;
    {
        testos::Child first("append-first"), second("append-second");
        // Comes before the check that both started: a child waits for "go" without a time limit,
        // so one that did start must get it even when the other did not.
        ScratchFolder::put("go", "");
        ASSERT_TRUE(first.started() && second.started());
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    // The leading 0 gives stoi a number even when the text read is empty; it changes nothing
    // otherwise, as "010000" is read as decimal 10000.
    const int appended[2] = {std::stoi("0" + ScratchFolder::read("appended0")),
                             std::stoi("0" + ScratchFolder::read("appended1"))};
    EXPECT_GE(appended[0], marksAtLeast);
    EXPECT_GE(appended[1], marksAtLeast);

    // The next mark number expected from each child. The two may interleave in any way, but the
    // marks of one child must come in its own order, without gaps or repeats.
    int next[2] = {0, 0};
    for (const std::vector<std::string>& fields : logFields("AttendanceRecord.txt")) {
        ASSERT_EQ(fields.size(), 3u);
        // A module number that is neither of the two falls to child 1 and fails the next check,
        // which is how a torn or mixed line shows.
        int child = fields[1] == modules[0] ? 0 : 1;
        ASSERT_EQ(fields[1], modules[child]);
        EXPECT_EQ(fields[0], "S" + std::to_string(next[child]++));
        EXPECT_EQ(fields[2], "1");
    }
    // Marks lost at the end of the log leave no gap in the numbers, so only the totals can show
    // them.
    EXPECT_EQ(next[0], appended[0]);
    EXPECT_EQ(next[1], appended[1]);
}

}  // namespace
