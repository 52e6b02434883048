/*
 * Lets the lecturer compare and change the lesson totals of the modules and write them back. load
 * reads the files in the background and fills the table; from then on a change lives only as a
 * row's unsaved total, beside what the file had, until save hands the changed ones to a second
 * background job. After a good save the page loads again, so the table shows the file and not what
 * was typed. Whatever changes unsaved totals must call showUnsaved afterwards, as the table does
 * not tell the page of them.
 */
#include "tools/lessons_page.h"

#include "check/class_check.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl.H>
#include <FL/Fl_Flex.H>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr std::size_t problemsShown = 200;
const char* const arrow = " \xE2\x86\x92 ";

// What reading the page's files found, handed from the work's thread to the window's.
struct LoadedLessons {
    // Filled first, so that what settling did can still be told when the reading after it fails or
    // is cancelled.
    SettleOutcome settled;
    FolderLessons lessons;
    std::vector<FileProblem> problems;
};

struct SavedTotals {
    TotalsWritten written;
    // Whether modulesTotal.txt was there just before the write; only then does the message name a
    // .bak file.
    bool oldFileKept = false;
};

// The page's account of the folder just read.
std::string readText(const FolderLessons& lessons) {
    const std::size_t differ = static_cast<std::size_t>(std::count_if(
        lessons.modules.begin(), lessons.modules.end(), [](const ModuleLessons& module) { return module.totalDiffers(); }));
    std::string text = plural(lessons.modules.size(), "module", "modules") + ".";
    if (!lessons.totalsFound) text += std::string(" There is no ") + modulesTotalFile + " yet: Save makes it.";
    // Without a journal there is nothing to compare the totals with, so the count of differing
    // ones is left out.
    if (!lessons.journalFound)
        text += std::string(" There is no ") + rollCallJournalFile + ": no roll call is known.";
    else if (differ == 0)
        text += " Every module with roll calls has them as its total.";
    else
        text += " " + plural(differ, "module has", "modules have") + " another total than the roll calls held.";
    return text;
}

}  // namespace

// Builds the page as a column in which only the table has no fixed height, so it takes what is
// left. The fixed parts are 184 pixels, the five gaps 30 and the margins 16: a page 600 high gives
// the table 370.
LessonsPage::LessonsPage(int x, int y, int w, int h, ToolsContext& context)
    : ToolsPage(x, y, w, h, "Lessons held", context) {
    auto* column = new Fl_Flex(x, y, w, h, Fl_Flex::COLUMN);
    column->margin(8);
    column->gap(6);

    intro_ = new Fl_Box(0, 0, 0, 0,
                        "Lessons held (modulesTotal.txt) beside the roll calls held by each group (RollCallJournal.txt). "
                        "Choose a module, type its total and press Enter, or set it to the roll calls held; then Save.");
    intro_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    column->fixed(intro_, 44);

    // The table ends its own group in its constructor, so the widgets made after it go into the
    // column and not into the table.
    table_ = new LessonsTable(0, 0, 0, 0);
    table_->onCurrentRow = [this] { currentRowChanged(); };
    table_->onEnter = [this] {
        totalInput_->take_focus();
        // Selects the whole old total, so that typing replaces it.
        totalInput_->insert_position(0, totalInput_->size());
    };

    auto* editRow = new Fl_Flex(Fl_Flex::ROW);
    editRow->gap(8);
    totalLabel_ = new Fl_Box(0, 0, 0, 0);
    totalLabel_->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT | FL_ALIGN_CLIP);
    totalInput_ = new Fl_Input(0, 0, 0, 0);
    // Enter calls back even when the text was not edited, so the total shown can be set for other
    // selected rows too. Typing alone sets nothing.
    totalInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    totalInput_->callback([](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->setTyped(); }, this);
    setButton_ = new Fl_Button(0, 0, 0, 0, "Set");
    setButton_->callback([](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->setTyped(); }, this);
    fromRollCallsButton_ = new Fl_Button(0, 0, 0, 0, "Set to roll calls held");
    fromRollCallsButton_->callback(
        [](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->setFromRollCalls(false); }, this);
    allFromRollCallsButton_ = new Fl_Button(0, 0, 0, 0, "Set all to roll calls held");
    allFromRollCallsButton_->callback(
        [](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->setFromRollCalls(true); }, this);
    editRow->fixed(totalInput_, 80);
    editRow->fixed(setButton_, 50);
    editRow->fixed(fromRollCallsButton_, 160);
    editRow->fixed(allFromRollCallsButton_, 180);
    editRow->end();
    column->fixed(editRow, 28);

    auto* saveRow = new Fl_Flex(Fl_Flex::ROW);
    saveRow->gap(8);
    unsavedBox_ = new Fl_Box(0, 0, 0, 0);
    unsavedBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    unsavedBox_->labelfont(FL_HELVETICA_BOLD);
    undoButton_ = new Fl_Button(0, 0, 0, 0, "Undo changes");
    undoButton_->callback([](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->undoChanges(); }, this);
    saveButton_ = new Fl_Button(0, 0, 0, 0, "Save");
    saveButton_->callback([](Fl_Widget*, void* page) { static_cast<LessonsPage*>(page)->save(); }, this);
    saveRow->fixed(undoButton_, 130);
    saveRow->fixed(saveButton_, 110);
    saveRow->end();
    column->fixed(saveRow, 28);

    problemsLabel_ = new Fl_Box(0, 0, 0, 0);
    problemsLabel_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    column->fixed(problemsLabel_, 20);
    problemList_ = new Fl_Browser(0, 0, 0, 0);
    // Shown as they stand: no '@' of a module code is read as a format of the browser's.
    problemList_->format_char(0);
    column->fixed(problemList_, 64);

    column->end();
    resizable(column);
    // Brings the labels and buttons to their state for an empty table before anything is loaded.
    // It uses nearly all the widgets above, so it has to stay after them.
    showRows({}, {});
}

