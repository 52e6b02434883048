// The Summary page of Attendance Tools driven in-process: its table against attendance-cli summary on
// the same folder (module, period, sort), the threshold's highlight, the workbook against the CLI's,
// Open through the system's program, a cancelled reading and the days it refuses.
#include "tool_run.h"
#include "tools/summary_page.h"
#include "tools/text_table.h"
#include "tools_fixture.h"
#include "workbook_parts.h"

#include <FL/Fl.H>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using tools_test::dialogs;
using tools_test::ToolsWindowTest;

// A roll call: the day of December 2026 it started, its module and group, and the marks it made.
struct RollCall {
    int day;
    std::string module, group;
    std::vector<std::pair<std::string, char>> marks;  // ID, status
};

// The class folder's files: four students, M3 without a lesson total (N/A), S1 marked more often in M2
// than its lessons held, two marks in the log from before the journal was kept, and S3 marked once in
// a roll call of another group.
std::vector<std::pair<std::string, std::string>> classFiles() {
    const std::vector<RollCall> rollCalls = {
        {1, "M1", "1", {{"S1", '1'}, {"S2", '2'}}},
        {1, "M1", "2", {{"S3", '1'}}},
        {2, "M2", "A", {{"S1", '2'}, {"S3", '1'}}},
        {8, "M1", "1", {{"S1", '1'}, {"S2", '2'}, {"S3", '3'}}},
        {9, "M2", "A", {{"S1", '1'}, {"S3", '4'}}},
        {15, "M1", "1", {{"S1", '3'}, {"S2", '1'}}},
        {16, "M2", "A", {{"S1", '2'}}},
        {16, "M3", "B", {{"S4", '2'}}},
    };
    std::string log = "S1,M1,2\r\nS2,M1,1\r\n";  // before the journal
    std::string journal;
    for (const RollCall& call : rollCalls) {
        const std::string date = std::string("2026-12-") + (call.day < 10 ? "0" : "") + std::to_string(call.day);
        for (std::size_t place = 1; place <= call.marks.size(); ++place) {
            const auto& [id, status] = call.marks[place - 1];
            log += id + "," + call.module + "," + status + "\r\n";
            journal += date + "T09:00:00+01:00," + call.module + "," + call.group + "," + std::to_string(place) + "," +
                       id + "," + status + "," + date + "T09:0" + std::to_string(place) + ":00+01:00\r\n";
        }
    }
    return {{"studentList.txt", "Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,1,B,M1\r\nCy Dunn,S3,2,A,M1,M2\r\n"
                                "Dee Eve,S4,2,B,M3\r\n"},
            {"modulesTotal.txt", "M1,4\r\nM2,2\r\n"},
            {"AttendanceRecord.txt", log},
            {"RollCallJournal.txt", journal}};
}

class SummaryPageTest : public ToolsWindowTest {
protected:
    SummaryPage& openPage(const std::vector<std::pair<std::string, std::string>>& files = classFiles()) {
        ToolsWindow& tools = openWindow(files);
        page_ = pageOf<SummaryPage>(tools);
        EXPECT_NE(page_, nullptr);
        showPage(page_);
        return *page_;
    }

    void click(Fl_Widget* widget) {
        gui::clickBox(&window(), widget->x(), widget->y(), widget->w(), widget->h());
        waitIdle();
    }

    // Chooses an entry of a choice by its text, as the lecturer's pick does.
    void choose(Fl_Choice* choice, const std::string& entry) {
        const int index = choice->find_index(entry.c_str());
        ASSERT_GE(index, 0) << entry;
        choice->value(index);
        choice->do_callback();
        waitIdle();
    }

    // Sets the module, the days and the sort as the lecturer would, then presses Show.
    void showSummary(const std::string& module, const std::string& from, const std::string& to, const std::string& sort) {
        choose(page_->moduleChoice(), module.empty() ? "All modules" : module);
        page_->fromInput()->value(from.c_str());
        page_->toInput()->value(to.c_str());
        choose(page_->sortChoice(), sort);
        click(page_->showButton());
    }

