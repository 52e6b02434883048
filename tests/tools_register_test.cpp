// The Register page: the roll calls of a day with each student's status, the same as
// attendance-cli register gives, and its workbook.
#include "platform/os_files.h"
#include "tool_run.h"
#include "tools/register_page.h"
#include "tools_fixture.h"

#include <sstream>

namespace {

using tools_test::dialogs;

// The start time fills the first field and the last one as well. For example, place 2, S2 and "1"
// at 09:00 in M1 group 1 give "2026-11-02T09:00:00+00:00,M1,1,2,S2,1,2026-11-02T09:00:00+00:00".
std::string journalLine(const std::string& started, const std::string& module, const std::string& group, int place,
                        const std::string& id, const std::string& status) {
    return started + "," + module + "," + group + "," + std::to_string(place) + "," + id + "," + status + "," + started +
           "\r\n";
}

// Two roll calls on 3 November (M1 group 1, M2 group 2), one on 2 November; Bob's M1 mark of the 3rd
// amended to Late since, his mark of the 2nd removed from the log; a name holding '@'.
const std::vector<std::pair<std::string, std::string>> classFiles = {
    {"studentList.txt", "Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,1,A,M1\r\nCy j.d@mail,S3,2,B,M2\r\n"},
    {"AttendanceRecord.txt", "S1,M1,1\r\nS1,M1,1\r\nS2,M1,3\r\nS1,M2,2\r\nS3,M2,1\r\n"},
    {"RollCallJournal.txt", journalLine("2026-11-02T09:00:00+00:00", "M1", "1", 1, "S1", "1") +
                                journalLine("2026-11-02T09:00:00+00:00", "M1", "1", 2, "S2", "1") +
                                journalLine("2026-11-03T09:00:00+00:00", "M1", "1", 1, "S1", "1") +
                                journalLine("2026-11-03T09:00:00+00:00", "M1", "1", 2, "S2", "3") +
                                journalLine("2026-11-03T14:00:00+00:00", "M2", "2", 1, "S1", "2") +
                                journalLine("2026-11-03T14:00:00+00:00", "M2", "2", 2, "S3", "1")},
};

class RegisterPageTest : public tools_test::ToolsWindowTest {
protected:
    // Looks the page up by its type at each call, so it works only after openWindow. A missing
    // page throws, which gtest reports as a failure of the test, so callers need no null check.
    RegisterPage& page() {
        for (ToolsPage* page : window().pages())
            if (auto* shown = dynamic_cast<RegisterPage*>(page)) return *shown;
        throw std::logic_error("no Register page");
    }
};

// The rows attendance-cli register prints, as the page's cells: date, time, module, group, name, ID, status.
std::vector<std::vector<std::string>> registerOfTheCommandLine(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"register"};
    args.insert(args.end(), options.begin(), options.end());
    ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> rollCall;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // getline splits at the line feed only. A carriage return left behind would stay on the
        // last cell, and "Late\r" would not equal the page's "Late".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        // The number of cells tells the lines apart: four are the heading of a roll call, three a
        // student below it, and other lines are passed over. The last heading is kept and copied
        // in front of each student, so date, time, module and group plus name, ID and status make
        // the page's seven cells.
        if (cells.size() == 4) rollCall = cells;
        if (cells.size() == 3) {
            rows.push_back(rollCall);
            rows.back().insert(rows.back().end(), cells.begin(), cells.end());
        }
    }
    return rows;
}

