/*
 * Shows the class folder's roster and the findings of its check in two tables, with the counts
 * above them and the chosen finding in full below. load clears the page and starts two background
 * works, the roster first and the check behind it; each fills a shared reading on the work's
 * thread, which its Done then shows on the window's thread. The flags rosterDone_, checkDone_ and
 * stopped_ record how far this has come, and showCounts words the summary from them, so they are
 * set before it is called. A generation number keeps the results of an earlier load off the page.
 */
#include "tools/class_page.h"

#include "rollcall/data_files.h"
#include "tools/class_reading.h"
#include "tools/text_table.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Flex.H>
#include <FL/fl_draw.H>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int gap = 6, buttonHeight = 28, headingHeight = 22;

// There is no default case, so a compiler that warns of unhandled enumerators points here when a
// Kind is added.
const char* kindText(CheckFinding::Kind kind) {
    switch (kind) {
    case CheckFinding::Kind::problem: return "Problem";
    case CheckFinding::Kind::warning: return "Warning";
    case CheckFinding::Kind::remark: return "Note";
    case CheckFinding::Kind::notShown: return "Not listed";
    }
    return "";
}

class ClassPage : public ToolsPage {
public:
    ClassPage(int x, int y, int w, int h, ToolsContext& context) : ToolsPage(x, y, w, h, "Class", context) {
        // Widgets made from here on go into the flex opened last, until its end(). The two tables
        // get no fixed height and so share what the fixed rows leave.
        auto* column = column_ = new Fl_Flex(x + gap, y + gap, w - 2 * gap, h - 2 * gap, Fl_Flex::COLUMN);
        column->gap(gap);
        counts_ = new Fl_Box(0, 0, 0, 0);
        counts_->box(FL_DOWN_BOX);
        counts_->color(FL_BACKGROUND2_COLOR);
        counts_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
        column->fixed(counts_, 48);

        auto* rosterHeading = new Fl_Box(0, 0, 0, 0, "Students of studentList.txt");
        rosterHeading->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        rosterHeading->labelfont(FL_HELVETICA_BOLD);
        column->fixed(rosterHeading, headingHeight);
        roster_ = new TextTable(0, 0, 0, 0, {"Name", "ID", "Groups", "Modules", "Photo"});
        roster_->color(FL_BACKGROUND2_COLOR);
        roster_->setColumnWidths({{21, 100}, {8, 70}, {19, 120}, {43, 120}, {9, 40}});
        roster_->onCopied = [this](std::size_t rows) {
            this->context().say("Copied " + counted(rows, "student", "students") + " to the clipboard.");
        };

        auto* checkRow = new Fl_Flex(0, 0, 0, 0, Fl_Flex::ROW);
        checkRow->gap(gap);
        auto* checkHeading = new Fl_Box(0, 0, 0, 0, "Problems and warnings in the class files");
        checkHeading->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
        checkHeading->labelfont(FL_HELVETICA_BOLD);
        copyButton_ = new Fl_Button(0, 0, 0, 0, "&Copy all");
        copyButton_->tooltip("Puts every problem and warning on the clipboard, as lines of text (Alt+C)");
        copyButton_->callback([](Fl_Widget*, void* page) { static_cast<ClassPage*>(page)->copyFindings(); }, this);
        checkRow->fixed(copyButton_, 90);
        againButton_ = new Fl_Button(0, 0, 0, 0, "Check &again");
        againButton_->shortcut(FL_F + 5);
        againButton_->tooltip("Reads the class folder again, after its files were changed outside this window (F5)");
        againButton_->callback([](Fl_Widget*, void* page) { static_cast<ClassPage*>(page)->load(); }, this);
        checkRow->fixed(againButton_, 110);
        // Closes the row, so that the widgets made next go into the column again.
        checkRow->end();
        column->fixed(checkRow, buttonHeight);

        findings_ = new TextTable(0, 0, 0, 0, {"Kind", "File", "Line", "Message"});
        findings_->color(FL_BACKGROUND2_COLOR);
        findings_->setColumnWidths({{9, 75}, {16, 110}, {6, 45}, {69, 200}});
        findings_->onSelect = [this](int row) { showDetail(row); };
        findings_->onCopied = [this](std::size_t rows) {
            this->context().say("Copied " + counted(rows, "line", "lines") + " of the check to the clipboard.");
        };
        detail_ = new Fl_Box(0, 0, 0, 0);
        detail_->box(FL_DOWN_BOX);
        detail_->color(FL_BACKGROUND2_COLOR);
        detail_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
        column->fixed(detail_, 48);
        column->end();
        resizable(column);
        end();
    }

