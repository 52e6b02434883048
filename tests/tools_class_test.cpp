#include "bitmap_file.h"
#include "tool_run.h"
#include "tools_fixture.h"

#include "tools/text_table.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Multiline_Input.H>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tools_test::dialogs;
using tools_test::ToolsWindowTest;

// Every widget of type W inside group, in the order they are drawn.
template <typename W>
void collect(Fl_Group* group, std::vector<W*>& found) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (auto* widget = dynamic_cast<W*>(child)) found.push_back(widget);
        if (auto* inner = child->as_group(); inner != nullptr && dynamic_cast<W*>(child) == nullptr)
            collect(inner, found);
    }
}

// The Class page's widgets, found as a lecturer sees them.
struct ClassView {
    TextTable* roster = nullptr;
    TextTable* findings = nullptr;
    Fl_Box* counts = nullptr;  // the folder and its counts
    Fl_Box* detail = nullptr;  // the chosen problem, whole
    Fl_Button* copyAll = nullptr;
    Fl_Button* checkAgain = nullptr;

    explicit ClassView(ToolsPage* page) {
        std::vector<TextTable*> tables;
        collect(page, tables);
        if (tables.size() == 2) {
            roster = tables[0];
            findings = tables[1];
        }
        std::vector<Fl_Box*> boxes;
        collect(page, boxes);
        for (Fl_Box* box : boxes) {
            if (box->box() != FL_DOWN_BOX) continue;
            (counts == nullptr ? counts : detail) = box;
        }
        std::vector<Fl_Button*> buttons;
        collect(page, buttons);
        for (Fl_Button* button : buttons) {
            if (std::string(button->label()) == "&Copy all") copyAll = button;
            if (std::string(button->label()) == "Check &again") checkAgain = button;
        }
    }

    std::string countsText() const { return counts->label(); }

    // The findings as attendance-cli check prints them, from the table's cells.
    std::vector<std::string> findingLines() const {
        std::vector<std::string> lines;
        for (const std::vector<std::string>& row : findings->tableRows()) {
            std::string line = row[1];
            if (!row[2].empty()) line += ":" + row[2];
            line += ": ";
            if (row[0] == "Warning") line += "warning: ";
            lines.push_back(line + row[3]);
        }
        return lines;
    }
};