    // The page's table written as attendance-cli writes its first table.
    std::string shownTable() const {
        const SummaryTable& table = *page_->table();
        std::string text;
        for (std::size_t column = 0; column < table.headings().size(); ++column)
            text += (column == 0 ? "" : "\t") + table.headings()[column];
        text += "\r\n";
        for (int row = 0; row < static_cast<int>(table.summaryRows().size()); ++row) {
            for (int column = 0; column < static_cast<int>(table.headings().size()); ++column) text += (column == 0 ? "" : "\t") + table.cellText(row, column);
            text += "\r\n";
        }
        return text;
    }

    // The page's roll calls written as attendance-cli writes its second table.
    std::string shownRollCalls() const {
        const RollCallTable& table = *page_->rollCallTable();
        std::string text;
        for (std::size_t column = 0; column < table.headings().size(); ++column)
            text += (column == 0 ? "" : "\t") + table.headings()[column];
        text += "\r\n";
        for (int row = 0; row < static_cast<int>(table.rollCalls().size()); ++row) {
            for (int column = 0; column < static_cast<int>(table.headings().size()); ++column)
                text += (column == 0 ? "" : "\t") + table.cellText(row, column);
            text += "\r\n";
        }
        return text;
    }

    SummaryPage* page_ = nullptr;
};

// The second table of attendance-cli summary's output, the roll calls; empty when there is none.
std::string cliRollCalls(const ToolRun& run) {
    const std::size_t end = run.out.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : run.out.substr(end + 4);
}

// The first table of attendance-cli summary's output.
std::string cliTable(const ToolRun& run) {
    const std::size_t end = run.out.find("\r\n\r\n");
    return end == std::string::npos ? run.out : run.out.substr(0, end + 2);
}

struct TableCase {
    const char* name;
    std::string module, from, to, sort;
    std::vector<std::string> cliOptions;
};

TEST_F(SummaryPageTest, TheTablesAreTheSummaryOfTheCliForEachModulePeriodAndSort) {
    const TableCase cases[] = {
        {"everything", "", "", "", "Roster order", {}},
        {"one module", "M1", "", "", "Roster order", {"--module", "M1"}},
        {"from a day", "", "2026-12-08", "", "Roster order", {"--from", "2026-12-08"}},
        {"a module in a period", "M2", "2026-12-02", "2026-12-09", "Roster order",
         {"--module", "M2", "--from", "2026-12-02", "--to", "2026-12-09"}},
        {"up to a day", "", "", "2026-12-01", "Roster order", {"--to", "2026-12-01"}},
        {"by absence", "", "", "", "Absence, highest first", {"--sort", "absence"}},
        {"by name", "", "", "", "Name", {"--sort", "name"}},
        {"by ID in a period", "", "2026-12-02", "", "ID", {"--sort", "id", "--from", "2026-12-02"}},
    };
    SummaryPage& page = openPage();
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        showSummary(c.module, c.from, c.to, c.sort);
        std::vector<std::string> args = {"summary"};
        args.insert(args.end(), c.cliOptions.begin(), c.cliOptions.end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(shownTable(), cliTable(run));
        EXPECT_EQ(shownRollCalls(), cliRollCalls(run));
        EXPECT_TRUE(dialogs().alerts.empty());
        // The marks a period leaves out are said on the page as the CLI says them.
        const std::string period = page.periodBox()->label();
        if (c.from.empty() && c.to.empty()) {
            EXPECT_EQ(period.find("left out"), std::string::npos) << period;
        } else {
            const std::size_t said = run.err.find("roll calls ");
            ASSERT_NE(said, std::string::npos) << run.err;
            const std::string leftOut = run.err.substr(said, run.err.find('\n', said) - said);
            EXPECT_NE(period.find(leftOut), std::string::npos) << period << " / " << leftOut;
        }
    }
    // Show switches the page between its two tables.
    choose(page.viewChoice(), "Roll calls");
    EXPECT_TRUE(page.rollCallTable()->visible_r());
    EXPECT_FALSE(page.table()->visible());
    choose(page.viewChoice(), "Students' modules");
    EXPECT_TRUE(page.table()->visible_r());
    EXPECT_FALSE(page.rollCallTable()->visible());
}