ToolsPage* makeLessonsPage(int x, int y, int w, int h, ToolsContext& context) {
    return new LessonsPage(x, y, w, h, context);
}

void LessonsPage::load() {
    // Both functions below hold this pointer, so the results outlive load itself, which returns
    // while the work is still to be done.
    auto loaded = std::make_shared<LoadedLessons>();
    context().work().start(
        "Reading the lessons held",
        [loaded](WorkProgress& progress) {
            // Settling comes before the reading, so that the roll calls are counted from the
            // journal as settling leaves it.
            loaded->settled = settleCorrections("");
            if (Status read = readFolderLessons("", loaded->lessons, &progress); !read.ok()) return read;
            loaded->problems = checkLessonTotals("", problemsShown);
            return Status();
        },
        [this, loaded](const Status& outcome) {
            // What the last Save wrote and what settling did come first.
            const std::string before = savedNote_ + settledText(loaded->settled, "the journal is read as it is");
            // Cleared before the outcome is looked at: the note is told once, with a failed
            // reading as well as with a good one.
            savedNote_.clear();
            if (!outcome.ok()) {
                // Read again when the page is next shown.
                markStale();
                // The rows of the reading before go, so that no total can be set or saved on top
                // of figures that could not be read again.
                showRows({}, {});
                if (outcome.code() == os::cancelled) {
                    context().say(before + "Reading the lessons held was cancelled; open the page again to read them.");
                } else {
                    context().say(before + "The lessons held could not be read.");
                    toolsAlert("The lessons held cannot be read: " + outcome.message() + ".");
                }
                return;
            }
            // Made before the loop below moves the modules out of loaded, as the count of
            // differing totals needs them whole.
            const std::string read = readText(loaded->lessons);
            std::vector<LessonsRow> rows;
            // Each row starts without an unsaved total, which also clears the marks of the changes
            // just saved.
            for (ModuleLessons& module : loaded->lessons.modules) rows.push_back({std::move(module), std::nullopt});
            showRows(std::move(rows), loaded->problems);
            context().say(before + read);
        });
}

// Gives true at once when nothing is unsaved. A refusal leaves the table as it is; agreement drops
// the changes, so the same question is not asked again for them.
bool LessonsPage::mayLeave() {
    const std::vector<std::string> changes = unsavedChanges();
    if (changes.empty()) return true;
    if (!toolsConfirm("These lesson totals are changed but not saved. Leave without saving them? (To keep them, "
                      "choose Cancel, then Save.)",
                      changes, "Leave unsaved"))
        return false;
    undoChanges();
    return true;
}

std::vector<std::string> LessonsPage::unsavedChanges() const {
    std::vector<std::string> changes;
    for (const LessonsRow& row : table_->lessonRows()) {
        if (!row.unsaved) continue;
        // The old total is the file's own text, where the table's cell shows it as the reports
        // read it. A module without one reads "none".
        changes.push_back(row.lessons.module + ": " + (row.lessons.hasTotal ? row.lessons.total : "none") + arrow +
                          std::to_string(*row.unsaved));
    }
    return changes;
}

