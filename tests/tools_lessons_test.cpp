// The "Lessons held" page of Attendance Tools, driven in-process: the table beside `attendance-cli
// lessons`, totals changed and saved as the CLI and a hand edit write them, and what is refused.
#include "tool_run.h"
#include "tools/lessons_page.h"
#include "tools_fixture.h"

#include <FL/Fl.H>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using tools_test::dialogs;

// Eleven roll calls of PR201 for lecture group 1 and ten for group 2, two of MA201 for lab A, one of
// XX9 (which has no total) for group 3.
std::string journal() {
    std::string lines;
    auto add = [&lines](const char* module, const char* group, int day) {
        const std::string started = "2026-11-" + std::to_string(10 + day) + "T09:00:00+01:00";
        lines += started + "," + module + "," + group + ",1,S1,1," + started.substr(0, 11) + "09:00:05+01:00\r\n";
    };
    for (int day = 0; day < 11; ++day) add("PR201", "1", day);
    for (int day = 0; day < 10; ++day) add("PR201", "2", day);
    for (int day = 0; day < 2; ++day) add("MA201", "A", day);
    add("XX9", "3", 0);
    return lines;
}

const std::string totals = "PR201,10,first term\r\nMA201,12\r\nEE2,32\r\n";

class LessonsPageTest : public tools_test::ToolsWindowTest {
protected:
    LessonsPage& openLessons(const std::vector<std::pair<std::string, std::string>>& files) {
        openWindow(files);
        auto* page = pageOf<LessonsPage>(window());
        EXPECT_NE(page, nullptr);
        showPage(page);
        return *page;
    }

    // Each row's cells, joined by " | ".
    static std::vector<std::string> tableRows(LessonsPage& page) {
        std::vector<std::string> rows;
        for (int row = 0; row < static_cast<int>(page.table()->lessonRows().size()); ++row) {
            std::string line;
            for (int column = 0; column < LessonsTable::columnCount; ++column)
                line += (column == 0 ? "" : " | ") + page.table()->cellText(row, column);
            rows.push_back(line);
        }
        return rows;
    }

    static int rowOf(LessonsPage& page, const std::string& module) {
        const auto& rows = page.table()->lessonRows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].lessons.module == module) return static_cast<int>(row);
        ADD_FAILURE() << "no row of " << module;
        return 0;
    }

    void clickWidget(Fl_Widget* widget) {
        gui::clickBox(&window(), widget->x(), widget->y(), widget->w(), widget->h());
        waitIdle();
    }

    // Clicks the module's row, as a lecturer does to choose it.
    void clickRow(LessonsPage& page, const std::string& module) {
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(page.table()->find_cell(Fl_Table::CONTEXT_CELL, rowOf(page, module), 0, x, y, w, h), 0);
        gui::clickBox(&window(), x, y, w, h);
    }

    // Chooses the module's row, presses Enter to reach its total, types text over it and presses Enter.
    void typeTotal(LessonsPage& page, const std::string& module, const std::string& text) {
        clickRow(page, module);
        gui::pressKey(&window(), FL_Enter);
        ASSERT_EQ(Fl::focus(), page.totalInput());
        gui::typeText(&window(), text);
        gui::pressKey(&window(), FL_Enter);
    }
};

TEST_F(LessonsPageTest, TheTableShowsWhatTheCliPrints) {
    LessonsPage& page = openLessons({{"modulesTotal.txt", "PR201,10\r\nMA201, 13\r\nEE2,32\r\nMA201,12\r\n"},
                                     {"RollCallJournal.txt", journal()}});
    const ToolRun run = runTool({"lessons"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The CLI's rows, their columns two or more blanks apart, beside the page's first four columns.
    std::vector<std::string> printed;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line) && line.find(". ") == std::string::npos && line.back() != '.')
        printed.push_back(std::regex_replace(line, std::regex(" {2,}"), " | "));
    std::vector<std::string> shown;
    for (const std::string& row : tableRows(page)) shown.push_back(row.substr(0, row.rfind(" | ")));
    EXPECT_EQ(shown, printed);
    EXPECT_EQ(shown, (std::vector<std::string>{"PR201 | 10 | 11 | 1: 11, 2: 10", "MA201 | 12 | 2 | A: 2",
                                               "EE2 | 32 | - | -", "XX9 | - | 1 | 3: 1"}));
    EXPECT_NE(window().statusText().find("3 modules have another total than the roll calls held"), std::string::npos)
        << window().statusText();
}

