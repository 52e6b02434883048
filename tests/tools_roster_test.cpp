// The Import roster page of Attendance Tools, driven in-process, against attendance-cli import-roster.
#include "tools_fixture.h"

#include "platform/os_files.h"
#include "tool_run.h"
#include "tools/roster_page.h"

#include <FL/Fl_Window.H>

namespace {

using tools_test::dialogs;
using tools_test::ToolsWindowTest;

// A records export with a byte-order mark, semicolons, a quoted "Surname, First", two rows of one
// student and group values that the rules read.
const std::string export1 =
    "\xEF\xBB\xBF"
    "Student ID;Full Name;Lecture;Lab Group;Strand;Module\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;MA201\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;PR201\r\n"
    "S2;\"Ahern; Brendan\";2;b;Computer;MA201 PR202\r\n";

// Options and header names in pairs, written out for the command line while the page has to guess
// the same columns from the headers. If the headers of export1 change, these must change with
// them.
const std::vector<std::string> export1Columns = {"--id",  "Student ID", "--name",   "Full Name", "--lecture",
                                                 "Lecture", "--lab",   "Lab Group", "--strand", "Strand",
                                                 "--module", "Module"};

// The page's preview lines have no line ends, while the roster file ends every line, the last
// included, with CR LF. This makes the two comparable byte for byte.
std::string withLineBreaks(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

class RosterPageTest : public ToolsWindowTest {
protected:
    // A failed ASSERT returns from its function without a value, which a function returning a
    // reference does not allow, so the check here is an EXPECT.
    RosterPage& openPage(const std::vector<std::pair<std::string, std::string>>& files) {
        ToolsWindow& tools = openWindow(files);
        auto* page = pageOf<RosterPage>(tools);
        EXPECT_NE(page, nullptr);
        showPage(page);
        return *page;
    }

    // Chooses csv with the page's Choose… button, as the lecturer does, and waits for it to be read.
    void chooseCsv(RosterPage& page, const std::string& csv) {
        // The answer has to be in place before the click, because the choice of file is made
        // during the press.
        dialogs().chosenFile = csv;
        press(page.chooseButton());
    }

    // Goes through the window as a real click does, and not through the button's callback. FLTK
    // gives no clicks to an inactive widget, so pressing a disabled button does nothing, which the
    // test of the problems relies on.
    void press(Fl_Widget* button) {
        gui::clickBox(&window(), button->x(), button->y(), button->w(), button->h());
        waitIdle();
    }

    // Picks the header name title (or "(none)") in a field's dropdown, as a click on it does.
    void pick(RosterPage& page, RosterPage::Field field, const char* title) {
        // find_index gives -1 for a title that is not in the dropdown. The ASSERT then leaves this
        // helper only, and the calling test goes on. In FLTK, setting value does not run the
        // callback, so it is called by hand for the page to take up the choice.
        Fl_Choice* choice = page.fieldChoice(field);
        const int index = choice->find_index(title);
        ASSERT_GE(index, 0) << title;
        choice->value(index);
        choice->do_callback();
        waitIdle();
    }

    // The problems as attendance-cli prints them: "CSV:LINE: message".
    static std::vector<std::string> problemLines(RosterPage& page, const std::string& csv) {
        std::vector<std::string> lines;
        for (const std::vector<std::string>& row : page.problemsTable()->tableRows())
            lines.push_back(csv + ":" + row[0] + ": " + row[1]);
        return lines;
    }
};

TEST_F(RosterPageTest, GuessedColumnsPreviewAndWriteWhatTheCliWritesForTheSameCsv) {
    RosterPage& page = openPage({{"export.csv", export1}});
    chooseCsv(page, "export.csv");
    EXPECT_STREQ(page.csvInput()->value(), "export.csv");
    EXPECT_STREQ(page.fieldChoice(RosterPage::id)->text(), "Student ID");
    EXPECT_STREQ(page.fieldChoice(RosterPage::name)->text(), "Full Name");
    EXPECT_STREQ(page.fieldChoice(RosterPage::first)->text(), "(none)");
    EXPECT_STREQ(page.fieldChoice(RosterPage::lab)->text(), "Lab Group");
    EXPECT_STREQ(page.fieldChoice(RosterPage::strand)->text(), "Strand");
    // The six items are the columns of export1 in order, and Fl_Check_Browser counts from 1, so
    // item 6 is Module.
    ASSERT_EQ(page.modulesBrowser()->nitems(), 6);
    EXPECT_EQ(page.modulesBrowser()->checked(6), 1) << "the Module column is a module column";
    EXPECT_EQ(page.modulesBrowser()->nchecked(), 1);
    EXPECT_TRUE(page.problemsTable()->tableRows().empty());
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt")) << "nothing is written before the button";

    // The command line writes into a folder of its own, so that studentList.txt in the page's
    // folder can only come from the page's button.
    ASSERT_TRUE(os::makeFolder("cli").ok());
    std::vector<std::string> args = {"import-roster", "export.csv", "cli", "--write"};
    args.insert(args.end(), export1Columns.begin(), export1Columns.end());
    ToolRun cli = runTool(args);
    ASSERT_EQ(cli.status, 0) << cli.out << cli.err;
    const std::string cliRoster = ScratchFolder::read("cli/studentList.txt");
    EXPECT_EQ(withLineBreaks(page.previewLines()), cliRoster);
    // The table shows each line's fields, the modules together and the strand apart.
    ASSERT_EQ(page.previewTable()->tableRows().size(), 2u);
    EXPECT_EQ(page.previewTable()->tableRows()[1],
              (std::vector<std::string>{"Ahern; Brendan", "S2", "2", "B", "MA201 PR202", "CP"}));

    ASSERT_TRUE(page.writeButton()->active());
    const ToolsPage* classPage = window().pages()[0];
    // Checked before the write so that the stale page afterwards is the doing of the write and not
    // left over from opening the window.
    ASSERT_FALSE(classPage->stale());
    press(page.writeButton());
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), cliRoster);
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt.bak"));
    EXPECT_TRUE(dialogs().questions.empty()) << "no roster to replace, nothing to ask";
    EXPECT_TRUE(dialogs().alerts.empty());
    EXPECT_NE(window().statusText().find("Wrote studentList.txt: 2 students"), std::string::npos)
        << window().statusText();
    EXPECT_TRUE(classPage->stale()) << "the other pages read the new roster when next shown";
}