// Every heading of both tables is shown whole once the table is on screen.
TEST_F(SummaryPageTest, EveryHeadingIsShownWhole) {
    SummaryPage& page = openPage();
    auto expectWhole = [](Fl_Table_Row& table, const std::vector<std::string>& headings) {
        for (std::size_t column = 0; column < headings.size(); ++column)
            EXPECT_GE(table.col_width(static_cast<int>(column)), headingWidth(headings[column])) << headings[column];
    };
    gui::settle();
    expectWhole(*page.table(), page.table()->headings());
    choose(page.viewChoice(), "Roll calls");
    gui::settle();
    expectWhole(*page.rollCallTable(), page.rollCallTable()->headings());
}

TEST_F(SummaryPageTest, AHeadingClickedSortsByItsColumn) {
    SummaryPage& page = openPage();
    const std::pair<int, const char*> headings[] = {{1, "id"}, {9, "absence"}, {0, "name"}};
    for (const auto& [column, order] : headings) {
        SCOPED_TRACE(order);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(page.table()->headingPlace(column, x, y, w, h));
        gui::click(&window(), x + w / 2, y + h / 2);
        waitIdle();
        EXPECT_EQ(shownTable(), cliTable(runTool({"summary", "--sort", order})));
    }
}

TEST_F(SummaryPageTest, TheThresholdHighlightsExactlyTheRowsTheCliFindsOverIt) {
    SummaryPage& page = openPage();
    // 25 is S1's share in M1 exactly, which is not over it; M3's rows, without lessons held, never are.
    for (const char* threshold : {"25", "0", "12.5", "100"}) {
        SCOPED_TRACE(threshold);
        page.thresholdInput()->value(threshold);
        page.thresholdInput()->do_callback();
        const ToolRun run = runTool({"summary", "--absent-over", threshold});
        ASSERT_EQ(run.status, 0) << run.err;
        std::set<std::string> over;
        const std::string table = cliTable(run);
        for (std::size_t at = table.find("\r\n") + 2; at < table.size(); at = table.find("\r\n", at) + 2) {
            const std::size_t id = table.find('\t', at) + 1, module = table.find('\t', id) + 1;
            over.insert(table.substr(id, table.find('\t', module) - id));
        }
        std::set<std::string> highlighted;
        for (int row = 0; row < page.table()->rows(); ++row)
            if (page.table()->highlighted(row))
                highlighted.insert(page.table()->cellText(row, 1) + "\t" + page.table()->cellText(row, 2));
        EXPECT_EQ(highlighted, over);
        EXPECT_NE(std::string(page.countsBox()->label()).find(std::to_string(over.size()) + " over " + threshold + "% absent"),
                  std::string::npos)
            << page.countsBox()->label();
    }
    // Text that is no percentage highlights nothing and says why; an empty input turns the highlight off.
    for (const char* text : {"ten", "-5", ""}) {
        SCOPED_TRACE(text);
        page.thresholdInput()->value(text);
        page.thresholdInput()->do_callback();
        for (int row = 0; row < page.table()->rows(); ++row) EXPECT_FALSE(page.table()->highlighted(row)) << row;
        EXPECT_EQ(std::string(page.countsBox()->label()).find("needs a percentage") != std::string::npos, *text != '\0')
            << page.countsBox()->label();
    }
}

// The text of the About sheet's "Made" line, which tells when the workbook was written.
std::string madeAt(const std::string& archive) {
    const std::map<std::string, std::string> cells = sheetCells(archive, "About");
    for (const auto& [reference, text] : cells)
        if (text == "Made" && reference[0] == 'A') return cells.at("B" + reference.substr(1));
    ADD_FAILURE() << "no Made line in " << archive;
    return "";
}