TEST_F(LessonsPageTest, ATotalTypedAndSavedIsWrittenInPlaceWithTheOldFileKept) {
    LessonsPage& page = openLessons({{"modulesTotal.txt", totals}, {"RollCallJournal.txt", journal()}});
    typeTotal(page, "MA201", "14");
    // The arrow keys move the choice: from EE2 down to XX9, whose total is typed.
    clickRow(page, "EE2");
    gui::pressKey(&window(), FL_Down);
    ASSERT_EQ(page.table()->currentRow(), rowOf(page, "XX9"));
    EXPECT_EQ(page.table()->selectedRows(), std::vector<int>{rowOf(page, "XX9")});
    gui::pressKey(&window(), FL_Enter);
    gui::typeText(&window(), "3");
    gui::pressKey(&window(), FL_Enter);
    EXPECT_EQ(page.unsavedChanges(),
              (std::vector<std::string>{"MA201: 12 \xE2\x86\x92 14", "XX9: none \xE2\x86\x92 3"}));
    EXPECT_EQ(page.table()->cellText(rowOf(page, "MA201"), LessonsTable::totalColumn), "14");
    EXPECT_NE(page.table()->cellText(rowOf(page, "MA201"), LessonsTable::noteColumn).find("not saved"),
              std::string::npos);
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), totals) << "nothing is written before Save";

    clickWidget(page.saveButton());
    // The total replaced where it stands, every other byte kept; the new module's line added, CR LF.
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), "PR201,10,first term\r\nMA201,14\r\nEE2,32\r\nXX9,3\r\n");
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt.bak"), totals);
    EXPECT_TRUE(dialogs().alerts.empty());
    EXPECT_NE(window().statusText().find("modulesTotal.txt written: MA201 12 \xE2\x86\x92 14, XX9 none \xE2\x86\x92 3 "
                                         "(a line added); the old one is kept as modulesTotal.txt.bak."),
              std::string::npos)
        << window().statusText();
    // Read again from the file: nothing left unsaved, and the other pages read the folder again.
    EXPECT_TRUE(page.unsavedChanges().empty());
    EXPECT_EQ(page.table()->cellText(rowOf(page, "MA201"), LessonsTable::totalColumn), "14");
    EXPECT_FALSE(page.saveButton()->active());
    EXPECT_TRUE(window().pages()[0]->stale());
    EXPECT_FALSE(page.stale());
}