TEST_F(RosterPageTest, ChangingTheColumnsChangesThePreview) {
    // The name is there both whole and in two parts, and the parts differ from it: "Lynch-Ahern"
    // in the preview tells that the two columns were used, "Lynch" that the whole name was.
    const std::string csv = "ID,Name,Given Name,Family Name,Lecture,Lab,Module,Elective Module\n"
                            "S1,Aoife Lynch,Aoife,Lynch-Ahern,1,A,MA201,EL301\n";
    RosterPage& page = openPage({{"export.csv", csv}});
    chooseCsv(page, "export.csv");
    // Given and family name win over the whole name; both module columns are guessed.
    EXPECT_STREQ(page.fieldChoice(RosterPage::name)->text(), "(none)");
    EXPECT_EQ(page.previewLines(), std::vector<std::string>{"Aoife Lynch-Ahern,S1,1,A,MA201,EL301"});

    pick(page, RosterPage::name, "Name");
    EXPECT_STREQ(page.fieldChoice(RosterPage::first)->text(), "(none)") << "the name is whole or in two columns";
    EXPECT_STREQ(page.fieldChoice(RosterPage::last)->text(), "(none)");
    EXPECT_EQ(page.previewLines(), std::vector<std::string>{"Aoife Lynch,S1,1,A,MA201,EL301"});

    // Item 8 is Elective Module, the last of the eight columns. As with the dropdowns, changing
    // the tick in code does not run the callback.
    page.modulesBrowser()->checked(8, 0);
    page.modulesBrowser()->do_callback();
    EXPECT_EQ(page.previewLines(), std::vector<std::string>{"Aoife Lynch,S1,1,A,MA201"});

    // The lab is a column the roster cannot do without. Taking it away gives a single problem
    // about the choice of columns, in place of one for each row, and leaves no preview that could
    // be written.
    pick(page, RosterPage::lab, "(none)");
    EXPECT_TRUE(page.previewLines().empty());
    ASSERT_EQ(page.problemsTable()->tableRows().size(), 1u);
    EXPECT_NE(page.problemsTable()->tableRows()[0][1].find("choose the columns"), std::string::npos);
    EXPECT_FALSE(page.writeButton()->active());

    // A column that gives every row a problem, and the preview is again what the CLI prints.
    pick(page, RosterPage::lab, "Module");
    // The options repeat the page's present state: the whole name, the lab taken from Module, and
    // Elective Module left out because it was unticked above.
    ToolRun cli = runTool({"import-roster", "export.csv", "--id", "ID", "--name", "Name", "--lecture", "Lecture",
                           "--lab", "Module", "--module", "Module"});
    EXPECT_EQ(cli.status, 1);
    // The file has one row and so one problem, which is the first line of the output. What the
    // command line prints after it is not part of the comparison.
    EXPECT_EQ(problemLines(page, "export.csv"), (std::vector<std::string>{
                                                    cli.out.substr(0, cli.out.find('\n'))}));
    EXPECT_FALSE(page.writeButton()->active());
}