    // Starts afresh even while an earlier load is under way: that one is not cancelled, its works
    // run first, and their Done return at the generation test. The Done hold a bare pointer to the
    // page, so the page must outlive the works or the works must be dropped before it.
    void load() override {
        const unsigned generation = ++generation_;
        roster_->setRows({});
        findings_->setRows({});
        findingLines_.clear();
        // Cleared before showCounts, which would otherwise word the summary from the readings of
        // the last load.
        rosterDone_ = checkDone_ = stopped_ = false;
        showDetail(-1);
        showCounts();
        // Held by both the job and its Done, so the reading lives until the later of them is gone.
        // The job alone writes it while it runs, and Done reads it after the thread was joined, so
        // it needs no lock.
        auto roster = std::make_shared<RosterReading>();
        context().work().start(
            "Reading the roster",
            [roster](WorkProgress& progress) {
                *roster = readRosterRows("", progress);
                return roster->status;
            },
            [this, roster, generation](const Status& outcome) {
                // A later load has cleared the page and waits for its own results; showing these
                // would mix the two.
                if (generation != generation_) return;
                if (!outcome.ok()) roster->status = outcome;  // a failure the reading did not catch itself
                // Cancelled here, the check queued behind is dropped with it.
                if (outcome.code() == os::cancelled)
                    stopped();
                else
                    showRoster(*roster);
            });
        auto check = std::make_shared<CheckReading>();
        context().work().start(
            "Checking the class folder",
            [check](WorkProgress& progress) {
                *check = readCheck("", progress);
                return check->status;
            },
            [this, check, generation](const Status& outcome) {
                if (generation != generation_) return;
                // An exception ends the job before it can fill the reading, so its failure is
                // known from the outcome alone.
                if (!outcome.ok()) check->status = outcome;
                if (outcome.code() == os::cancelled)
                    stopped();
                else
                    showCheck(*check);
            });
    }

    void resize(int x, int y, int w, int h) override {
        // The base class lays out the children first, since fitCounts measures the text at the
        // box's new width.
        ToolsPage::resize(x, y, w, h);
        fitCounts();
    }

private:
    // Makes the counts' box as tall as its wrapped lines at the page's width.
    void fitCounts() {
        int width = counts_->w() - 2 * Fl::box_dw(counts_->box()), height = 0;
        // Before the page has a usable width there is nothing to fit, and fl_measure would take a
        // width of 0 as "do not wrap".
        if (width <= 0) return;
        // fl_measure works with the current font, so the label's own must be set first.
        fl_font(counts_->labelfont(), counts_->labelsize());
        fl_measure(counts_->label(), width, height, 0);
        column_->fixed(counts_, height + Fl::box_dh(counts_->box()) + 4);
        // Applies the new height at once; the tables, which have no fixed height, take up the
        // difference.
        column_->layout();
        counts_->redraw();
    }

    // Reached from either work. The rows already shown stay, and so does rosterDone_, which lets
    // showCounts still give the students when only the check was stopped.
    void stopped() {
        stopped_ = true;
        showCounts();
    }

    void showRoster(const RosterReading& reading) {
        roster_->setRows({});
        std::vector<std::vector<std::string>> rows;
        rows.reserve(reading.students.size());
        for (const RosterRow& student : reading.students)
            rows.push_back({student.name, student.id, student.groups, student.modules, student.photo});
        roster_->setRows(std::move(rows));
        // Kept because showCounts needs the student counts again when the check ends, after this
        // reading is gone.
        rosterReading_ = reading;
        rosterDone_ = true;
        showCounts();
    }

    void showCheck(const CheckReading& reading) {
        std::vector<std::vector<std::string>> rows;
        // Filled in step with rows, so that index i of findingLines_ is the whole text of table
        // row i. Both are complete before setRows, so a selection finds its text ready.
        findingLines_.clear();
        for (const CheckFinding& finding : reading.findings) {
            // A finding without a line number, one of 0 or less, gets an empty cell.
            rows.push_back({kindText(finding.kind), finding.file, finding.line > 0 ? std::to_string(finding.line) : "",
                            finding.message});
            findingLines_.push_back(checkFindingLine(finding));
        }
        summaryLine_ = checkSummaryLine(reading.totals);
        findings_->setRows(std::move(rows));
        check_ = reading;
        checkDone_ = true;
        showCounts();
        if (!findingLines_.empty()) findings_->selectOnly(0);
    }

    // A row outside findingLines_, such as the -1 that load passes, shows the hint instead.
    void showDetail(int row) {
        const std::string text =
            row >= 0 && static_cast<std::size_t>(row) < findingLines_.size()
                ? findingLines_[static_cast<std::size_t>(row)]
                : std::string("Choose a line above to read it whole; Ctrl+C copies the chosen lines.");
        // copy_label makes the widget keep its own copy; label would keep a pointer into a string
        // that ends with this statement.
        detail_->copy_label(literalLabel(" " + text).c_str());
        detail_->redraw();
    }

