/*
 * Reads the class folder into a FolderSummary, shows it as rows of students' modules or as roll
 * calls, and saves it as a workbook. load checks the fields and starts the reading; its result
 * goes through showSummary to showRows and showHighlight. A new sort order enters at showRows and
 * a new threshold at showHighlight, so neither reads a file. readModule_ and summaryFolder_ tell
 * what the summary on show was read with, which the module choice and the context may no longer
 * match.
 */
#include "tools/summary_page.h"

#include "check/class_check.h"
#include "platform/os_programs.h"
#include "reports/summary_workbook.h"
#include "reports/workbook_file.h"
#include "rollcall/correction_record.h"
#include "rollcall/journal.h"
#include "tools/label_text.h"
#include "tools/workbook_name.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl_Group.H>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int margin = 8, gap = 8, rowHeight = 28;

// The sort orders in the order of the sort choice's entries.
const SummarySort sortOrders[] = {SummarySort::roster, SummarySort::absence, SummarySort::name, SummarySort::id};

// A threshold as the lecturer wrote it, without trailing zeros: "20", "12.5".
std::string percentText(double value) {
    // %g keeps six significant digits, so 33.3333333 is shown as "33.3333".
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A small group for one row of controls: what comes after its last control takes the room it grows by.
Fl_Group* beginRow(int x, int y, int w) {
    // The group stays current until endRow, and the controls made in between become its children.
    return new Fl_Group(x, y, w, rowHeight);
}

// Lets the row's extra width go to grows while the controls before it keep theirs. Each beginRow
// needs its endRow before the next row starts, or that row would be nested in this one.
void endRow(Fl_Group* row, Fl_Widget* grows) {
    row->resizable(grows);
    row->end();
}

}  // namespace