TEST_F(LessonsPageTest, SetAllToRollCallsHeldSavesWhatLessonsWriteWrites) {
    // A byte-order mark, a note after a total, a module on two lines and one only in the journal.
    const std::string tricky = "\xEF\xBB\xBFPR201,10,note\r\nMA201,12\nEE2,32\r\nPR201,9\r\nlast line,4";
    namespace fs = std::filesystem;
    fs::create_directory("copy");
    ScratchFolder::put("copy/modulesTotal.txt", tricky);
    ScratchFolder::put("copy/RollCallJournal.txt", journal());
    const ToolRun run = runTool({"lessons", "--write"}, "copy");
    ASSERT_EQ(run.status, 0) << run.err;

    LessonsPage& page = openLessons({{"modulesTotal.txt", tricky}, {"RollCallJournal.txt", journal()}});
    typeTotal(page, "EE2", "30");  // a module without roll calls keeps its total, as --write keeps it
    typeTotal(page, "EE2", "32");
    EXPECT_TRUE(page.unsavedChanges().empty()) << "typing the total the file has is no change";
    typeTotal(page, "MA201", "40");  // undone by setting it to its roll calls
    clickWidget(page.allFromRollCallsButton());
    EXPECT_EQ(page.unsavedChanges(),
              (std::vector<std::string>{"PR201: 9 \xE2\x86\x92 11", "MA201: 12 \xE2\x86\x92 2",
                                        "XX9: none \xE2\x86\x92 1"}));
    clickWidget(page.saveButton());
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), ScratchFolder::read("copy/modulesTotal.txt"));
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt.bak"), ScratchFolder::read("copy/modulesTotal.txt.bak"));

    // One row alone: set to its roll calls; a module without roll calls is said and keeps its total.
    typeTotal(page, "PR201", "5");
    clickRow(page, "PR201");
    clickWidget(page.fromRollCallsButton());
    EXPECT_TRUE(page.unsavedChanges().empty());
    clickRow(page, "EE2");
    clickWidget(page.fromRollCallsButton());
    EXPECT_TRUE(page.unsavedChanges().empty());
    EXPECT_NE(window().statusText().find("No roll call is known of EE2"), std::string::npos) << window().statusText();
}

TEST_F(LessonsPageTest, ATotalThatIsNotAWholeNumberIsRefusedAndSaid) {
    LessonsPage& page = openLessons({{"modulesTotal.txt", totals}, {"RollCallJournal.txt", journal()}});
    typeTotal(page, "MA201", "1O");
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_EQ(dialogs().alerts[0], "\"1O\" is not a number of lessons: type a whole number from 0 to 99999, such as 12.");
    EXPECT_TRUE(page.unsavedChanges().empty());
    EXPECT_EQ(Fl::focus(), page.totalInput()) << "the lecturer stays where the total is typed";
    EXPECT_FALSE(page.saveButton()->active());
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), totals);
}

TEST_F(LessonsPageTest, TheProblemsOfModulesTotalAreShownAndKeptThroughASave) {
    const std::string faulty = "PR201,10\r\nBAD1,1x\r\nONLY\r\nPR201,11\r\nEE2,32\r\n";
    LessonsPage& page = openLessons({{"modulesTotal.txt", faulty}, {"RollCallJournal.txt", journal()}});
    std::vector<std::string> listed;
    for (int line = 1; line <= page.problemList()->size(); ++line) listed.push_back(page.problemList()->text(line));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].rfind("modulesTotal.txt:2: total '1x' of module 'BAD1' is not a whole number", 0), 0u)
        << listed[0];
    EXPECT_EQ(listed[1].rfind("modulesTotal.txt:3: module 'ONLY' has no total after it", 0), 0u) << listed[1];
    EXPECT_EQ(listed[2].rfind("modulesTotal.txt:4: module 'PR201' is also on line 1", 0), 0u) << listed[2];
    EXPECT_EQ(page.table()->cellText(rowOf(page, "PR201"), LessonsTable::totalColumn), "11") << "the last line wins";

    // Saving one total changes only its line: the faulty lines stay for the lecturer to see.
    typeTotal(page, "EE2", "30");
    clickWidget(page.saveButton());
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), "PR201,10\r\nBAD1,1x\r\nONLY\r\nPR201,11\r\nEE2,30\r\n");
    EXPECT_EQ(page.problemList()->size(), 3);
}

TEST_F(LessonsPageTest, ASaveThatFailsLeavesTheFileAndKeepsTheChanges) {
    const std::string longLine = "PR201,10," + std::string(120, 'n') + "\r\nMA201,12\r\n";
    LessonsPage& page = openLessons({{"modulesTotal.txt", longLine}, {"RollCallJournal.txt", journal()}});
    typeTotal(page, "PR201", "11");
    clickWidget(page.saveButton());
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("modulesTotal.txt was not saved: modulesTotal.txt:1: a line of more than 99"),
              std::string::npos)
        << dialogs().alerts[0];
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), longLine);
    EXPECT_FALSE(ScratchFolder::exists("modulesTotal.txt.bak"));
    EXPECT_EQ(page.unsavedChanges().size(), 1u);
}

