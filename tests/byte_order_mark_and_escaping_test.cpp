// A UTF-8 byte-order mark at the start of an input is not part of its first line (the reports come
// out as without it, and check mentions it once as harmless); text from the files and the command
// line reaches the terminal with control characters and invalid bytes escaped.
#include "check/class_check.h"
#include "check/escaped_text.h"
#include "reports/module_report.h"
#include "reports/student_report.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The three bytes of U+FEFF in UTF-8. The tests put them in front of a whole file, where one mark
// is dropped on reading, and in front of a line or name, where they are data and have to stay.
const std::string bom = "\xEF\xBB\xBF";

struct EscapeCase {
    const char* name;
    // escapedText(text) has to equal shown. Both are built from plain literals, which end at the
    // first NUL, so a case with a NUL byte would need a string built with its length.
    std::string text, shown;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ShowsOnlyPrintableText) { EXPECT_EQ(escapedText(GetParam().text), GetParam().shown); }

// Escaping works byte by byte on what is not printable UTF-8: U+009B is well formed as C2 9B, yet
// both its bytes come out as \xc2\x9b, and so do the bytes of a cut sequence, an overlong form and
// a surrogate. The literal "\xc2\x9b" "2J" is split because a hex escape takes every hex digit
// that follows, so the 2 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(EscapeCase{"Plain", "S1001 Ann Lee", "S1001 Ann Lee"},
                      EscapeCase{"EscapeSequence", "S1\x1b[2J\x1b[H", "S1\\x1b[2J\\x1b[H"},
                      EscapeCase{"LineBreaksTabsAndDelete", "a\r\n\tb\x7f", "a\\x0d\\x0a\\x09b\\x7f"},
                      EscapeCase{"Utf8StaysReadable", "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80", "Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80"},
                      EscapeCase{"Latin1Byte", "Se\xf1or", "Se\\xf1or"},
                      EscapeCase{"C1ControlInUtf8", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
                      EscapeCase{"CutSequenceAndOverlong", "\xe2\x82 \xc0\xaf", "\\xe2\\x82 \\xc0\\xaf"},
                      EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// A table keeps its tabs and line breaks, so that scripts read the same columns; its cells are escaped.
TEST(Escaping, TableKeepsItsColumnsAndRowsAndEscapesEachCell) {
    // A tab, a line feed and a carriage return right before a line feed are structure and pass
    // unchanged; a carriage return anywhere else belongs to a cell. So "A\rB\tS1\r\n" has its
    // first \r escaped to \x0d while the one in the closing \r\n stays.
    const struct {
        const char* name;
        std::string table, shown;
    } cases[] = {
        {"plain rows", "Name\tID\r\nAnn\tS1\r\n", "Name\tID\r\nAnn\tS1\r\n"},
        {"escape sequence in a cell", "Ann\x1b[2J\tS1\r\n", "Ann\\x1b[2J\tS1\r\n"},
        {"carriage return inside a cell", "A\rB\tS1\r\n", "A\\x0dB\tS1\r\n"},
        {"carriage return before a tab", "A\r\tS1\n", "A\\x0d\tS1\n"},
        {"LF line breaks and no last one", "a\tb\nc\x07", "a\tb\nc\\x07"},
        {"empty cells and lines", "\t\t\r\n\r\n", "\t\t\r\n\r\n"},
        {"UTF-8 kept, C1 control escaped", "Zo\xc3\xab\ta\xc2\x9b", "Zo\xc3\xab\ta\\xc2\\x9b"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapedTable(c.table), c.shown) << c.name;
}

// Reads the stream to its end and returns its lines. Each line arrives as a view, so it is copied
// into a string before the next read.
std::vector<std::string> allLines(RecordStream stream) {
    std::vector<std::string> lines;
    std::string_view line;
    while (readRecordLine(stream, logLineMax, line)) lines.emplace_back(line);
    return lines;
}

TEST(ByteOrderMark, IsSkippedAtTheVeryStartOnlyAndAgainAfterARewind) {
    ScratchFolder folder;
    ScratchFolder::put("file.txt", bom + "S1,M1,1\r\n" + bom + "S2,M1,2\r\n");
    // The second line keeps its mark: only the one at offset 0 of the file is dropped, not one at
    // the start of a later line.
    const std::vector<std::string> expected = {"S1,M1,1", bom + "S2,M1,2"};
    RecordStream file = openRecordStream("file.txt");
    EXPECT_EQ(allLines(std::move(file)), expected);
    EXPECT_EQ(allLines(recordStreamFromText(bom + "S1,M1,1\r\n" + bom + "S2,M1,2\r\n")), expected);

    // A new stream, since the first was moved into allLines. After the rewind the mark stands in
    // front of the reader again, so it has to be skipped a second time, or the line would read as
    // the mark followed by S1,M1,1.
    RecordStream again = openRecordStream("file.txt");
    std::string_view line;
    ASSERT_TRUE(readRecordLine(again, logLineMax, line));
    rewindRecordStream(again);
    ASSERT_TRUE(readRecordLine(again, logLineMax, line));
    EXPECT_EQ(line, "S1,M1,1");
}

// Every input with a byte-order mark in front gives the reports that the same input gives without one.
TEST(ByteOrderMark, ChangesNoReport) {
    const std::string roster = "Ann Lee,S1,1,A,M1,M2\r\nBob Ray,S2,1,A,M1\r\n";
    const std::string totals = "M1,10\r\nM2,4\r\n";
    const std::string log = "S1,M1,2\r\nS2,M1,1\r\nS1,M2,2\r\n";
    // Writes the three inputs with the prefix, makes both reports and returns their text joined by
    // '|'. Each call has a scratch folder of its own, so the second run cannot pick up reports
    // left by the first.
    auto reports = [&](const std::string& prefix) {
        ScratchFolder folder;
        ScratchFolder::put(rosterFile, prefix + roster);
        ScratchFolder::put(modulesTotalFile, prefix + totals);
        ScratchFolder::put(attendanceLogFile, prefix + log);
        EXPECT_TRUE(makeModuleReport("M1").failure.ok());
        EXPECT_TRUE(makeStudentReport("S1").failure.ok());
        return ScratchFolder::read(moduleReportFile) + "|" + ScratchFolder::read(studentReportFile);
    };
    const std::string without = reports("");
    // Without this, two runs that both gave empty reports would compare equal and the test would
    // pass.
    EXPECT_NE(without.find("S1"), std::string::npos);
    EXPECT_EQ(reports(bom), without);
}

// A roster line that starts with a mark of its own (behind the file's) is the first line of a report's
// roster extract: the extract keeps it behind a mark of its own, so that reading it back gives the line.
TEST(ByteOrderMark, OfARosterLineIsKeptByTheReportsExtracts) {
    ScratchFolder folder;
    const std::string line = bom + "Ann Lee,S1,1,A,M1";
    // The file now starts with two marks. Reading drops the first, and the second remains as the
    // start of the student's name.
    ScratchFolder::put(rosterFile, bom + line + "\r\n");
    ASSERT_TRUE(makeModuleReport("M1").failure.ok());
    ASSERT_TRUE(makeStudentReport("S1").failure.ok());
    // allLines drops one mark from the extract as well, so getting the line back with its mark
    // shows that the extract was written with two.
    EXPECT_EQ(allLines(openRecordStream(moduleInfoFile)), std::vector<std::string>{line});
    EXPECT_EQ(allLines(openRecordStream(studentInfoFile)), std::vector<std::string>{line});
    EXPECT_NE(ScratchFolder::read(studentReportFile).find("Student Name: " + bom + "Ann Lee\r\n"), std::string::npos)
        << ScratchFolder::read(studentReportFile);
}

TEST(Check, MentionsAByteOrderMarkOnceAsHarmlessAndEscapesWhatItQuotes) {
    ScratchFolder folder;
    ScratchFolder::put(rosterFile, bom + "Ann Lee,S1,1,A,M1\r\n");
    ScratchFolder::put(modulesTotalFile, bom + "M1,10\r\n");
    ScratchFolder::put(attendanceLogFile, bom + "S1,M1,1\r\nS1\x1b[2J,M1,1\r\n");
    ScratchFolder::put("S1.bmp", "");
    std::ostringstream out;
    CheckTotals totals = checkClassFolder("", out);
    const std::string text = out.str();
    // The note has to occur, and its first and last positions have to be the same, which means it
    // occurs exactly once for each file.
    for (const char* file : {rosterFile, modulesTotalFile, attendanceLogFile}) {
        std::string note = std::string(file) + ": starts with a UTF-8 byte-order mark";
        EXPECT_NE(text.find(note), std::string::npos) << text;
        EXPECT_EQ(text.find(note), text.rfind(note)) << "mentioned more than once: " << text;
    }
    // If the mark were read as part of the first code in the totals file, module M1 would be left
    // without a total and this message would appear.
    EXPECT_EQ(text.find("no lesson total"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_NE(text.find("'S1\\x1b[2J'"), std::string::npos) << text;
    EXPECT_EQ(totals.records, 2u);
    // Only the record of S1\x1b[2J counts, as its ID is on no roster line.
    EXPECT_EQ(totals.logProblems, 1u) << "the mark with an unknown ID; the marks are no problems";
}

// A name or code of the files holding escape sequences could redraw a listing, even the one remove asks about.
TEST(CommandLine, CommandsEscapeWhatTheyPrintOfTheFiles) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", "Ann\x1b[2J Lee,S1,1,A,MA201\r\nBo Ng,S2\x1b[H,1,A,MA201,PR\x1b]0;x\x07" "201\r\n");
    ScratchFolder::put("modulesTotal.txt", "MA201,10\r\n");
    ScratchFolder::put("AttendanceRecord.txt", "S1,MA201,1\r\nS2\x1b[H,MA201,2\r\nS1,MA\x1b]0;x\x07" "201,1\r\n");
    ScratchFolder::put("RollCallJournal.txt",
                       "2026-12-15T09:00:03+01:00,MA201,A,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
                       "2026-12-15T09:00:03+01:00,MA201,A,2,S2\x1b[H,2,2026-12-15T09:00:14+01:00\r\n");
    const struct {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"marks"}, "Ann\\x1b[2J Lee"},
        {{"marks"}, "MA\\x1b]0;x\\x07" "201"},
        {{"amend", "2", "late"}, "S2\\x1b[H"},
        {{"remove", "1", "2"}, "Ann\\x1b[2J Lee"},
        {{"remove", "--roll-call", "2026-12-15T09:00:03+01:00"}, "S2\\x1b[H"},
        {{"summary"}, "Ann\\x1b[2J Lee\tS1\tMA201\t"},
        {{"summary"}, "Bo Ng\tS2\\x1b[H\tPR\\x1b]0;x\\x07" "201\t"},
        {{"register", "--date", "2026-12-15"}, "Bo Ng\tS2\\x1b[H\tAbsent"},
        {{"lessons"}, "MA201"},
    };
    for (const auto& c : cases) {
        // The commands run one after another in the same folder; the "n" on standard input answers
        // the question that remove asks, so it is refused.
        ToolRun run = runTool(c.args, ".", "n\n");
        // Two checks are needed: the absence of a raw escape byte alone would also hold for a
        // command that printed nothing, so the escaped text is looked for as well.
        EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << c.args[0] << ":\n" << run.out << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << c.args[0] << ":\n" << run.out << run.err;
    }
}

TEST(CommandLine, EscapesWhatItRepeatsFromItsArguments) {
    ScratchFolder folder;
    ToolRun run = runTool({"check", "no-folder\x1b[2J"});
    // The folder does not exist, so the command fails and repeats its argument in the error text,
    // which is where the escaped form is looked for.
    EXPECT_EQ(run.status, 2);
    const std::string& err = run.err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_NE(err.find("no-folder\\x1b[2J"), std::string::npos) << err;
}

}  // namespace