SummaryPage::SummaryPage(int x, int y, int w, int h, ToolsContext& context)
    : ToolsPage(x, y, w, h, "Summary", context) {
    const int left = x + margin, width = w - 2 * margin;
    int top = y + margin;

    Fl_Group* first = beginRow(left, top, width);
    int at = left + 60;
    moduleChoice_ = new Fl_Choice(at, top, 170, rowHeight, "Module");
    moduleChoice_->tooltip("Only the rows of one module");
    moduleChoice_->callback(readAgain, this);
    // FLTK draws the label of an input or choice to the left of its box, so the 45 pixels after
    // the gap are room for "From". The other additions beside gap serve their labels likewise.
    at += 170 + gap + 45;
    fromInput_ = new Fl_Input(at, top, 110, rowHeight, "From");
    fromInput_->tooltip("The first day of the roll calls counted, YYYY-MM-DD; empty for no limit");
    fromInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    fromInput_->callback(readAgain, this);
    at += 110 + gap + 30;
    toInput_ = new Fl_Input(at, top, 110, rowHeight, "To");
    toInput_->tooltip("The last day of the roll calls counted, YYYY-MM-DD; empty for no limit");
    toInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    toInput_->callback(readAgain, this);
    at += 110 + gap;
    showButton_ = new Fl_Button(at, top, 90, rowHeight, "Show");
    showButton_->tooltip("Read the class folder again with this module and these days");
    showButton_->callback(readAgain, this);
    at += 90;
    // An empty box at the end of the row takes the spare width, so the fields and the button do
    // not stretch.
    endRow(first, new Fl_Box(at, top, left + width - at, rowHeight));

    top += rowHeight + gap;
    Fl_Group* second = beginRow(left, top, width);
    at = left + 115;
    thresholdInput_ = new Fl_Input(at, top, 60, rowHeight, "Absent over %");
    thresholdInput_->tooltip("Highlight the rows whose absence percentage is over this; empty for none");
    // Every key counts here, since a new threshold only recolours and recounts the rows already
    // read.
    thresholdInput_->when(FL_WHEN_CHANGED);
    thresholdInput_->callback(thresholdChanged, this);
    at += 60 + gap + 60;
    sortChoice_ = new Fl_Choice(at, top, 190, rowHeight, "Sort by");
    // The entries must stay in the order of sortOrders; headingClicked also sets them by number.
    sortChoice_->add("Roster order");
    sortChoice_->add("Absence, highest first");
    sortChoice_->add("Name");
    sortChoice_->add("ID");
    sortChoice_->value(0);
    sortChoice_->callback(sortChanged, this);
    at += 190 + gap;
    countsBox_ = new Fl_Box(at, top, left + width - at, rowHeight);
    countsBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    endRow(second, countsBox_);

    top += rowHeight + gap;
    Fl_Group* third = beginRow(left, top, width);
    const int viewWidth = 170;
    // The 50 pixels are for the "Show" label of the choice on the right. In a width of 784 the box
    // gets 556 and the choice starts at 614.
    periodBox_ = new Fl_Box(left, top, width - 50 - viewWidth - gap, rowHeight);
    periodBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    viewChoice_ = new Fl_Choice(left + width - viewWidth, top, viewWidth, rowHeight, "Show");
    viewChoice_->add("Students' modules");
    viewChoice_->add("Roll calls");
    viewChoice_->value(0);
    viewChoice_->tooltip("The rows of students and modules, or the roll calls of the journal with their counts");
    viewChoice_->callback(viewChanged, this);
    endRow(third, periodBox_);
    top += rowHeight + gap;

    const int bottom = y + h - margin - rowHeight;
    table_ = new SummaryTable(left, top, width, bottom - gap - top);
    table_->onHeadingClicked(headingClicked, this);
    // Both tables fill the same rectangle and one is hidden; viewChanged swaps them.
    rollCallTable_ = new RollCallTable(left, top, width, bottom - gap - top);
    rollCallTable_->hide();

    Fl_Group* last = beginRow(left, bottom, width);
    // The three buttons and two gaps make 316. The last button starts 236 after the first and is
    // 80 wide, so the row ends exactly at the right margin.
    const int buttons = 140 + 80 + 80 + 2 * gap;
    workbookInput_ = new Fl_Input(left + 75, bottom, width - 75 - gap - buttons, rowHeight, "Workbook");
    workbookInput_->tooltip("The file the workbook is saved to (.xlsx)");
    workbookInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    workbookInput_->callback(save, this);
    at = left + width - buttons;
    saveAsButton_ = new Fl_Button(at, bottom, 140, rowHeight, "Save workbook\xE2\x80\xA6");
    saveAsButton_->tooltip("Choose a file and save the summary there as an Excel workbook");
    saveAsButton_->callback(saveAs, this);
    saveButton_ = new Fl_Button(at + 140 + gap, bottom, 80, rowHeight, "Save");
    saveButton_->tooltip("Save the workbook to the file named on the left");
    saveButton_->callback(save, this);
    openButton_ = new Fl_Button(at + 220 + 2 * gap, bottom, 80, rowHeight, "Open");
    openButton_->tooltip("Save the workbook, then open it with the spreadsheet program of this computer");
    openButton_->callback(saveAndOpen, this);
    endRow(last, workbookInput_);

    // Both tables take the room the page grows by.
    resizable(table_);
    // The module codes are not known before a summary is read, so the choice starts with this one
    // entry; showModules adds the others.
    moduleChoice_->add("All modules");
    moduleChoice_->value(0);
}

// An empty code stands for all modules. Entry 0 is "All modules", so entry 2 is moduleCodes_[1]; a
// choice without a value or past the list also gives the empty code.
std::string SummaryPage::chosenModule() const {
    const int chosen = moduleChoice_->value();
    return chosen <= 0 || chosen > static_cast<int>(moduleCodes_.size()) ? std::string() : moduleCodes_[chosen - 1];
}

SummarySort SummaryPage::chosenSort() const {
    const int chosen = sortChoice_->value();
    return chosen < 0 || chosen >= static_cast<int>(std::size(sortOrders)) ? SummarySort::roster : sortOrders[chosen];
}

// Tells an empty field from a wrong one: empty gives true with no threshold, and text that is no
// percentage gives false, also with no threshold. Callers must look at the result to know which it
// was.
bool SummaryPage::readThreshold(std::optional<double>& threshold) {
    threshold.reset();
    const std::string text = thresholdInput_->value();
    if (text.empty()) return true;
    double value = 0;
    if (!readAbsencePercentage(text, value)) return false;
    threshold = value;
    return true;
}

