// The Marks page of Attendance Tools: its table against attendance-cli marks, its filters and orders,
// and its corrections against the files attendance-cli amend and remove make of the same folder.
#include "rollcall/attendance_log.h"
#include "rollcall/data_files.h"
#include "rollcall/text_file.h"
#include "test_os.h"
#include "tool_run.h"
#include "tools/marks_page.h"
#include "tools_fixture.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace {

using tools_test::dialogs;

// Marks older than the journal (lines 1 to 3), a line that is no mark, an ID not on the roster, a
// kind (S001,CS101,Present) with more marks than journal lines and one (S002,CS101,Present) with more
// journal lines than marks, and two roll calls.
const std::string roster = "Ann Smith,S001,L1,A,CS101,MA201\r\nBob Jones,S002,L1,B,CS101\r\n"
                           "Cara Lee,S003,L1,A,CS101,MA201\r\n";
const std::string logBytes = "S001,CS101,1\r\nS002,CS101,2\r\nS003,CS101,3\r\nS001,CS101,1\r\nS002,CS101,1\r\n"
                             "S003,CS101,2\r\nnot a mark\r\nS001,MA201,4\r\nS009,MA201,1\r\n";
const std::string journalBytes =
    "2026-03-02T09:00:00+00:00,CS101,B,1,S002,1,2026-03-02T09:00:40+00:00\r\n"
    "2026-03-09T09:00:00+00:00,CS101,A,1,S001,1,2026-03-09T09:01:10+00:00\r\n"
    "2026-03-09T09:00:00+00:00,CS101,A,2,S002,1,2026-03-09T09:01:20+00:00\r\n"
    "2026-03-09T09:00:00+00:00,CS101,A,3,S003,2,2026-03-09T09:01:30+00:00\r\n"
    "2026-03-10T10:00:00+00:00,MA201,A,1,S001,4,2026-03-10T10:00:05+00:00\r\n";

class MarksPageTest : public tools_test::ToolsWindowTest {
protected:
    MarksPage& openMarks(const std::string& log = logBytes, const std::string& journal = journalBytes) {
        ToolsWindow& tools = openWindow({{"studentList.txt", roster}, {attendanceLogFile, log}, {rollCallJournalFile, journal}});
        auto* page = pageOf<MarksPage>(tools);
        EXPECT_NE(page, nullptr);
        showPage(page);
        return *page;
    }

    std::vector<std::string> column(MarksPage& page, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < page.rowCount(); ++row) cells.push_back(page.cellText(row, column));
        return cells;
    }

    void select(MarksPage& page, const std::set<std::string>& lines) {
        page.table()->select_all_rows(0);
        for (int row = 0; row < page.rowCount(); ++row)
            if (lines.count(page.cellText(row, lineColumn))) page.table()->select_row(row, 1);
    }

    void press(Fl_Widget* widget) {
        widget->do_callback();
        waitIdle();
    }
};