    void copyFindings() {
        // Until a check is shown, findingLines_ is empty and summaryLine_ may still be that of an
        // earlier check, so nothing is copied.
        if (!checkDone_) {
            context().say("The check is still under way: copy when it has finished.");
            return;
        }
        std::string text;
        for (const std::string& line : findingLines_) text += line + "\n";
        text += summaryLine_ + "\n";
        // The size is in bytes, and the last argument, 1, chooses the clipboard rather than the
        // selection buffer.
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
        // The one added is the summary line: 4 findings are reported as 5 lines.
        context().say("Copied the check's " + counted(findingLines_.size() + 1, "line", "lines") +
                      " to the clipboard.");
    }

    // Words the summary for the page's present state. The order of the tests matters: stopped_
    // overrides the rest, and the counts are reached only with a roster that was found and read.
    // said stays empty while work is pending, so the window's message is then left as it is.
    void showCounts() {
        std::string first = "Class folder: " + context().folderPath();
        std::string second;
        std::string said;
        if (stopped_) {
            // Stopped during the check, the text begins with the number of students; stopped
            // during the roster, it has no count to give.
            if (rosterDone_) second = counted(rosterReading_.students.size(), "student", "students") + " \xC2\xB7 ";
            second += "reading was stopped: press \"Check again\" for the counts and the problems.";
            said = "Stopped reading the class folder; nothing was changed.";
        } else if (!rosterDone_) {
            second = "Reading the roster\xE2\x80\xA6";
        } else if (!rosterReading_.found) {
            second =
                "This folder has no studentList.txt, so it holds no class. Choose the class's folder with "
                "\"Class folder\xE2\x80\xA6\", or make the roster from the records system's CSV on the "
                "\"Import roster\" page.";
            said = "No studentList.txt in this folder: choose the class folder, or import the roster.";
        } else if (!rosterReading_.status.ok()) {
            second = "studentList.txt cannot be read: " + rosterReading_.status.text() + ".";
            said = second;
        } else {
            second = counted(rosterReading_.students.size(), "student", "students") + " (" +
                     withThousands(rosterReading_.withoutPhoto) + " without a photo)";
            if (!checkDone_) {
                second += " \xC2\xB7 counting the marks and checking the files\xE2\x80\xA6";
            } else {
                const CheckTotals& totals = check_.totals;
                second += " \xC2\xB7 " + counted(totals.modules, "module", "modules") + " \xC2\xB7 " +
                          counted(totals.records, "mark", "marks") + " \xC2\xB7 ";
                // The status goes first: a journal that exists but cannot be opened has
                // journalFound true and a failed status, and its roll calls are unknown, not 0.
                // The check's other totals are shown in each case.
                if (!check_.status.ok())
                    second += "roll calls unknown (" + check_.status.message() + ")";
                else if (!check_.journalFound)
                    second += "no journal of roll calls";
                else
                    second += counted(check_.rollCalls, "roll call", "roll calls");
                second += " \xC2\xB7 " + counted(totals.problems, "problem", "problems") + " \xC2\xB7 " +
                          counted(totals.warnings, "warning", "warnings");
                // Only problems decide the message: 0 problems and 5 warnings still say that no
                // problems were found, while the 5 stand in the counts.
                said = totals.problems == 0
                           ? "Checked the class folder: no problems found."
                           : "Checked the class folder: " + counted(totals.problems, "problem", "problems") +
                                 " found: see the list below.";
            }
        }
        counts_->copy_label(literalLabel(" " + first + "\n " + second).c_str());
        // After the new label, since the height depends on its text.
        fitCounts();
        if (!said.empty()) context().say(said);
    }

    // The widgets belong to their FLTK groups, which delete them; these pointers own nothing.
    Fl_Flex* column_ = nullptr;
    TextTable* roster_ = nullptr;
    TextTable* findings_ = nullptr;
    Fl_Box* counts_ = nullptr;
    Fl_Box* detail_ = nullptr;
    Fl_Button* copyButton_ = nullptr;
    Fl_Button* againButton_ = nullptr;
    // The number of the latest load. It is only compared for equality, so wrapping round does no
    // harm.
    unsigned generation_ = 0;
    bool rosterDone_ = false, checkDone_ = false, stopped_ = false;
    // Valid only while rosterDone_ is true; check_ and summaryLine_ depend on checkDone_ in the
    // same way.
    RosterReading rosterReading_;
    CheckReading check_;
    std::vector<std::string> findingLines_;
    std::string summaryLine_;
};

}  // namespace

// The caller gets a bare pointer; the FLTK group that holds the page deletes it.
ToolsPage* makeClassPage(int x, int y, int w, int h, ToolsContext& context) {
    return new ClassPage(x, y, w, h, context);
}
