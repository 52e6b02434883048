/*
 * Checks how the record reader cuts text into lines and lines into fields. Two tables of cases run
 * on text in memory: each case goes through a helper that collects the whole result, which is then
 * compared with the expected list. The tests after them use real files, because growing,
 * rewinding, creation and block boundaries show only there. A stream keeps its place between
 * reads, so in those tests the order of writes, reads and rewinds is what is being tested.
 */
#include "rollcall/record_format.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Every line the reader gives for text, read to its end with the given maximum.
std::vector<std::string> readAll(RecordStream& stream, std::size_t maxChars) {
    // Each line is copied into a string of its own, so the result does not depend on what the next
    // read does to the view.
    std::vector<std::string> lines;
    std::string_view line;
    while (readRecordLine(stream, maxChars, line)) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> linesOf(std::string_view text, std::size_t maxChars) {
    RecordStream stream = recordStreamFromText(text);
    return readAll(stream, maxChars);
}

// The views that splitFields gives are copied into strings, so the result can outlive the line it
// was cut from.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string_view> views;
    splitFields(line, views);
    return {views.begin(), views.end()};
}

std::string chars(std::size_t count, char c = 'x') {
    return std::string(count, c);
}

// One text and the lines expected of it. The text is a std::string and not a literal, so that a
// case can hold NUL bytes.
struct LineCase {
    const char* name;
    std::string text;
    std::size_t maxChars;
    std::vector<std::string> lines;
};

// GoogleTest calls this to show the parameter of a failed test; the name alone keeps control bytes
// and long texts out of the output.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, GivesTheLinesOfTheText) {
    EXPECT_EQ(linesOf(GetParam().text, GetParam().maxChars), GetParam().lines);
}