// The rows of attendance-cli marks, each cut at its heading's columns.
std::vector<std::vector<std::string>> cliRows(const std::string& out) {
    std::istringstream lines(out);
    std::string heading, line;
    std::getline(lines, heading);
    std::vector<std::size_t> starts;
    for (const char* title : {"LINE", "ID", "MODULE", "STATUS", "NAME", "ROLL CALL", "MARKED"})
        starts.push_back(heading.find(std::string(title) + (std::string(title) == "MARKED" ? "" : " ")));
    std::vector<std::vector<std::string>> rows;
    while (std::getline(lines, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            std::string cell = line.substr(starts[i], i + 1 < starts.size() ? starts[i + 1] - starts[i] : std::string::npos);
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(MarksPageTest, TheTableShowsTheMarksAsAttendanceCliMarksDoes) {
    MarksPage& page = openMarks();
    const ToolRun cli = runTool({"marks"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const auto rows = cliRows(cli.out);
    ASSERT_EQ(rows.size(), 8u) << cli.out;
    ASSERT_EQ(page.rowCount(), static_cast<int>(rows.size()));
    for (int row = 0; row < page.rowCount(); ++row) {
        const auto& c = rows[static_cast<std::size_t>(row)];
        const bool journaled = c[5] != "-";
        const std::string started = journaled ? c[5].substr(0, 10) + " " + c[5].substr(11, 5) : "-";
        const std::string marked = journaled ? c[6].substr(11, 8) : "-";
        const std::vector<std::string> expected = {c[0], c[4], c[1], c[2], c[3], started, marked};
        const std::vector<std::string> shown = {page.cellText(row, lineColumn),   page.cellText(row, nameColumn),
                                                page.cellText(row, idColumn),     page.cellText(row, moduleColumn),
                                                page.cellText(row, statusColumn), page.cellText(row, rollCallColumn),
                                                page.cellText(row, markedColumn)};
        EXPECT_EQ(shown, expected) << "row " << row;
    }
    // Paired from the end: line 4 with S001's one journal line and line 1 with none; line 5 with the
    // later of S002's two, the earlier one with no mark.
    EXPECT_EQ(page.cellText(0, rollCallColumn), "-");
    EXPECT_EQ(page.cellText(3, rollCallColumn), "2026-03-09 09:00");
    EXPECT_EQ(page.cellText(4, rollCallColumn), "2026-03-09 09:00");
    EXPECT_EQ(page.cellText(4, groupColumn), "A");
    EXPECT_EQ(page.cellText(7, nameColumn), "-") << "an ID that is not on the roster";
}

TEST_F(MarksPageTest, FiltersPickTheMarksAndAHeaderClickSortsThem) {
    MarksPage& page = openMarks();
    struct Case {
        const char *name, *id, *date;
        int module, status;  // items of the choices: 0 for all
        std::vector<std::string> lines;
    };
    // The module choice lists CS101 and MA201 after "All modules"; the status choice the four statuses.
    const Case cases[] = {
        {"", "", "", 0, 0, {"1", "2", "3", "4", "5", "6", "8", "9"}},
        {"ann", "", "", 0, 0, {"1", "4", "8"}},
        {"", "s00", "", 2, 0, {"8", "9"}},
        {"", "", "", 0, 1, {"1", "4", "5", "9"}},
        {"", "", "2026-03-09", 0, 0, {"4", "5", "6"}},
        {"", "", "2026-03", 2, 0, {"8"}},
        {"bob", "", "", 0, 3, {}},
    };
    for (const Case& c : cases) {
        page.nameFilter()->value(c.name);
        page.idFilter()->value(c.id);
        page.dateFilter()->value(c.date);
        page.moduleFilter()->value(c.module);
        page.statusFilter()->value(c.status);
        press(page.nameFilter());
        EXPECT_EQ(column(page, lineColumn), c.lines) << c.name << "|" << c.id << "|" << c.date << "|" << c.module << "|" << c.status;
    }
    page.clearButton()->do_callback();
    page.moduleFilter()->value(1);
    press(page.moduleFilter());
    struct Order {
        MarksColumn column;
        std::vector<std::string> lines;
    };
    // Ties stay in the order of the log; a second click on a header reverses the order.
    const Order orders[] = {
        {nameColumn, {"1", "4", "2", "5", "3", "6"}},
        {statusColumn, {"1", "4", "5", "2", "6", "3"}},
        {statusColumn, {"3", "6", "2", "5", "4", "1"}},
        {rollCallColumn, {"1", "2", "3", "4", "5", "6"}},
        {lineColumn, {"1", "2", "3", "4", "5", "6"}},
        {lineColumn, {"6", "5", "4", "3", "2", "1"}},
    };
    for (const Order& order : orders) {
        page.sortBy(order.column);
        waitIdle();
        EXPECT_EQ(column(page, lineColumn), order.lines) << order.column;
    }
    // The same through a click on the header of the ID column.
    Fl_Table_Row* table = page.table();
    const int x = table->x() + Fl::box_dx(table->box()) + table->col_width(lineColumn) + table->col_width(nameColumn);
    gui::clickBox(&window(), x, table->y() + Fl::box_dy(table->box()), table->col_width(idColumn),
                  table->col_header_height());
    waitIdle();
    EXPECT_EQ(column(page, idColumn), (std::vector<std::string>{"S001", "S001", "S002", "S002", "S003", "S003"}));
}

// The files of a class folder that a correction writes, the audit file without its times.
std::map<std::string, std::string> correctedFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "studentList.txt" || name.rfind("tool.", 0) == 0) continue;
        std::string bytes = ScratchFolder::read(entry.path().string());
        if (name == correctionAuditFile) {
            std::string kept;
            std::istringstream lines(bytes);
            for (std::string line; std::getline(lines, line);) kept += line.substr(line.find(',')) + "\n";
            bytes = kept;
        }
        files[name] = bytes;
    }
    return files;
}

struct CorrectionCase {
    const char* what;
    std::set<std::string> selected;
    int button;  // 0: change to the status chosen, 1: remove, 2: remove the roll call
    int newStatus;
    std::vector<std::string> cli;
    std::vector<std::string> listed;  // the start of each item the confirmation lists
};

void PrintTo(const CorrectionCase& c, std::ostream* out) {
    *out << c.what;
}

class MarksCorrectionTest : public MarksPageTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(MarksCorrectionTest, ListsTheMarksAndMakesTheFilesTheCliMakes) {
    const CorrectionCase& c = GetParam();
    MarksPage& page = openMarks();
    std::filesystem::create_directory("cli");
    for (const char* name : {"studentList.txt", attendanceLogFile, rollCallJournalFile})
        std::filesystem::copy_file(name, std::string("cli/") + name);
    select(page, c.selected);
    page.newStatus()->value(c.newStatus);
    press(c.button == 0 ? page.changeButton() : c.button == 1 ? page.removeButton() : page.removeRollCallButton());
    ASSERT_EQ(dialogs().questionItems.size(), 1u);
    const auto& items = dialogs().questionItems[0];
    ASSERT_EQ(items.size(), c.listed.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].substr(0, c.listed[i].size()), c.listed[i]);
    EXPECT_TRUE(dialogs().alerts.empty()) << dialogs().alerts[0];
    const ToolRun cli = runTool(c.cli);
    ASSERT_EQ(cli.status, 0) << cli.out << cli.err;
    auto pageFiles = correctedFiles(".");
    EXPECT_EQ(pageFiles, correctedFiles("cli"));
    EXPECT_TRUE(pageFiles.count(std::string(attendanceLogFile) + ".bak"));
    // The table shows the corrected log, and the status line says what changed.
    const ToolRun marks = runTool({"marks"});
    EXPECT_EQ(page.rowCount(), static_cast<int>(cliRows(marks.out).size()));
    EXPECT_NE(window().statusText().find(".bak"), std::string::npos) << window().statusText();
}

INSTANTIATE_TEST_SUITE_P(
    Corrections, MarksCorrectionTest,
    ::testing::Values(
        CorrectionCase{"Amend", {"2"}, 0, 2, {"amend", "2", "late", "--yes", "cli"}, {"Line 2: Bob Jones, S002, CS101, Absent"}},
        CorrectionCase{"AmendWithItsJournalLine", {"6"}, 0, 3, {"amend", "6", "excused", "--yes", "cli"},
                       {"Line 6: Cara Lee, S003, CS101, Absent, roll call 2026-03-09 09:00 group A"}},
        CorrectionCase{"RemoveASelection", {"3", "5", "8"}, 1, 0, {"remove", "3", "5", "8", "cli", "--yes"},
                       {"Line 3: Cara Lee", "Line 5: Bob Jones", "Line 8: Ann Smith"}},
        CorrectionCase{"RemoveARollCall", {"5"}, 2, 0,
                       {"remove", "--roll-call", "2026-03-09T09:00:00+00:00", "--module", "CS101", "--group", "A", "--yes", "cli"},
                       {"Line 4: Ann Smith", "Line 5: Bob Jones", "Line 6: Cara Lee"}}),
    [](const ::testing::TestParamInfo<CorrectionCase>& info) { return std::string(info.param.what); });

TEST_F(MarksPageTest, ARefusedConfirmationOrALineChangedMeanwhileChangesNothing) {
    MarksPage& page = openMarks();
    select(page, {"2", "4"});
    dialogs().confirmAnswer = false;
    press(page.removeButton());
    ASSERT_EQ(dialogs().questions.size(), 1u);
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), logBytes);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalBytes);
    EXPECT_FALSE(ScratchFolder::exists(std::string(attendanceLogFile) + ".bak"));
    EXPECT_FALSE(ScratchFolder::exists(correctionAuditFile));
    EXPECT_EQ(page.rowCount(), 8);

    // Another program changes line 2 after the page read it: the page does not ask, and changes nothing.
    ASSERT_EQ(runTool({"amend", "2", "excused", "--yes"}).status, 0);
    const std::string amended = ScratchFolder::read(attendanceLogFile);
    dialogs() = tools_test::Dialogs();
    select(page, {"2"});
    press(page.removeButton());
    EXPECT_TRUE(dialogs().questions.empty());
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("Line 2"), std::string::npos) << dialogs().alerts[0];
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), amended);
    EXPECT_EQ(page.cellText(1, statusColumn), "Excused") << "the marks are read again";
}