void press(Fl_Window* window, Fl_Button* button) {
    gui::clickBox(window, button->x(), button->y(), button->w(), button->h());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What the clipboard holds, pasted into an input of the test's own.
std::string clipboardText() {
    Fl_Multiline_Input input(0, 0, 10, 10);
    Fl::paste(input, 1);
    gui::settle();
    return input.value();
}

// A class of three students: one with a photo, one whose photo cannot be shown, one without; a mark of
// an ID that no roster line has; three roll calls in the journal, which misses that mark.
const std::vector<std::pair<std::string, std::string>> smallClass = {
    {"studentList.txt",
     "Ann Byrne,S1,1,A,PR201,PR202,E\r\n"
     "Bob Cole,S2,2,B,PR201,CP\r\n"
     "\r\n"
     "Cara Doyle,S3,1,C,PR202\r\n"},
    {"modulesTotal.txt", "PR201,10\r\nPR202,8\r\n"},
    {"S1.bmp", bitmap::file({})},
    {"S2.bmp", "not a bitmap"},
    {"AttendanceRecord.txt", "S1,PR201,1\r\nS2,PR201,2\r\nS1,PR202,1\r\nS3,PR202,3\r\nS9,PR201,1\r\n"},
    {"RollCallJournal.txt",
     "2026-12-14T09:00:00+00:00,PR201,1,1,S1,1,2026-12-14T09:00:05+00:00\r\n"
     "2026-12-14T10:00:00+00:00,PR201,2,1,S2,2,2026-12-14T10:00:05+00:00\r\n"
     "2026-12-15T09:00:00+00:00,PR202,1,1,S1,1,2026-12-15T09:00:05+00:00\r\n"
     "2026-12-15T09:00:00+00:00,PR202,1,2,S3,3,2026-12-15T09:00:09+00:00\r\n"},
};

TEST_F(ToolsWindowTest, ClassPageShowsTheCountsAndEachStudentWithGroupsModulesAndPhoto) {
    ToolsWindow& tools = openWindow(smallClass);
    ClassView view(tools.pages().front());
    ASSERT_NE(view.roster, nullptr);
    ASSERT_NE(view.counts, nullptr);
    const std::string counts = view.countsText();
    EXPECT_NE(counts.find(folder_.path()), std::string::npos) << counts;
    for (const char* count :
         {"3 students (2 without a photo)", "2 modules", "5 marks", "3 roll calls", "3 problems", "1 warning"})
        EXPECT_NE(counts.find(count), std::string::npos) << count << " in: " << counts;
    const std::vector<std::vector<std::string>> expected = {
        {"Ann Byrne", "S1", "lecture 1, lab A, Elec.", "PR201 PR202", "yes"},
        {"Bob Cole", "S2", "lecture 2, lab B, Comp.", "PR201", "cannot be shown"},
        {"Cara Doyle", "S3", "lecture 1, lab C", "PR202", "no"},
    };
    EXPECT_EQ(view.roster->tableRows(), expected);
    EXPECT_EQ(view.roster->rows(), 3);
    EXPECT_TRUE(dialogs().alerts.empty());
}

TEST_F(ToolsWindowTest, ClassPageListsWhatTheCheckOfAttendanceCliPrints) {
    // Problems of every file, warnings of the journal, and more of one kind than the check shows.
    std::vector<std::pair<std::string, std::string>> files = smallClass;
    files[0].second +=
        "Dan Egan,S4,,A,PR201\r\nEve Fox,S1,3,D,PR201,PR201\r\nGus Hale,S@7,9,X,ZZ9\r\nHal Ives,S8,4,D,PR202\r\n";
    files[1].second += "PR201,x\r\n";
    files[4].second += "S1,PR201,7\r\nS2,PR999,1\r\n,PR201,1\r\n";
    ToolsWindow& tools = openWindow(files);
    ClassView view(tools.pages().front());
    ASSERT_NE(view.findings, nullptr);
    const ToolRun cli = runTool({"check"});
    std::vector<std::string> printed = linesOf(cli.out);
    ASSERT_GE(printed.size(), 2u) << cli.out << cli.err;
    printed.pop_back();  // the summary line, which the counts above the roster say
    EXPECT_EQ(view.findingLines(), printed);
    EXPECT_NE(cli.out.find("warning: "), std::string::npos) << "the fixture lacks a warning";
    EXPECT_NE(cli.out.find("(not shown)"), std::string::npos) << "the fixture lacks a kind past the first few";

    // "Copy all" puts the check's whole output on the clipboard.
    press(&tools, view.copyAll);
    EXPECT_EQ(clipboardText(), cli.out);
    EXPECT_NE(tools.statusText().find("Copied"), std::string::npos) << tools.statusText();

    // The first finding is chosen and shown whole; Down moves to the next, and Ctrl+C copies the chosen rows.
    EXPECT_EQ(std::string(view.detail->label()), " " + printed[0]);
    Fl::focus(view.findings);
    gui::pressKey(&tools, FL_Down);
    EXPECT_EQ(std::string(view.detail->label()), " " + printed[1]);
    gui::pressKey(&tools, 'c', "c", FL_CTRL);
    const std::vector<std::string>& second = view.findings->tableRows()[1];
    EXPECT_EQ(clipboardText(), second[0] + "\t" + second[1] + "\t" + second[2] + "\t" + second[3] + "\n");
}

TEST_F(ToolsWindowTest, ClassPageOnAFolderWithoutFilesSaysWhatToDoNext) {
    ToolsWindow& tools = openWindow();
    ClassView view(tools.pages().front());
    const std::string counts = view.countsText();
    EXPECT_NE(counts.find("no studentList.txt"), std::string::npos) << counts;
    EXPECT_NE(counts.find("Class folder"), std::string::npos) << "it names the chooser of the folder: " << counts;
    EXPECT_NE(counts.find("Import roster"), std::string::npos) << "it names the page that makes a roster: " << counts;
    EXPECT_NE(tools.statusText().find("studentList.txt"), std::string::npos) << tools.statusText();
    EXPECT_EQ(view.roster->rows(), 0);
    std::vector<std::string> printed = linesOf(runTool({"check"}).out);
    ASSERT_FALSE(printed.empty());
    printed.pop_back();
    EXPECT_EQ(view.findingLines(), printed);
    EXPECT_TRUE(dialogs().alerts.empty()) << "a folder without files is no failure";
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << "reading the folder makes no file";
}

TEST_F(ToolsWindowTest, ClassPageReadsALargeLogInTheBackgroundAndStopsOnCancel) {
    // 1,200,000 marks: the roster is shown while the log is still being read, and Cancel stops the reading.
    std::string log;
    log.reserve(1200000 * 12);
    for (int i = 0; i < 400000; ++i) log += "S1,PR201,1\r\nS2,PR201,2\r\nS3,PR202,3\r\n";
    std::vector<std::pair<std::string, std::string>> files = smallClass;
    files[4].second = log;
    for (const auto& [name, bytes] : files) ScratchFolder::put(name, bytes);
    ToolsWindow& tools = openWindow();
    ClassView view(tools.pages().front());
    ASSERT_EQ(view.roster->rows(), 3);

    tools.showPage(tools.pages().front());  // shown already: nothing is read again
    EXPECT_FALSE(tools.work().busy());
    press(&tools, view.checkAgain);
    // The window's loop runs while the work does: the roster comes first, the counts of the marks after.
    while (view.roster->rows() == 0 && tools.work().busy()) Fl::wait(0.01);
    EXPECT_EQ(view.roster->rows(), 3);
    ASSERT_TRUE(tools.work().busy()) << "the log was read before the roster was shown";
    EXPECT_NE(view.countsText().find("checking the files"), std::string::npos) << view.countsText();
    tools.work().cancel();
    waitIdle();
    EXPECT_NE(view.countsText().find("stopped"), std::string::npos) << view.countsText();
    EXPECT_NE(tools.statusText().find("nothing was changed"), std::string::npos) << tools.statusText();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), log);

    press(&tools, view.checkAgain);
    waitIdle();
    EXPECT_NE(view.countsText().find("1,200,000 marks"), std::string::npos) << view.countsText();
}

}  // namespace