TEST_F(RegisterPageTest, ShowsEachRollCallOfTheDayAsTheCommandLineDoes) {
    openWindow(classFiles);
    showPage(&page());
    struct Case {
        std::string day, module;
        std::size_t rows;
        const char* counts;
    } cases[] = {
        {"2026-11-03", "", 4, "2 roll calls on 2026-11-03: 4 students marked, 2 not present."},
        {"2026-11-03", "M2", 2, "1 roll call of M2 on 2026-11-03: 2 students marked, 1 not present."},
        {"2026-11-02", "", 1, "1 roll call on 2026-11-02: 1 student marked, 0 not present."},
        {"2026-11-04", "", 0, "No roll call on 2026-11-04."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(page().showDay(c.day, c.module));
        waitIdle();
        std::vector<std::string> options = {"--date", c.day};
        // An empty module stands for any module on the page; on the command line the option is
        // left out instead.
        if (!c.module.empty()) options.insert(options.end(), {"--module", c.module});
        EXPECT_EQ(page().shownRows(), registerOfTheCommandLine(options)) << c.day << " " << c.module;
        // Checked apart from the comparison above, which would also hold if page and command line
        // were both wrong in the same way, for instance both empty.
        EXPECT_EQ(page().shownRows().size(), c.rows) << c.day << " " << c.module;
        EXPECT_EQ(page().countsText(), c.counts);
    }
    ASSERT_TRUE(page().showDay("2026-11-03", ""));
    waitIdle();
    EXPECT_EQ(page().shownRows()[1], (std::vector<std::string>{"2026-11-03", "09:00:00", "M1", "1", "Bob Cole", "S2", "Late"}))
        << "the marks follow the class list's order";
    // Index 3 is the last row of the M2 roll call, after Ann. FLTK reads '@' in a label as the
    // start of a symbol, so the name has to come through with its '@' as plain text.
    EXPECT_EQ(page().shownRows()[3][4], "Cy j.d@mail");
}

TEST_F(RegisterPageTest, OnlyTheStudentsNotPresentWhenAskedAndADayThatIsNoDayIsRefused) {
    openWindow(classFiles);
    showPage(&page());
    ASSERT_TRUE(page().showDay("2026-11-03", ""));
    waitIdle();
    // The filter works on the day already shown: the rows are read without another showDay, and
    // switching it off brings the four back.
    page().onlyNotPresent(true);
    std::vector<std::string> students;
    for (const auto& row : page().shownRows()) students.push_back(row[4] + " " + row[6]);
    EXPECT_EQ(students, (std::vector<std::string>{"Bob Cole Late", "Ann Bell Absent"}));
    page().onlyNotPresent(false);
    EXPECT_EQ(page().shownRows().size(), 4u);

    // "2026-02-30" has the right form but is not in the calendar, so checking the pattern alone
    // would let it through.
    for (const char* day : {"3 November", "2026-02-30", ""}) {
        dialogs().alerts.clear();
        EXPECT_FALSE(page().showDay(day, ""));
        ASSERT_EQ(dialogs().alerts.size(), 1u) << day;
        EXPECT_NE(dialogs().alerts[0].find("YYYY-MM-DD"), std::string::npos) << dialogs().alerts[0];
    }
    EXPECT_EQ(page().shownRows().size(), 4u) << "a refused day leaves the register shown";
}

TEST_F(RegisterPageTest, AFolderWithoutAJournalSaysWhereTheRollCallsWillShow) {
    // The lines of AttendanceRecord.txt carry no date, so without the journal a mark cannot be
    // placed on a day, even though Ann has one.
    openWindow({{"studentList.txt", "Ann Bell,S1,1,A,M1\r\n"}, {"AttendanceRecord.txt", "S1,M1,1\r\n"}});
    showPage(&page());
    ASSERT_TRUE(page().showDay("2026-11-03", ""));
    waitIdle();
    EXPECT_TRUE(page().shownRows().empty());
    EXPECT_NE(page().countsText().find("no RollCallJournal.txt"), std::string::npos) << page().countsText();
    EXPECT_FALSE(ScratchFolder::exists("RollCallJournal.txt")) << "reading the register writes nothing";
}

TEST_F(RegisterPageTest, SavesTheWorkbookOfTheDayAndRefusesAFolderAsItsFile) {
    openWindow(classFiles);
    showPage(&page());
    ASSERT_TRUE(page().showDay("2026-11-03", ""));
    waitIdle();
    page().saveWorkbook("register.xlsx");
    waitIdle();
    // The text after << is evaluated only when the check fails, which is when there is an alert
    // for front() to return.
    EXPECT_TRUE(dialogs().alerts.empty()) << dialogs().alerts.front();
    // An .xlsx workbook is a ZIP archive, and these four bytes open its first entry.
    EXPECT_EQ(ScratchFolder::read("register.xlsx").substr(0, 4), "PK\x03\x04");
    EXPECT_NE(window().statusText().find("The register of 2026-11-03 (2 roll calls) is saved as register.xlsx"),
              std::string::npos)
        << window().statusText();

    // A folder that already bears the chosen name makes the save fail without depending on file
    // permissions.
    ASSERT_TRUE(os::makeFolder("a folder.xlsx").ok());
    page().saveWorkbook("a folder.xlsx");
    waitIdle();
    // The alerts are not cleared in between, so a count of one also says that the first save
    // raised none.
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("cannot be saved there"), std::string::npos) << dialogs().alerts[0];
}

}  // namespace
