// The corrections of the Marks page: a new status for the marks selected, their removal, or the
// removal of a roll call, each read again, confirmed and made as attendance-cli amend and remove make them.
#include "tools/marks_page.h"

#include "rollcall/data_files.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_corrections.h"
#include "tools/marks_text.h"
#include "tools/tools_dialogs.h"

#include <algorithm>
#include <memory>
#include <tuple>

std::vector<const IndexedMark*> MarksPage::selectedMarks() const {
    std::vector<const IndexedMark*> marks;
    for (int row = 0; row < rowCount(); ++row)
        if (table()->row_selected(row) == 1) marks.push_back(&view_.index->marks[view_.rows[static_cast<std::size_t>(row)]]);
    std::sort(marks.begin(), marks.end(), [](const IndexedMark* a, const IndexedMark* b) { return a->line < b->line; });
    return marks;
}

// Needs view_.index to be set. A student without a known name is left out together with the comma,
// and the roll call part is added only when rollCallOf() finds one.
std::string MarksPage::describe(const IndexedMark& mark) const {
    const MarkIndex& index = *view_.index;
    const std::string& name = (*view_.names)[mark.id];
    std::string text = "Line " + std::to_string(mark.line) + ": " + (name.empty() ? "" : name + ", ") +
                       std::string(index.idOf(mark)) + ", " + std::string(index.moduleOf(mark)) + ", " +
                       statusName(std::string(1, mark.status()));
    if (const IndexedRollCall* rollCall = index.rollCallOf(mark))
        text += ", roll call " + shownStart(rollCall->started) + " group " + rollCall->group;
    return text;
}

void MarksPage::changeSelected() {
    if (!view_.index) return;
    // The choice has no "any" entry, so its item 0 is status '1' and item 2 is status '3'.
    const char status = static_cast<char>('1' + newStatus_->value());
    const std::string statusText = statusName(std::string_view(&status, 1));
    const std::vector<const IndexedMark*> selected = selectedMarks();
    // Marks that have the new status already are dropped: with five selected and two of them there
    // already, the question speaks of three and three lines are changed.
    std::vector<const IndexedMark*> marks;
    for (const IndexedMark* mark : selected)
        if (mark->status() != status) marks.push_back(mark);
    if (marks.empty()) {
        context().say(!selected.empty() ? "The marks selected are " + statusText + " already. Nothing changed."
                                        : "Select the marks to change in the table first (Ctrl or Shift and a click for more).");
        return;
    }
    const std::string question =
        "Change " + std::string(marks.size() == 1 ? "this mark" : "these " + withThousands(marks.size()) + " marks") + " to " +
        statusText + "?";
    correct(marks, status, question, "Change");
}

void MarksPage::removeSelected() {
    if (!view_.index) return;
    const std::vector<const IndexedMark*> marks = selectedMarks();
    if (marks.empty()) {
        context().say("Select the marks to remove in the table first (Ctrl or Shift and a click for more).");
        return;
    }
    const std::string question =
        "Remove " + std::string(marks.size() == 1 ? "this mark" : "these " + withThousands(marks.size()) + " marks") +
        " from " + attendanceLogFile + "?";
    // The status is the number 0, not the character '0'; correct() takes it as the sign for
    // removal.
    correct(marks, 0, question, "Remove");
}

// The first selected mark in log order decides which roll call goes; other selected marks have no
// say. The marks to remove come from the whole index, so those hidden by the filter are included.
void MarksPage::removeRollCallOfSelected() {
    if (!view_.index) return;
    const MarkIndex& index = *view_.index;
    const std::vector<const IndexedMark*> selected = selectedMarks();
    if (selected.empty()) {
        context().say("Select a mark of the roll call to remove in the table first.");
        return;
    }
    const IndexedMark& first = *selected.front();
    // The roll call is reached through the journal line, and noJournalLine is no place in
    // journalLines, so this must be ruled out before the lookup below.
    if (first.journal == noJournalLine) {
        context().say("Line " + std::to_string(first.line) + " has no line in " + rollCallJournalFile +
                      ", so the roll call that made it is not known. Nothing changed.");
        return;
    }
    const std::uint32_t rollCall = index.journalLines[first.journal].rollCall;
    std::vector<const IndexedMark*> marks;
    for (const IndexedMark& mark : index.marks)
        if (mark.journal != noJournalLine && index.journalLines[mark.journal].rollCall == rollCall) marks.push_back(&mark);
    const IndexedRollCall& call = index.rollCalls[rollCall];
    const std::string question = "Remove the " + marksText(marks.size()) + " of the roll call of " +
                                 std::string(index.modules[call.module]) + " group " + call.group + " started " +
                                 shownStart(call.started) + "?";
    correct(marks, 0, question, "Remove");
}