// A piece ends as soon as it holds maxChars characters, before the break behind it is taken. So
// 199 characters and a break give the full piece and then an empty line, while 198 and CR LF give
// one line. With a maximum of 99, the 100 characters at the end of a text give 99 and then "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRule,
    ::testing::Values(
        LineCase{"LongLineComesInPieces", chars(250) + "\r\n", 199, {chars(199), chars(51)}},
        LineCase{"MaximumThenLfGivesAnEmptyLine", chars(199) + "\n", 199, {chars(199), ""}},
        LineCase{"MaximumThenCrLfGivesAnEmptyLine", chars(199) + "\r\n", 199, {chars(199), ""}},
        LineCase{"CrOfCrLfDoesNotCountTowardTheMaximum", chars(198) + "\r\n", 199, {chars(198)}},
        LineCase{"LastLineNeedsNoBreak", "a,b\r\nc,d", 199, {"a,b", "c,d"}},
        LineCase{"EmptyLineInTheMiddle", "a\r\n\r\nb\r\n", 199, {"a", "", "b"}},
        LineCase{"LoneLfIsAnEmptyLine", "\n\n", 199, {"", ""}},
        LineCase{"LoneCrIsAnOrdinaryCharacter", "a\rb\r\nc\r", 199, {"a\rb", "c\r"}},
        LineCase{"NulBytesAreKept", std::string("a\0b,c\r\n", 7), 199, {std::string("a\0b,c", 5)}},
        LineCase{"EmptyTextHasNoLines", "", 199, {}},
        LineCase{"ShortMaximumOfNinetyNine", chars(99) + "\r\n" + chars(100), 99, {chars(99), "", chars(99), "x"}},
        LineCase{"PieceEndingInCrBeforeLf", chars(198) + "\r\n" + chars(3), 199, {chars(198), chars(3)}},
        LineCase{"LongLineInManyPieces", chars(450), 199, {chars(199), chars(199), chars(52)}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct FieldCase {
    const char* name;
    std::string line;
    std::vector<std::string> fields;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldRule : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRule, GivesTheFieldsOfTheLine) {
    EXPECT_EQ(fieldsOf(GetParam().line), GetParam().fields);
}

// A run of commas separates like one comma, so an empty field takes no place: in "Name1,,555,1"
// the 555 is field 1, not field 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRule,
    ::testing::Values(
        FieldCase{"PlainRecord", "S1001,EE201,1", {"S1001", "EE201", "1"}},
        FieldCase{"LeadingCommaGivesNoField", ",EE201,1", {"EE201", "1"}},
        FieldCase{"TrailingCommaGivesNoField", "S1,EE201,", {"S1", "EE201"}},
        FieldCase{"DoubledCommaMovesLaterFieldsDown", "Name1,,555,1", {"Name1", "555", "1"}},
        FieldCase{"SpacesAndCaseAreKept", " Ann Lee ,m101, 1", {" Ann Lee ", "m101", " 1"}},
        FieldCase{"EmptyLineHasNoFields", "", {}},
        FieldCase{"OnlyCommasHaveNoFields", ",,,", {}},
        FieldCase{"NoCommaIsOneField", "End of List", {"End of List"}}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// A file in a scratch folder of its own.
class ScratchFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test finds a file that another one
    // left.
    ScratchFolder folder;
    std::string path = "file.txt";
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next read. Binary mode keeps each break as given; std::ios::app adds to the file instead
    // of replacing it.
    void write(const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(path, std::ios::binary | mode) << bytes;
    }
};

TEST_F(ScratchFile, StreamStaysAtItsEndEvenWhenTheFileGrows) {
    write("a\r\n");
    RecordStream stream = openRecordStream(path);
    std::string_view line;
    ASSERT_TRUE(readRecordLine(stream, 199, line));
    EXPECT_EQ(line, "a");
    EXPECT_FALSE(readRecordLine(stream, 199, line));
    // The end has been reported once by now. Bytes added later must not bring the stream back to
    // life, and the failed read must also empty the view, which held "a" before.
    write("b\r\n", std::ios::app);
    EXPECT_FALSE(readRecordLine(stream, 199, line));
    EXPECT_TRUE(line.empty());
}

TEST_F(ScratchFile, RewindReadsTheFileAgainFromItsStart) {
    write("a\r\n");
    RecordStream stream = openRecordStream(path);
    EXPECT_EQ(readAll(stream, 199), std::vector<std::string>{"a"});
    // The new content replaces the old, so a rewind that gave back bytes kept from the first
    // reading would show as "a".
    write("b\r\nc");
    rewindRecordStream(stream);
    EXPECT_EQ(readAll(stream, 199), (std::vector<std::string>{"b", "c"}));
}

TEST_F(ScratchFile, MissingFileIsCreatedEmpty) {
    RecordStream stream = openRecordStream(path);
    EXPECT_TRUE(readAll(stream, 199).empty());
    EXPECT_TRUE(ScratchFolder::exists(path));
}

TEST_F(ScratchFile, LinesAcrossBlockBoundariesComeBackWhole) {
    // Lines of every length from 0 to 250 repeated until well past several read blocks.
    std::string text;
    std::vector<std::string> expected;
    for (int round = 0; text.size() < 400000; ++round) {
        // 251 is prime, so steps of 37 reach each length from 0 to 250 once in 251 rounds: 0, 37,
        // 74 and so on, with round 7 giving 259 % 251 = 8.
        std::size_t length = static_cast<std::size_t>(round * 37 % 251);
        // The letter changes from round to round, so a piece taken from a neighbouring line
        // differs in more than its length.
        std::string line = chars(length, static_cast<char>('a' + round % 26));
        text += line + (round % 2 ? "\r\n" : "\n");
        if (length < 199) {
            expected.push_back(line);
        } else {
            // A length of exactly 199 belongs here too: substr(199) is then empty, the empty line
            // that follows a full piece. The longest, 250, leaves 51, so two pieces are enough.
            expected.push_back(line.substr(0, 199));
            expected.push_back(line.substr(199));
        }
    }
    write(text);
    RecordStream stream = openRecordStream(path);
    EXPECT_EQ(readAll(stream, 199), expected);
}

TEST_F(ScratchFile, AnythingButARegularFileReadsAsEmptyAndAtOnce) {
    // Devices: POSIX's by their paths, Windows' by the names it keeps in every folder.
    std::vector<std::string> paths = {"."};
    if (*testos::noPosixDevices)
        paths.insert(paths.end(), {"CON", "NUL", "COM1"});
    else
        paths.insert(paths.end(), {"/dev/zero", "/dev/full"});
    if (!*testos::noNamedPipes) {
        ASSERT_EQ(testos::makeNamedPipe("pipe"), 0);  // no writer: a blocking open would wait for ever
        paths.push_back("pipe");
    }
    // /dev/zero and /dev/full give zero bytes without end, so a reader that did not turn them away
    // would hang here and not merely fail.
    for (const std::string& path : paths) {
        RecordStream stream = openRecordStream(path);
        EXPECT_TRUE(readAll(stream, 199).empty()) << path;
    }
}

}  // namespace