TEST_F(RosterPageTest, ProblemsAreShownAsTheCliPrintsThemAndNothingIsWritten) {
    const std::string csv = "ID,Name,Lecture,Lab,Module\n"
                            "S1,Aoife Lynch,1,A,MA201\n"
                            "=1+2,Bad Id,1,A,MA201\n"
                            "S3,Cy Dunn,Tutorial 7,A,MA201\n"
                            "S4,,2,B,MA201\n"
                            "S1,Aoife Lynch-Ahern,1,A,PR201\n";
    // The folder's roster gives S9 another name: the import may not take the ID's marks to a new name.
    const std::string roster = "Old Name,S9,1,A,MA201\r\n";
    RosterPage& page = openPage({{"export.csv", csv + "S9,New Name,1,A,MA201\n"}, {"studentList.txt", roster}});
    chooseCsv(page, "export.csv");
    // Both --write and --replace are given, so it is the problems alone that keep the command line
    // from writing. It runs in the page's folder and meets the same roster there; the check of
    // studentList.txt further down therefore covers both programs.
    ToolRun cli = runTool({"import-roster", "export.csv", "--id", "ID", "--name", "Name", "--lecture", "Lecture",
                           "--lab", "Lab", "--module", "Module", "--write", "--replace"});
    ASSERT_EQ(cli.status, 1) << cli.err;
    std::vector<std::string> cliProblems;
    // Walks the output line by line and keeps those that begin with the 11 characters
    // "export.csv:", which leaves out the summary. Text after the last line feed would be dropped.
    for (std::size_t start = 0, end; (end = cli.out.find('\n', start)) != std::string::npos; start = end + 1)
        if (cli.out.compare(start, 11, "export.csv:") == 0) cliProblems.push_back(cli.out.substr(start, end - start));
    ASSERT_EQ(cliProblems.size(), 5u) << cli.out;
    EXPECT_EQ(problemLines(page, "export.csv"), cliProblems);
    EXPECT_FALSE(page.writeButton()->active());
    // The button is inactive, so this click must change nothing; the checks of the two files below
    // depend on it having been tried.
    press(page.writeButton());
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), roster);
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt.bak"));
    EXPECT_NE(window().statusText().find("5 problems in export.csv"), std::string::npos) << window().statusText();

    // A code given for the group value the rules miss puts that row right.
    page.groupInput()->value("Tutorial 7=3; Lab Z=Q");
    page.groupInput()->do_callback();
    waitIdle();
    // Fetched only after the wait, when the CSV has been gone through again with the new codes.
    const auto& rows = page.problemsTable()->tableRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0][1].find("\"Lab Z=Q\" is not VALUE=CODE"), std::string::npos) << rows[0][1];
    for (const std::vector<std::string>& row : rows) EXPECT_EQ(row[1].find("Tutorial 7"), std::string::npos) << row[1];
}