// Works in steps that follow one another through callbacks: read the lines, compare them with what
// was shown, ask, correct, load again. Each return before the second job leaves correctMarks()
// uncalled. yesLabel is captured as a bare pointer, so it must outlive this call, as a string
// literal does.
void MarksPage::correct(const std::vector<const IndexedMark*>& marks, char status, const std::string& question,
                        const char* yesLabel) {
    // The lines are read again as they stand now: the correction changes only what the lecturer saw.
    struct Correction {
        // lines, items and shown run in parallel: entry i of each belongs to the same mark.
        std::vector<std::size_t> lines;
        std::vector<std::string> items;
        std::vector<std::tuple<std::string, std::string, char>> shown;  // ID, module and status of each line
        FoundMarks found;
        CorrectionOutcome outcome;
        bool withJournal = false;
    };
    // Shared because the jobs and their callbacks run on after this method's arguments are gone.
    // It holds copies of texts and numbers, not the IndexedMark pointers, which a reload could
    // leave dangling.
    auto correction = std::make_shared<Correction>();
    for (const IndexedMark* mark : marks) {
        correction->lines.push_back(mark->line);
        correction->items.push_back(describe(*mark));
        correction->shown.emplace_back(view_.index->idOf(*mark), view_.index->moduleOf(*mark), mark->status());
        correction->withJournal = correction->withJournal || mark->journal != noJournalLine;
    }
    context().work().start(
        "Reading the marks again",
        [correction](WorkProgress&) {
            correction->found = readMarksOnLines("", correction->lines);
            return correction->found.status;
        },
        [this, correction, status, question, yesLabel](const Status& read) {
            if (!read.ok()) {
                toolsAlert("The marks could not be read again: " + read.message() + ". Nothing changed.");
                return;
            }
            // Filled completely before the question is asked, so one line that differs stops the
            // whole correction and not just its own part.
            std::vector<ConfirmedChange> changes;
            for (std::size_t i = 0; i < correction->lines.size(); ++i) {
                const FoundMark* found = correction->found.onLine(correction->lines[i]);
                const auto& [id, module, shownStatus] = correction->shown[i];
                if (found == nullptr || found->mark.id != id || found->mark.module != module ||
                    found->mark.status[0] != shownStatus) {
                    toolsAlert("Line " + std::to_string(correction->lines[i]) + " of " + attendanceLogFile +
                               " has changed since the marks were read (another correction?). Nothing changed; "
                               "the marks are read again: look at them and try again.");
                    load();
                    return;
                }
                // The text just read goes along with the line number, so correctMarks() receives
                // the very line that passed the comparison.
                changes.push_back({{correction->lines[i], status}, found->text});
            }
            if (!toolsConfirm(question, correction->items, yesLabel)) {
                context().say("Nothing changed.");
                return;
            }
            context().work().start(
                status == 0 ? "Removing the marks" : "Changing the marks",
                [correction, changes](WorkProgress&) {
                    correction->outcome = correctMarks("", changes);
                    return correction->outcome.status;
                },
                [this, correction, status](const Status& done) {
                    const std::size_t count = correction->lines.size();
                    // A failed status does not mean an untouched log: outcome.changed tells the
                    // two cases apart, and the message follows it.
                    if (!done.ok()) {
                        toolsAlert("The correction failed: " + done.message() + "." +
                                   (correction->outcome.changed ? " The log was corrected all the same; the marks are read again."
                                                                : " Nothing changed."));
                    } else {
                        // The lines, then the backups the correction kept.
                        const std::string lines =
                            count == 1 ? "line " + std::to_string(correction->lines.front()) : withThousands(count) + " marks";
                        const std::string kept = std::string("; the old log is kept as ") + attendanceLogFile + ".bak" +
                                                 (correction->withJournal ? " and the journal as " + std::string(rollCallJournalFile) + ".bak" : "") + ".";
                        // Stored instead of said now, because load() ends with a status line of
                        // its own that would replace it. It has to be set before the load() below.
                        sayAfterLoad_ = status == 0 ? "Removed " + lines + kept
                                                    : "Changed " + lines + " to " + statusName(std::string_view(&status, 1)) + kept;
                    }
                    // Also reported after a failure that still changed the log, since what was
                    // read from it before is then out of date.
                    if (correction->outcome.changed || done.ok()) context().classChanged(this);
                    load();
                });
        });
}
