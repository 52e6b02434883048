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

// A std::string rather than a literal, so that it can be joined to literals with +.
const std::string bom = "\xEF\xBB\xBF";

struct EscapeCase {
    const char* name;
    std::string text, shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ShowsOnlyPrintableText) { EXPECT_EQ(escapedText(GetParam().text), GetParam().shown); }

// Valid UTF-8 is not enough to be shown as it is: C2 9B is the well-formed encoding of the control
// character U+009B and is still escaped. Its literal is split before "2J" because a hex escape
// takes in every hex digit that follows, here the 2. The last two cases are malformed: a
// three-byte sequence cut after two bytes, an overlong slash, and the surrogate U+D800. Each of
// their bytes is escaped on its own.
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

// Takes the stream by value, so a caller hands over a named stream with std::move and must open
// another to read again.
std::vector<std::string> allLines(RecordStream stream) {
    std::vector<std::string> lines;
    std::string_view line;
    while (readRecordLine(stream, logLineMax, line)) lines.emplace_back(line);
    return lines;
}

TEST(ByteOrderMark, IsSkippedAtTheVeryStartOnlyAndAgainAfterARewind) {
    ScratchFolder folder;
    ScratchFolder::put("file.txt", bom + "S1,M1,1\r\n" + bom + "S2,M1,2\r\n");
    // The second mark stays, as it stands at the start of a line but not of the file: there it is
    // part of the ID.
    const std::vector<std::string> expected = {"S1,M1,1", bom + "S2,M1,2"};
    RecordStream file = openRecordStream("file.txt");
    EXPECT_EQ(allLines(std::move(file)), expected);
    EXPECT_EQ(allLines(recordStreamFromText(bom + "S1,M1,1\r\n" + bom + "S2,M1,2\r\n")), expected);

    RecordStream again = openRecordStream("file.txt");
    std::string_view line;
    ASSERT_TRUE(readRecordLine(again, logLineMax, line));
    // One line has been read, so the stream is past the mark. After the rewind the mark lies ahead
    // again and must be skipped a second time, or the line below would begin with it.
    rewindRecordStream(again);
    ASSERT_TRUE(readRecordLine(again, logLineMax, line));
    EXPECT_EQ(line, "S1,M1,1");
}

// Every input with a byte-order mark in front gives the reports that the same input gives without one.
TEST(ByteOrderMark, ChangesNoReport) {
    const std::string roster = "Ann Lee,S1,1,A,M1,M2\r\nBob Ray,S2,1,A,M1\r\n";
    const std::string totals = "M1,10\r\nM2,4\r\n";
    const std::string log = "S1,M1,2\r\nS2,M1,1\r\nS1,M2,2\r\n";
    // Each call works in a scratch folder of its own, so no report of one run can be mistaken for
    // that of the other. The text returned is read before that folder goes out of scope.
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
    // Two empty reports would be equal too, so this makes sure that there is something to compare.
    EXPECT_NE(without.find("S1"), std::string::npos);
    EXPECT_EQ(reports(bom), without);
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
    for (const char* file : {rosterFile, modulesTotalFile, attendanceLogFile}) {
        std::string note = std::string(file) + ": starts with a UTF-8 byte-order mark";
        EXPECT_NE(text.find(note), std::string::npos) << text;
        // The first and the last place of the note are the same only when it occurs once.
        EXPECT_EQ(text.find(note), text.rfind(note)) << "mentioned more than once: " << text;
    }
    // A mark left on the first line of the totals would make its code differ from the M1 of the
    // roster, and M1 would then be reported as having no total.
    EXPECT_EQ(text.find("no lesson total"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    // The quoted ID must still be recognisable, with the escape byte written out as four visible
    // characters.
    EXPECT_NE(text.find("'S1\\x1b[2J'"), std::string::npos) << text;
    // The mark with the unknown ID counts as a record as well as a problem.
    EXPECT_EQ(totals.records, 2u);
    EXPECT_EQ(totals.logProblems, 1u) << "the mark with an unknown ID; the marks are no problems";
}

TEST(CommandLine, EscapesWhatItRepeatsFromItsArguments) {
    ScratchFolder folder;
    // The folder does not exist, so the command fails and repeats the name in its message, which
    // is the text under test.
    ToolRun run = runTool({"check", "no-folder\x1b[2J"});
    EXPECT_EQ(run.status, 2);
    const std::string& err = run.err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_NE(err.find("no-folder\\x1b[2J"), std::string::npos) << err;
}

}  // namespace