// Checks both days and their order before any work starts, so a mistyped day leaves the table, its
// module and its folder untouched. With From at 2026-11-10 and To at 2026-11-03 the days are valid
// but their order is refused.
void SummaryPage::load() {
    const std::string module = chosenModule();
    SummaryPeriod period{fromInput_->value(), toInput_->value()};
    for (const auto& [day, name] : {std::pair{period.from, "From"}, std::pair{period.to, "To"}}) {
        if (!day.empty() && !isCalendarDate(day)) {
            context().say(std::string(name) + " needs a day written YYYY-MM-DD, such as 2026-11-03, not \"" + day +
                          "\"; the table is as it was.");
            return;
        }
    }
    if (!periodInOrder(period)) {
        context().say("The day in From (" + period.from + ") comes after the day in To (" + period.to +
                      "); the table is as it was.");
        return;
    }
    // The reading fills a summary of its own, not the one on show, which therefore stays whole
    // when the work fails or is cancelled. The pointers are shared so that the result is still
    // there when the second function runs.
    auto fresh = std::make_shared<FolderSummary>();
    fresh->period = period;
    auto settled = std::make_shared<SettleOutcome>();
    // Noted at the start, so that the result is matched with the folder it was asked for and not
    // with one chosen since.
    const std::string folder = context().folderPath();
    context().work().start(
        "Reading the summary",
        [fresh, settled, module](WorkProgress& progress) {
            // An interrupted correction of the marks is finished first, as attendance-cli does.
            *settled = settleCorrections("");
            return readFolderSummary("", module, *fresh, &progress);
        },
        [this, fresh, settled, module, folder](const Status& outcome) {
            if (!outcome.ok()) {
                markStale();
                // The table of another class folder is not left standing as this one's.
                const bool kept = summary_ && summaryFolder_ == folder;
                if (!kept) showSummary(nullptr);
                const std::string table = kept ? "the table is as it was." : "press Show to read it again.";
                if (outcome.code() == os::cancelled)
                    context().say("Reading the summary was cancelled; " + table);
                else
                    toolsAlert("The summary could not be read: " + outcome.message() + "; " + table);
                return;
            }
            summaryFolder_ = folder;
            // Set before showSummary, because showRows and showHighlight take the module from
            // here.
            readModule_ = module;
            showSummary(fresh);
            std::string said = "The summary of " + plural(summary_->tally.students.size(), "student", "students") +
                               " shows " + plural(table_->summaryRows().size(), "row", "rows") + ".";
            const std::string settledSaid = settledText(*settled, "the marks are read as they are");
            if (!settledSaid.empty()) said += " " + settledSaid.substr(0, settledSaid.size() - 1);
            context().say(said);
        });
}

// Refills the module choice from the summary, which must not be null. An unchanged list is left
// alone. A module still in the new list stays chosen; one that is gone falls back to "All
// modules".
void SummaryPage::showModules() {
    std::vector<std::string> codes(summary_->tally.moduleCodes.begin(), summary_->tally.moduleCodes.end());
    std::sort(codes.begin(), codes.end());
    if (codes == moduleCodes_) return;
    // Must be read before moduleCodes_ is replaced, since chosenModule looks the entry up in that
    // list.
    const std::string chosen = chosenModule();
    moduleCodes_ = std::move(codes);
    moduleChoice_->clear();
    moduleChoice_->add("All modules");
    int value = 0;
    for (std::size_t i = 0; i < moduleCodes_.size(); ++i) {
        // add would take a '/' in a code as the start of a submenu, while replace takes the text
        // as it is. The placeholder has to be replaced before the next add, which would otherwise
        // find the entry "-" and use it again.
        const int entry = moduleChoice_->add("-");
        moduleChoice_->replace(entry, menuLabel(moduleCodes_[i]).c_str());
        if (moduleCodes_[i] == chosen) value = static_cast<int>(i) + 1;
    }
    moduleChoice_->value(value);
}