TEST_F(MarksPageTest, AFilterFieldFiltersOnEnterAndClosingTheWindowWhileItHasTheKeyboardStartsNoWork) {
    MarksPage& page = openMarks();
    Fl::focus(page.idFilter());
    gui::typeText(&window(), "s009");
    gui::pressKey(&window(), FL_Enter);
    waitIdle();
    EXPECT_EQ(column(page, lineColumn), std::vector<std::string>{"9"});
    // The field loses the keyboard as the window closes: that must not start work on the closed window.
    MarksPage& again = openMarks();
    EXPECT_EQ(again.rowCount(), 8);
}

std::string appendedJournalLine(int i) {
    return "2026-12-15T09:00:00+01:00,MA201,A," + std::to_string(i + 1) + ",A" + std::to_string(i) +
           ",1,2026-12-15T09:00:01+01:00\r\n";
}

constexpr int appendedMax = 200000;
constexpr const char* correctionsDone = "corrections-done";

// The other process: a roll call's appends of marks with their journal lines, until the corrections
// are done; their number goes to the file "appended".
int appendMarks() {
    int i = 0;
    for (; i < appendedMax && !ScratchFolder::exists(correctionsDone); ++i) {
        const std::string id = "A" + std::to_string(i);
        AppendOutcome outcome = appendLineWithCompanion(attendanceLogFile, attendanceRecord(id, "MA201", "1"),
                                                        rollCallJournalFile, appendedJournalLine(i));
        if (!outcome.line.ok() || !outcome.companion.ok()) return 1;
    }
    ScratchFolder::put("appended", std::to_string(i));
    return 0;
}
const bool appenderRole = testos::childRole("marks-appender", appendMarks);