TEST_F(LessonsPageTest, ATotalsFileThatCannotBeReadIsSaidAndNothingIsShown) {
    std::filesystem::create_directory("modulesTotal.txt");
    LessonsPage& page = openLessons({{"RollCallJournal.txt", journal()}});
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_EQ(dialogs().alerts[0].rfind("The lessons held cannot be read: modulesTotal.txt", 0), 0u)
        << dialogs().alerts[0];
    EXPECT_TRUE(page.table()->lessonRows().empty());
    EXPECT_FALSE(page.allFromRollCallsButton()->active());
    EXPECT_TRUE(page.stale()) << "read again when next shown";
}

TEST_F(LessonsPageTest, LeavingWithUnsavedTotalsAsksFirst) {
    LessonsPage& page = openLessons({{"modulesTotal.txt", totals}, {"RollCallJournal.txt", journal()}});
    ToolsPage* marks = window().pages()[4];
    // Nothing changed: no question.
    showPage(marks);
    EXPECT_TRUE(dialogs().questions.empty());
    EXPECT_EQ(window().shownPage(), marks);
    showPage(&page);

    typeTotal(page, "MA201", "14");
    dialogs().confirmAnswer = false;
    showPage(marks);
    EXPECT_EQ(window().shownPage(), &page);
    window().do_callback();  // closing the window, as its close button does
    EXPECT_TRUE(window().shown());
    std::filesystem::create_directory("other class");
    dialogs().chosenFolder = folder_.path() + "/other class";
    gui::clickBox(&window(), window().folderButton()->x(), window().folderButton()->y(), window().folderButton()->w(),
                  window().folderButton()->h());
    EXPECT_EQ(window().folderPath(), folder_.path());
    ASSERT_EQ(dialogs().questions.size(), 3u);
    EXPECT_EQ(dialogs().questionItems[1], (std::vector<std::string>{"MA201: 12 \xE2\x86\x92 14"}));
    EXPECT_EQ(page.unsavedChanges().size(), 1u);

    dialogs().confirmAnswer = true;
    showPage(marks);
    EXPECT_EQ(window().shownPage(), marks);
    EXPECT_TRUE(page.unsavedChanges().empty());
    EXPECT_EQ(ScratchFolder::read("modulesTotal.txt"), totals);
}

TEST_F(LessonsPageTest, ACancelledReadingShowsNothingAndReadsAgainWhenNextShown) {
    // A journal long enough for the reading to look at the Cancel before it ends: a roll call of
    // PR201 a second.
    std::string longJournal;
    char started[32];
    for (int second = 0; second < 100000; ++second) {
        std::snprintf(started, sizeof started, "2026-11-%02dT%02d:%02d:%02d+01:00", 10 + second / 86400,
                      second / 3600 % 24, second / 60 % 60, second % 60);
        longJournal += std::string(started) + ",PR201,1,1,S1,1," + started + "\r\n";
    }
    openWindow({{"modulesTotal.txt", totals}, {"RollCallJournal.txt", longJournal}});
    auto* page = pageOf<LessonsPage>(window());
    ASSERT_NE(page, nullptr);
    window().showPage(page);
    window().work().cancel();
    waitIdle();
    EXPECT_TRUE(page->table()->lessonRows().empty());
    EXPECT_NE(window().statusText().find("cancelled"), std::string::npos) << window().statusText();
    EXPECT_TRUE(page->stale());

    showPage(window().pages()[0]);
    showPage(page);
    ASSERT_EQ(page->table()->lessonRows().size(), 3u);
    EXPECT_EQ(page->table()->cellText(rowOf(*page, "PR201"), LessonsTable::rollCallsColumn), "100000");
}

}  // namespace