// Puts a summary on show, or empties the page when given null. The module choice then keeps its
// entries, so the lecturer can try again with the same module.
void SummaryPage::showSummary(std::shared_ptr<const FolderSummary> summary) {
    summary_ = std::move(summary);
    if (summary_) showModules();
    showRows();
    rollCallTable_->setRollCalls(summary_ ? summary_->lessons : std::vector<LessonRow>());
    if (!summary_)
        periodText_.clear();
    else if (!summary_->journalFound)
        periodText_ = "RollCallJournal.txt is missing: the roll calls held and the days of lessons are unknown.";
    else if (summary_->period.given())
        periodText_ = "Counting the " + periodText(summary_->period) + ": " + marksLeftOutText(summary_->marksLeftOut) + ".";
    else
        periodText_ = "Counting every roll call of RollCallJournal.txt.";
    // copy_label, because the text is a temporary and label() would keep a pointer to it.
    periodBox_->copy_label(literalLabel(periodText_).c_str());
    periodBox_->redraw();
}

// Builds the rows again from the tally in memory. The module is the one that was read, not the one
// chosen, so sorting after a cancelled reading does not mix the two.
void SummaryPage::showRows() {
    SummaryOptions options;
    options.module = readModule_;
    options.sort = chosenSort();
    table_->setRows(summary_ ? summaryRows(summary_->tally, options) : std::vector<SummaryRow>());
    showHighlight();
}

// Runs after the rows are set, since it counts them. With 12 rows of module CS101, three of them
// over a threshold of 20, the line reads "12 rows of module CS101; 3 over 20% absent".
void SummaryPage::showHighlight() {
    std::optional<double> threshold;
    const bool thresholdRead = readThreshold(threshold);
    // Set even when the text could not be read; the table then gets no threshold, and the one
    // before it no longer applies.
    table_->setThreshold(threshold);
    const std::size_t rows = table_->summaryRows().size();
    countsText_.clear();
    if (summary_) {
        countsText_ = plural(rows, "row", "rows");
        if (!readModule_.empty()) countsText_ += " of module " + readModule_;
    }
    if (!thresholdRead) {
        countsText_ += "; the threshold needs a percentage, a number from 0 up, such as 20";
    } else if (threshold && summary_) {
        std::size_t over = 0;
        // The table itself is asked for each row, so the number agrees with the rows it
        // highlights.
        for (int row = 0; row < static_cast<int>(rows); ++row) over += table_->highlighted(row) ? 1 : 0;
        countsText_ += "; " + std::to_string(over) + " over " + percentText(*threshold) + "% absent";
    }
    countsBox_->copy_label(literalLabel(countsText_).c_str());
    countsBox_->redraw();
}

void SummaryPage::readAgain(Fl_Widget*, void* self) {
    static_cast<SummaryPage*>(self)->load();
}

void SummaryPage::sortChanged(Fl_Widget*, void* self) {
    static_cast<SummaryPage*>(self)->showRows();
}

void SummaryPage::viewChanged(Fl_Widget*, void* self) {
    auto* page = static_cast<SummaryPage*>(self);
    const bool rollCalls = page->viewChoice_->value() == 1;
    if (rollCalls) {
        page->table_->hide();
        page->rollCallTable_->show();
    } else {
        page->rollCallTable_->hide();
        page->table_->show();
    }
}

void SummaryPage::thresholdChanged(Fl_Widget*, void* self) {
    static_cast<SummaryPage*>(self)->showHighlight();
}

void SummaryPage::headingClicked(int column, void* self) {
    auto* page = static_cast<SummaryPage*>(self);
    // Name, ID and Absence % sort the table as the sort choice does.
    const int entry = column == 0 ? 2 : column == 1 ? 3 : column == 9 ? 1 : -1;
    // The other headings have no matching sort order, and a click on them does nothing.
    if (entry < 0) return;
    // Setting the value from code runs no callback, hence the call of showRows.
    page->sortChoice_->value(entry);
    page->showRows();
}

// The dialog starts at the name typed, or at summary.xlsx in the class folder when there is none.
// A cancelled dialog saves nothing and leaves the field as it was.
void SummaryPage::saveAs(Fl_Widget*, void* self) {
    auto* page = static_cast<SummaryPage*>(self);
    const std::string typed = page->workbookInput_->value();
    const std::string start = typed.empty() ? page->context().folderPath() + "/summary.xlsx" : typed;
    const std::string file = toolsChooseFile("Save the summary as a workbook", "Excel workbooks\t*.xlsx", start, true);
    if (file.empty()) return;
    page->saveWorkbook(file, false);
}