TEST_F(MarksPageTest, ACorrectionWhileAnotherProcessAppendsKeepsEveryAppendedMark) {
    MarksPage& page = openMarks();
    testos::Child appender("marks-appender");
    ASSERT_TRUE(appender.started());
    // A removal and a change of status, each while the marks go on coming in.
    // The other process's marks in the log now: its lines start with "A" (the fixture's do not).
    auto appendedNow = [] {
        const std::string log = ScratchFolder::read(attendanceLogFile);
        int lines = 0;
        for (std::size_t at = log.find("\nA"); at != std::string::npos; at = log.find("\nA", at + 1)) ++lines;
        return lines;
    };
    while (appendedNow() == 0 && appender.running()) std::this_thread::yield();
    const auto appendedBefore = appendedNow();
    select(page, {"2"});
    press(page.removeButton());
    select(page, {"4"});  // line 5 before the removal
    page.newStatus()->value(2);
    press(page.changeButton());
    const auto appendedDuring = appendedNow() - appendedBefore;
    ScratchFolder::put(correctionsDone, "");
    ASSERT_EQ(appender.wait(), 0);
    const int appendedMarks = std::stoi(ScratchFolder::read("appended"));
    EXPECT_GT(appendedDuring, 0) << "no mark was appended while the page corrected the log";
    EXPECT_TRUE(dialogs().alerts.empty()) << dialogs().alerts[0];
    ASSERT_EQ(dialogs().questions.size(), 2u);

    const std::string log = ScratchFolder::read(attendanceLogFile);
    std::string expected = "S001,CS101,1\r\nS003,CS101,3\r\nS001,CS101,1\r\nS002,CS101,3\r\nS003,CS101,2\r\n"
                           "not a mark\r\nS001,MA201,4\r\nS009,MA201,1\r\n";
    ASSERT_EQ(log.substr(0, expected.size()), expected);
    std::string appended, appendedJournal;
    for (int i = 0; i < appendedMarks; ++i) {
        appended += attendanceRecord("A" + std::to_string(i), "MA201", "1");
        appendedJournal += appendedJournalLine(i);
    }
    EXPECT_EQ(log.substr(expected.size()), appended) << "an appended mark was lost, doubled or moved";
    const std::string journal = ScratchFolder::read(rollCallJournalFile);
    EXPECT_EQ(journal.substr(journal.size() - appendedJournal.size()), appendedJournal);
    EXPECT_NE(journal.find("2026-03-09T09:00:00+00:00,CS101,A,2,S002,3,"), std::string::npos)
        << "the journal line of the changed mark changed with it";
}

}  // namespace