TEST_F(RosterPageTest, AnExistingRosterIsReplacedOnlyAfterTheConfirmationAndKeptAsBak) {
    const std::string old = "Old Student,S0,1,A,MA201\r\n";
    // The old roster has one line and the export gives two students, so the two counts in the
    // question cannot be mistaken for each other.
    RosterPage& page = openPage({{"export.csv", export1}, {"studentList.txt", old}});
    chooseCsv(page, "export.csv");
    ASSERT_TRUE(page.writeButton()->active());

    dialogs().confirmAnswer = false;
    press(page.writeButton());
    ASSERT_EQ(dialogs().questions.size(), 1u);
    EXPECT_NE(dialogs().questions[0].find("studentList.txt already holds a roster"), std::string::npos);
    std::string items;
    // The items are joined into one text so that the checks do not depend on which item says what.
    for (const std::string& item : dialogs().questionItems[0]) items += item + "\n";
    EXPECT_NE(items.find("1 line, kept as studentList.txt.bak"), std::string::npos) << items;
    EXPECT_NE(items.find("2 students from export.csv"), std::string::npos) << items;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), old);
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt.bak"));
    EXPECT_NE(window().statusText().find("Nothing written"), std::string::npos) << window().statusText();

    dialogs().confirmAnswer = true;
    press(page.writeButton());
    // The questions of both presses are kept, so the second press asked again: the earlier refusal
    // is not remembered, and neither is it taken as an answer.
    EXPECT_EQ(dialogs().questions.size(), 2u);
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), withLineBreaks(page.previewLines()));
    EXPECT_EQ(ScratchFolder::read("studentList.txt.bak"), old);
    EXPECT_NE(window().statusText().find("(old one: studentList.txt.bak)"), std::string::npos)
        << window().statusText();
}

// An empty studentList.txt holds nothing to lose, so it is treated like a missing one: no question
// and no .bak, though the file exists.
TEST_F(RosterPageTest, AnEmptyRosterIsReplacedWithoutAsking) {
    RosterPage& page = openPage({{"export.csv", export1}, {"studentList.txt", ""}});
    chooseCsv(page, "export.csv");
    press(page.writeButton());
    EXPECT_TRUE(dialogs().questions.empty());
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), withLineBreaks(page.previewLines()));
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt.bak"));
}

struct UnusableCsvCase {
    const char* name;
    // nullptr and "" are different cases: the first leaves the file out and expects an alert, the
    // second makes a file of no bytes and expects a problem in the table.
    const char* bytes;  // nullptr: no such file
    const char* problem;  // the problem shown, or nullptr when an alert tells it
    const char* said;     // in the status line
};

TEST_F(RosterPageTest, ACsvThatCannotBeReadOrHasNoRowsGivesNoRoster) {
    // The problem texts are only parts of the messages. header.csv has neither a problem nor an
    // alert, so the status line is the one place that tells why there is no roster.
    const UnusableCsvCase cases[] = {
        {"missing.csv", nullptr, nullptr, "missing.csv cannot be opened"},
        {"empty.csv", "", "no header row", "gives no roster"},
        {"header.csv", "ID,Name,Lecture,Lab,Module\r\n", nullptr, "no rows below it"},
        {"open-quote.csv", "ID,Name,Lecture,Lab,Module\nS1,\"Aoife,1,A,M1\n", "quoted field in this row is not closed",
         "gives no roster"},
    };
    // The four cases share one page, so each also shows that the problems of the case before it do
    // not stay in the table.
    RosterPage& page = openPage({});
    for (const UnusableCsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes) ScratchFolder::put(c.name, c.bytes);
        dialogs().alerts.clear();
        // The name is typed and read with the Read button here, the other way in besides the file
        // dialog that chooseCsv uses.
        page.csvInput()->value(c.name);
        press(page.readButton());
        EXPECT_TRUE(page.previewLines().empty());
        EXPECT_FALSE(page.writeButton()->active());
        EXPECT_NE(window().statusText().find(c.said), std::string::npos) << window().statusText();
        const auto& problems = page.problemsTable()->tableRows();
        if (c.problem) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0][1].find(c.problem), std::string::npos) << problems[0][1];
        } else {
            EXPECT_TRUE(problems.empty());
        }
        EXPECT_EQ(dialogs().alerts.size(), c.bytes ? 0u : 1u);
        // The EXPECT above does not stop the test when the alert is missing, so the list is
        // checked again before its first element is used.
        if (!c.bytes && !dialogs().alerts.empty()) {
            EXPECT_NE(dialogs().alerts[0].find(c.name), std::string::npos) << dialogs().alerts[0];
        }
    }
    // The quote left open is said with the line where it starts.
    EXPECT_EQ(page.problemsTable()->tableRows()[0][0], "2");
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));
}

}  // namespace