// Replaces the table's rows and the problem list together, then refreshes all that depends on
// them. setRows leaves no current row and does not call onCurrentRow, hence the direct call of
// currentRowChanged at the end.
void LessonsPage::showRows(std::vector<LessonsRow> rows, const std::vector<FileProblem>& problems) {
    table_->setRows(std::move(rows));
    problemList_->clear();
    for (const FileProblem& problem : problems)
        problemList_->add(
            (problem.file + (problem.line == 0 ? "" : ":" + std::to_string(problem.line)) + ": " + problem.message)
                .c_str());
    problemsText_ = problems.empty() ? std::string("No problems in ") + modulesTotalFile + "."
                                     : plural(problems.size(), "problem", "problems") + " in " + modulesTotalFile +
                                           " (as the check finds them; Save changes only the totals set):";
    // label() keeps the pointer and copies nothing, so the text has to live in a member, and
    // label() is called again after every change of it. The same holds for totalLabelText_ and
    // unsavedText_.
    problemsLabel_->label(problemsText_.c_str());
    problemsLabel_->redraw();
    currentRowChanged();
    showUnsaved();
}

// Brings the edit row in line with the table's current row, which is not the same as the
// selection. Text typed but not set is replaced by the row's total.
void LessonsPage::currentRowChanged() {
    const int row = table_->currentRow();
    if (row < 0) {
        totalLabelText_ = "Choose a module:";
        totalInput_->value("");
        totalInput_->deactivate();
        setButton_->deactivate();
        fromRollCallsButton_->deactivate();
    } else {
        totalLabelText_ = literalLabel("Lessons held of " + table_->lessonRows()[static_cast<std::size_t>(row)].lessons.module +
                                       ":");
        // The cell gives the unsaved total if there is one, else the file's. Its "-" for no total
        // becomes an empty field, as it is nothing to edit.
        const std::string total = table_->cellText(row, LessonsTable::totalColumn);
        totalInput_->value(total == "-" ? "" : total.c_str());
        totalInput_->activate();
        setButton_->activate();
        fromRollCallsButton_->activate();
    }
    totalLabel_->label(totalLabelText_.c_str());
    totalLabel_->redraw();
    // This button works on all rows, so it needs a row in the table but no current one.
    if (table_->lessonRows().empty())
        allFromRollCallsButton_->deactivate();
    else
        allFromRollCallsButton_->activate();
}

// Gives the one typed total to every selected row, or to the current row when none is selected.
// The text is checked before a row is touched, so a refused one changes nothing.
void LessonsPage::setTyped() {
    std::vector<int> rows = table_->selectedRows();
    if (rows.empty() && table_->currentRow() >= 0) rows.push_back(table_->currentRow());
    if (rows.empty()) {
        context().say("Choose a module in the table first.");
        return;
    }
    const std::string typed = totalInput_->value();
    const std::optional<int> total = typedLessonTotal(typed);
    if (!total) {
        // An empty field, or one with only spaces and tabs, gets a request to type; anything else
        // is quoted back with the range allowed.
        const std::string say = typed.find_first_not_of(" \t") == std::string::npos
                                    ? "Type the number of lessons held first, such as 12."
                                    : "\"" + typed + "\" is not a number of lessons: type a whole number from 0 to " +
                                          std::to_string(typedTotalMax) + ", such as 12.";
        context().say("Not set: " + say);
        toolsAlert(say);
        totalInput_->take_focus();
        return;
    }
    std::string modules;
    for (int row : rows) {
        table_->setUnsaved(row, total);
        modules += (modules.empty() ? "" : ", ") + table_->lessonRows()[static_cast<std::size_t>(row)].lessons.module;
    }
    showUnsaved();
    context().say(modules + ": " + plural(static_cast<std::size_t>(*total), "lesson", "lessons") +
                  ", not saved yet. Save writes " + modulesTotalFile + ".");
}