TEST_F(SummaryPageTest, SaveWritesTheWorkbookOfTheCliAndOpenHandsItToTheSystemsProgram) {
#ifdef _WIN32
    GTEST_SKIP() << "the workbook's parts are read with unzip, and Open starts the shell's program";
#else
    SummaryPage& page = openPage();
    showSummary("", "2026-12-02", "", "Absence, highest first");
    page.thresholdInput()->value("25");
    page.thresholdInput()->do_callback();
    // A name without an extension gets .xlsx.
    page.workbookInput()->value("page");
    click(page.saveButton());
    ASSERT_TRUE(dialogs().alerts.empty()) << dialogs().alerts[0];
    EXPECT_EQ(std::string(page.workbookInput()->value()), "page.xlsx");
    EXPECT_NE(window().statusText().find("page.xlsx was saved"), std::string::npos) << window().statusText();
    const ToolRun run = runTool({"summary", "--from", "2026-12-02", "--sort", "absence", "--absent-over", "25", "--xlsx", "cli.xlsx"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string parts = unzipped("cli.xlsx");
    EXPECT_EQ(unzipped("page.xlsx"), parts);
    for (std::size_t at = 0, end; at < parts.size(); at = end + 1) {
        end = parts.find('\n', at);
        if (end == std::string::npos) end = parts.size();
        const std::string part = parts.substr(at, end - at);
        if (part.empty() || part == "docProps/core.xml") continue;  // its creation time
        // unzip reads '[' as the start of a wildcard; "[[]" is the bracket itself.
        const std::string member = part[0] == '[' ? "[[]" + part.substr(1) : part;
        std::string cli = unzipped("cli.xlsx", member), shown = unzipped("page.xlsx", member);
        if (part == "xl/sharedStrings.xml") {
            cli.replace(cli.find(madeAt("cli.xlsx")), madeAt("cli.xlsx").size(), "made");
            shown.replace(shown.find(madeAt("page.xlsx")), madeAt("page.xlsx").size(), "made");
        }
        EXPECT_EQ(shown, cli) << part;
    }

    // Open saves again and gives the file to xdg-open, here one that notes what it was given.
    ASSERT_TRUE(std::filesystem::create_directory("bin"));
    ScratchFolder::put("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" >\"$(dirname \"$0\")/opened.tmp\"\n"
                                       "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
    std::filesystem::permissions("bin/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder_.path() + "/bin:" + path).c_str(), 1);
    std::filesystem::remove("page.xlsx");
    click(page.openButton());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ScratchFolder::exists("bin/opened") && std::chrono::steady_clock::now() < until) Fl::wait(0.05);
    EXPECT_EQ(ScratchFolder::read("bin/opened"), "page.xlsx");
    EXPECT_TRUE(ScratchFolder::exists("page.xlsx"));
    EXPECT_TRUE(dialogs().alerts.empty());

    // Without such a program the workbook is saved all the same, and the alert says where.
    setenv("PATH", (folder_.path() + "/nothing").c_str(), 1);
    std::filesystem::remove("page.xlsx");
    click(page.openButton());
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(ScratchFolder::exists("page.xlsx"));
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("No program to open .xlsx files was found"), std::string::npos) << dialogs().alerts[0];
    EXPECT_NE(dialogs().alerts[0].find("the workbook is saved as page.xlsx"), std::string::npos) << dialogs().alerts[0];
#endif
}

TEST_F(SummaryPageTest, SaveWorkbookAsksForTheFileAndAFolderThereIsRefused) {
    SummaryPage& page = openPage();
    // The chooser's file; a cancelled choice writes nothing.
    dialogs().chosenFile = "";
    click(page.saveAsButton());
    EXPECT_FALSE(ScratchFolder::exists("chosen.xlsx"));
    dialogs().chosenFile = folder_.path() + "/chosen.xlsx";
    click(page.saveAsButton());
    EXPECT_TRUE(ScratchFolder::exists("chosen.xlsx"));
    EXPECT_EQ(std::string(page.workbookInput()->value()), folder_.path() + "/chosen.xlsx");

    ASSERT_TRUE(std::filesystem::create_directory("taken.xlsx"));
    page.workbookInput()->value("taken.xlsx");
    click(page.saveButton());
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("The workbook could not be saved: taken.xlsx"), std::string::npos)
        << dialogs().alerts[0];
    EXPECT_TRUE(std::filesystem::is_directory("taken.xlsx"));
}

TEST_F(SummaryPageTest, ACancelledReadingLeavesTheTableAsItWas) {
    SummaryPage& page = openPage();
    const std::string before = shownTable();
    // A log of megabytes, read in parts: the cancel comes long before its last part.
    std::string log = ScratchFolder::read("AttendanceRecord.txt");
    std::string more;
    for (int i = 0; i < 250000; ++i) more += "S2,M1,2\r\n";
    ScratchFolder::put("AttendanceRecord.txt", more + log);
    // Show, then Cancel at once: the reading has only started.
    page.showButton()->do_callback();
    ASSERT_TRUE(window().work().busy());
    window().work().cancel();
    waitIdle();
    EXPECT_EQ(shownTable(), before);
    EXPECT_NE(window().statusText().find("cancelled; the table is as it was"), std::string::npos) << window().statusText();
    EXPECT_TRUE(dialogs().alerts.empty());
    // Read to its end, the table shows the new marks.
    click(page.showButton());
    EXPECT_NE(shownTable(), before);
    EXPECT_EQ(shownTable(), cliTable(runTool({"summary"})));
}

TEST_F(SummaryPageTest, AFailedReadingIsSaidAndKeepsTheTableOnlyOfTheSameFolder) {
    SummaryPage& page = openPage();
    const std::string before = shownTable();
    // A log that cannot be read: the failure names it, and the table of this folder stays.
    std::filesystem::rename("AttendanceRecord.txt", "log.txt");
    ASSERT_TRUE(std::filesystem::create_directory("AttendanceRecord.txt"));
    click(page.showButton());
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("The summary could not be read: AttendanceRecord.txt"), std::string::npos)
        << dialogs().alerts[0];
    EXPECT_NE(dialogs().alerts[0].find("the table is as it was"), std::string::npos) << dialogs().alerts[0];
    EXPECT_EQ(shownTable(), before);

    // Another class folder that fails the same way shows no table at all, rather than the last one's.
    ASSERT_TRUE(std::filesystem::create_directory("other"));
    ScratchFolder::put("other/studentList.txt", "Zoe Ash,Z1,1,A,M9\r\n");
    ASSERT_TRUE(std::filesystem::create_directory("other/AttendanceRecord.txt"));
    ASSERT_TRUE(window().openFolder("other"));
    waitIdle();
    ASSERT_EQ(dialogs().alerts.size(), 2u);
    EXPECT_NE(dialogs().alerts[1].find("press Show to read it again"), std::string::npos) << dialogs().alerts[1];
    EXPECT_TRUE(page.table()->summaryRows().empty());
}

TEST_F(SummaryPageTest, DaysThatAreNoDaysOrOutOfOrderAreSaidAndNothingIsRead) {
    SummaryPage& page = openPage();
    const std::string before = shownTable();
    ScratchFolder::put("AttendanceRecord.txt", "");
    const struct {
        const char *from, *to, *said;
    } cases[] = {
        {"2026-13-01", "", "From needs a day written YYYY-MM-DD"},
        {"", "1 Dec", "To needs a day written YYYY-MM-DD"},
        {"2026-12-09", "2026-12-08", "comes after the day in To"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        page.fromInput()->value(c.from);
        page.toInput()->value(c.to);
        click(page.showButton());
        EXPECT_NE(window().statusText().find(c.said), std::string::npos) << window().statusText();
        EXPECT_EQ(shownTable(), before);
    }
}

}  // namespace
