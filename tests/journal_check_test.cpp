#include "check/class_check.h"
#include "check/journal_check.h"

#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The journal's check with each warning printed as attendance-cli check prints it.
std::size_t printedJournalCheck(const std::string& folder, const LogMarkCounts* marks, std::ostream& out) {
    return checkRollCallJournal(folder, marks,
                                [&](const CheckFinding& finding) { out << checkFindingLine(finding) << '\n'; });
}

const std::string nine = "2026-12-15T09:00:00+01:00";
const std::string eleven = "2026-12-15T11:00:00+01:00";
const std::string nextDay = "2026-12-16T09:00:00+01:00";

std::string line(const std::string& started, const std::string& group, int place, const std::string& id,
                 const std::string& status) {
    return started + ",EE401," + group + "," + std::to_string(place) + "," + id + "," + status + "," +
           started.substr(0, 17) + "30" + started.substr(19) + "\r\n";
}

// The marks of a log of whole "ID,module,status" lines, counted as the log's check counts them.
LogMarkCounts marksOf(const std::string& log) {
    LogMarkCounts counts;
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const std::size_t first = text.find(','), second = text.find(',', first + 1);
        ++counts[{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)}];
    }
    return counts;
}

struct JournalCase {
    const char* name;
    std::string log;
    std::string journal;  // none when empty
    std::vector<std::string> warnings;  // each the text one printed line holds
};

void PrintTo(const JournalCase& c, std::ostream* out) {
    *out << c.name;
}

class JournalCheck : public ::testing::TestWithParam<JournalCase> {
protected:
    ScratchFolder folder;
};

TEST_P(JournalCheck, WarnsOfWhatTheJournalAndTheLogDisagreeOn) {
    const JournalCase& c = GetParam();
    ScratchFolder::put("AttendanceRecord.txt", c.log);
    if (!c.journal.empty()) ScratchFolder::put("RollCallJournal.txt", c.journal);
    std::ostringstream out;
    const LogMarkCounts marks = marksOf(c.log);
    EXPECT_EQ(printedJournalCheck("", &marks, out), c.warnings.size());
    std::vector<std::string> printed;
    std::istringstream lines(out.str());
    for (std::string text; std::getline(lines, text);) printed.push_back(text);
    ASSERT_EQ(printed.size(), c.warnings.size()) << out.str();
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_NE(printed[i].find(c.warnings[i]), std::string::npos) << printed[i];
    EXPECT_FALSE(c.journal.empty() && ScratchFolder::exists("RollCallJournal.txt")) << "the check made a journal";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalCheck,
    ::testing::Values(
        JournalCase{"NoJournal", "S1,EE401,1\r\n", "", {}},
        JournalCase{"EveryMarkWithItsLine", "S1,EE401,1\r\nS2,EE401,2\r\nS1,EE401,1\r\n",
                    line(nine, "C", 1, "S1", "1") + line(nine, "C", 2, "S2", "2") + line(nextDay, "C", 1, "S1", "1"),
                    {}},
        JournalCase{"MarksFromBeforeTheJournal", "S1,EE401,1\r\nS1,EE401,1\r\nS2,EE401,2\r\n",
                    line(nine, "C", 1, "S1", "1"),
                    {"AttendanceRecord.txt: warning: 1 of the 2 marks S1,EE401,1 have no journal line",
                     "AttendanceRecord.txt: warning: 1 of the 1 marks S2,EE401,2 have no journal line"}},
        JournalCase{"MarkChangedByHand", "S1,EE401,3\r\n", line(nine, "C", 1, "S1", "1"),
                    {"AttendanceRecord.txt: warning: 1 of the 1 marks S1,EE401,3 have no journal line",
                     "RollCallJournal.txt: warning: 1 of the 1 journal lines of the mark S1,EE401,1 have no mark"}},
        JournalCase{"TwoRollCallsOfOneClassOnOneDay", "S1,EE401,1\r\nS1,EE401,1\r\nS1,EE401,1\r\n",
                    line(nine, "C", 1, "S1", "1") + line(eleven, "C", 1, "S1", "1") + line(nine, "A", 1, "S1", "1"),
                    {"warning: 2 roll calls of module EE401, group C on 2026-12-15 (started at 09:00 11:00)"}},
        JournalCase{"LineThatIsNoJournalLine", "S1,EE401,1\r\n",
                    line(nine, "C", 1, "S1", "1") + "S1,EE401,1\r\n",
                    {"RollCallJournal.txt:2: warning: not a journal line"}}),
    [](const ::testing::TestParamInfo<JournalCase>& info) { return std::string(info.param.name); });

// A folder's name goes into every warning line: a control character in it is shown escaped, as in
// the problem lines, never sent to the terminal.
TEST(JournalCheckOutput, EscapesControlCharactersOfTheFolderName) {
    if (*testos::noControlCharactersInNames) GTEST_SKIP() << testos::noControlCharactersInNames;
    ScratchFolder folder;
    const std::string classFolder = "class\x1b[2J";
    std::filesystem::create_directory(classFolder);
    ScratchFolder::put(classFolder + "/AttendanceRecord.txt", "S1,EE401,1\r\nS2,EE401,1\r\nS3,EE401,1\r\nS4,EE401,1\r\n");
    ScratchFolder::put(classFolder + "/RollCallJournal.txt", "not a journal line\r\n");
    std::ostringstream out;
    const LogMarkCounts marks = marksOf("S1,EE401,1\r\nS2,EE401,1\r\nS3,EE401,1\r\nS4,EE401,1\r\n");
    EXPECT_EQ(printedJournalCheck(classFolder, &marks, out), 5u);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("class\\x1b[2J/RollCallJournal.txt:1: warning:"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("class\\x1b[2J/AttendanceRecord.txt: 1 more"), std::string::npos) << out.str();
}

// The check of the whole folder counts the marks for the journal in its one pass over the log: marks
// of the roster found in its table, marks of students it does not know, IDs too long for the table,
// and a log it cannot read leaves the comparison out.
TEST(JournalCheckOfTheFolder, CountsEveryKindOfMarkInTheLogsOnePass) {
    ScratchFolder folder;
    ScratchFolder::put("studentList.txt", "Ann,S1,1,A,EE401\r\nBo,S2345678901,1,A,EE401\r\n");
    ScratchFolder::put("modulesTotal.txt", "EE401,10\r\n");
    // The loop takes plain marks by the table only where more of the log follows them: the marks of
    // the long ID come last.
    std::string log = "S1,EE401,1\r\nS1,EE401,1\r\nS9,EE401,4\r\nS1,EE401,3\r\n";
    std::string journal = line(nine, "A", 1, "S1", "1") + line(nine, "A", 3, "S9", "4") + line(nextDay, "A", 1, "S1", "2");
    for (int mark = 0; mark < 6; ++mark) {
        log += "S2345678901,EE401,2\r\n";
        journal += line(nine, "A", 2, "S2345678901", "2");
    }
    ScratchFolder::put("AttendanceRecord.txt", log);
    ScratchFolder::put("RollCallJournal.txt", journal);
    std::ostringstream out;
    const CheckTotals totals = checkClassFolder("", out);
    EXPECT_EQ(totals.warnings, 3u) << out.str();
    EXPECT_NE(out.str().find("warning: 1 of the 2 marks S1,EE401,1 have no journal line"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("warning: 1 of the 1 marks S1,EE401,3 have no journal line"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("warning: 1 of the 1 journal lines of the mark S1,EE401,2 have no mark"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("S2345678901,EE401,2 have"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("S9,EE401,4 have"), std::string::npos) << out.str();
}

}  // namespace