// Takes the totals from the roll calls, for all rows or for those setTyped would take. A module
// without known roll calls keeps its total; it is named in the message only when the lecturer
// chose the rows, as for all rows the list could be long.
void LessonsPage::setFromRollCalls(bool allRows) {
    std::vector<int> rows;
    if (allRows) {
        for (int row = 0; row < static_cast<int>(table_->lessonRows().size()); ++row) rows.push_back(row);
    } else {
        rows = table_->selectedRows();
        if (rows.empty() && table_->currentRow() >= 0) rows.push_back(table_->currentRow());
    }
    std::string set, without;
    for (int row : rows) {
        const ModuleLessons& module = table_->lessonRows()[static_cast<std::size_t>(row)].lessons;
        const std::optional<int> held = rollCallTotal(module);
        if (!held) {
            if (!allRows) without += (without.empty() ? "" : ", ") + module.module;
            continue;
        }
        // As `lessons --write` does: only a total that another number than the roll calls is written.
        table_->setUnsaved(row, module.totalDiffers() ? held : std::nullopt);
        if (module.totalDiffers()) set += (set.empty() ? "" : ", ") + module.module + " " + std::to_string(*held);
    }
    showUnsaved();
    std::string text = set.empty() ? "Nothing to set: the totals are the roll calls held already."
                                   : "Set to the roll calls held, not saved yet: " + set + ". Save writes " +
                                         modulesTotalFile + ".";
    if (!without.empty()) text += " No roll call is known of " + without + ", so its total stays.";
    context().say(text);
}

void LessonsPage::undoChanges() {
    for (int row = 0; row < static_cast<int>(table_->lessonRows().size()); ++row) table_->setUnsaved(row, std::nullopt);
    // Has to follow the loop, since the field takes its text from the cell, which shows an unsaved
    // total first.
    currentRowChanged();
    showUnsaved();
    context().say(std::string("The changes are undone: the totals are as ") + modulesTotalFile + " has them.");
}

void LessonsPage::save() {
    // Collected here and copied into the work, so that the background job never touches the table.
    std::vector<NewTotal> totals;
    for (const LessonsRow& row : table_->lessonRows())
        if (row.unsaved) totals.push_back({row.lessons.module, *row.unsaved});
    if (totals.empty()) {
        context().say("Nothing to save: no total was changed.");
        return;
    }
    auto saved = std::make_shared<SavedTotals>();
    context().work().start(
        std::string("Saving ") + modulesTotalFile,
        [saved, totals](WorkProgress& progress) {
            // The one place where this job stops for a cancel: writeLessonTotals is not given the
            // progress, so a write once begun runs to its end.
            if (progress.cancelled()) return WorkProgress::cancelledStatus();
            // The file as it is now, not as the page read it: a change made meanwhile by someone else stays.
            FolderLessons current;
            if (Status read = readFolderTotals("", current); !read.ok()) return read;
            saved->oldFileKept = current.totalsFound;
            saved->written = writeLessonTotals("", current, totals);
            return saved->written.status;
        },
        [this, saved](const Status& outcome) {
            // A cancel is a failed status too, so it is told apart first and raises no alert. In
            // both cases the rows keep their unsaved totals and Save can be pressed again.
            if (outcome.code() == os::cancelled) {
                context().say(std::string("Saving was cancelled: ") + modulesTotalFile + " is as it was.");
                return;
            }
            if (!outcome.ok()) {
                context().say(std::string(modulesTotalFile) + " was not saved.");
                toolsAlert(std::string(modulesTotalFile) + " was not saved: " + outcome.message() +
                           ". The file is as it was, and your changes are still in the table.");
                return;
            }
            const std::vector<TotalChange>& changes = saved->written.changes;
            // No change is left when the file, read afresh by the job, already had every total
            // asked for.
            if (changes.empty()) {
                savedNote_ = std::string("Nothing written: ") + modulesTotalFile + " has these totals already. ";
            } else {
                std::string list;
                // Gives, for instance, "A1 10 → 12, B2 none → 5 (a line added)".
                for (const TotalChange& change : changes)
                    list += (list.empty() ? "" : ", ") + change.module + " " +
                            (change.before.empty() ? "none" : change.before) + arrow + std::to_string(change.after) +
                            (change.before.empty() ? " (a line added)" : "");
                savedNote_ = std::string(modulesTotalFile) + " written: " + list +
                             (saved->oldFileKept ? std::string("; the old one is kept as ") + modulesTotalFile + ".bak"
                                                 : std::string()) +
                             ". ";
                context().classChanged(this);
            }
            // The note is not said here, because the message at the end of this reading would
            // replace it; load puts savedNote_ in front of its own.
            load();
        });
}

void LessonsPage::showUnsaved() {
    // Counts by unsavedChanges, so the label, the two buttons and the question of mayLeave agree
    // on what is unsaved.
    const std::size_t count = unsavedChanges().size();
    unsavedText_ = count == 0 ? std::string()
                              : plural(count, "total", "totals") + " changed, not saved yet (shown in yellow).";
    unsavedBox_->label(unsavedText_.c_str());
    unsavedBox_->redraw();
    if (count == 0) {
        undoButton_->deactivate();
        saveButton_->deactivate();
    } else {
        undoButton_->activate();
        saveButton_->activate();
    }
}