// Serves both the button and Enter in the name field. Without a name it goes on as "Save
// workbook…" does.
void SummaryPage::save(Fl_Widget*, void* self) {
    auto* page = static_cast<SummaryPage*>(self);
    const std::string typed = page->workbookInput_->value();
    if (typed.empty()) saveAs(nullptr, self);
    else page->saveWorkbook(typed, false);
}

void SummaryPage::saveAndOpen(Fl_Widget*, void* self) {
    auto* page = static_cast<SummaryPage*>(self);
    std::string file = page->workbookInput_->value();
    // Asks for the name here and not through saveAs, which saves without opening the file
    // afterwards.
    if (file.empty()) {
        const std::string start = page->context().folderPath() + "/summary.xlsx";
        file = toolsChooseFile("Save the summary as a workbook", "Excel workbooks\t*.xlsx", start, true);
        if (file.empty()) return;
    }
    page->saveWorkbook(file, true);
}

// Saves the summary in memory, not a fresh reading of the marks. The module, sort order and
// threshold are settled before the work starts, so changes made on the page meanwhile do not reach
// the file.
void SummaryPage::saveWorkbook(const std::string& chosen, bool openAfter) {
    if (!summary_) {
        context().say("The summary has not been read yet: press Show first.");
        return;
    }
    const std::string file = workbookName(chosen);
    // Shows the name actually used, which the next Save then takes up.
    workbookInput_->value(file.c_str());
    std::optional<double> threshold;
    // While typing, a wrong threshold just adds a note to the counts; here it stops the save, as
    // the workbook would otherwise be written without the limit asked for.
    if (!readThreshold(threshold)) {
        toolsAlert("The threshold \"" + std::string(thresholdInput_->value()) +
                   "\" is no percentage: write a number from 0 up, such as 20, or leave it empty.");
        return;
    }
    SummaryOptions options;
    options.module = readModule_;
    options.sort = chosenSort();
    // A flag of its own keeps "no threshold" apart from a threshold of 0: an empty field gives
    // false and 0, while a typed 0 gives true and 0.
    options.absenceFilter = threshold.has_value();
    options.absentOver = threshold.value_or(0);
    // Holds on to the summary for the length of the work; a reading that ends in between replaces
    // summary_ but not this one.
    std::shared_ptr<const FolderSummary> summary = summary_;
    const std::size_t rows = table_->summaryRows().size();
    context().work().start(
        "Saving the workbook",
        [summary, options, file](WorkProgress& progress) {
            // Comes first, so an unusable place is reported without the folder being checked for
            // nothing.
            if (Status place = placeForWorkbook(file); !place.ok()) return place;
            WorkbookAbout about = summaryAboutOf(".", *summary);
            // The check's findings are not shown: the About sheet lists its problems instead.
            about.problemCount = checkClassFolder(
                                     "", [](const CheckFinding&) {}, &about.problems, workbookProblemsListed,
                                     partedReadSize, &progress)
                                     .problems;
            // The check hands back its counts and not a status, so a cancellation has to be asked
            // for; without this the workbook would be written with the problems of a check cut
            // short.
            if (progress.cancelled()) return WorkProgress::cancelledStatus();
            return writeFolderSummaryWorkbook(file, *summary, options, about);
        },
        [this, file, openAfter, rows](const Status& outcome) {
            // Tested before the general failure, because a cancelled outcome is not ok either and
            // would bring up the alert.
            if (outcome.code() == os::cancelled) {
                context().say("Saving the workbook was cancelled; " + file + " was not written.");
                return;
            }
            if (!outcome.ok()) {
                toolsAlert("The workbook could not be saved: " + outcome.message() + ".");
                return;
            }
            context().say("The workbook " + file + " was saved with " + plural(rows, "row", "rows") + ".");
            if (!openAfter) return;
            // The file is already saved here, so a failure to open it is told without calling the
            // save a failure.
            if (Status opened = os::openWithDefaultProgram(file); !opened.ok()) {
                toolsAlert("No program to open .xlsx files was found (" + opened.text() + "); the workbook is saved as " +
                           file + ".");
                return;
            }
            context().say("The workbook " + file + " was saved with " + plural(rows, "row", "rows") +
                          " and opened.");
        });
}

ToolsPage* makeSummaryPage(int x, int y, int w, int h, ToolsContext& context) {
    return new SummaryPage(x, y, w, h, context);
}
