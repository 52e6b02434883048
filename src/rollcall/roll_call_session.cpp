#include "rollcall/roll_call_session.h"

#include "platform/os_files.h"
#include "rollcall/class_list.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/roster_format.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The class list of module and group, picked out of the roster.
Result<std::string> readClassList(const std::string& module, GroupKind groupKind, const std::string& group) {
    RecordStream roster = openRecordStream(rosterFile);
    std::string classList = buildClassList(roster, module, groupKind, group);
    if (!roster.status().ok()) return roster.status();
    return classList;
}

// Why the roster has no student of module and group.
Result<std::string> readWhyNoStudent(const std::string& module, GroupKind groupKind, const std::string& group) {
    RecordStream roster = openRecordStream(rosterFile);
    std::string why = whyNoClassMember(roster, module, groupKind, group);
    if (!roster.status().ok()) return roster.status();
    return why;
}

// The last roll call of the class in the journal; none when the folder has no journal. failure tells
// why a journal that is there could not be read; what was read of it up to then is given all the same.
LastRollCall readLastRollCall(const std::string& module, const std::string& group, const std::string& now,
                              Status& failure) {
    // A correction interrupted here is completed before the journal is read. When it cannot be, the
    // roll call goes on all the same: its marks are appended safely beside an unfinished correction,
    // which carries them over when it is completed.
    settleCorrections("").status.ignore();
    Result<os::FileStatus> status = os::fileStatus(rollCallJournalFile, true);
    if (!status.ok() || status->kind == os::FileKind::missing) return {};
    RecordStream journal = openRecordStream(rollCallJournalFile);
    LastRollCall last = findLastRollCall(journal, module, group, now);
    failure = journal.status();
    return last;
}

// True when the journal line of mark tells of the roll call of module and group started at started.
bool ofRollCall(const Mark& mark, std::string_view started, std::string_view module, std::string_view group) {
    return mark.journalLine != 0 && mark.journal.started == started && mark.journal.module == module &&
           mark.journal.group == group;
}

// Keeps, of the last roll call's journal lines, those whose mark is in the log, and gives them in the
// log's order; a line whose mark is missing (a log append that failed, a correction cut short, an
// edit) tells of a student who was never marked.
std::vector<JournalEntry> marksInLog(LastRollCall& last, const std::string& module, const std::string& group,
                                     Status& failure) {
    // Only the module's marks are held: the log and the journal stream past.
    const FoundMarks found = readMarks("", [&](std::size_t, std::string_view, std::string_view of) { return of == module; });
    if (!found.status.ok()) {
        failure = found.status;
        last = {};
        return {};
    }
    std::vector<JournalEntry> marks;
    last.places.clear();
    last.ids.clear();
    for (const auto& each : found.marks) {
        const Mark& mark = each->mark;
        if (!ofRollCall(mark, last.started, module, group)) continue;
        marks.push_back(mark.journal);
        last.places.push_back(mark.journal.place);
        last.ids.push_back(mark.journal.id);
    }
    return marks;
}

// Removes from the log and the journal of the working folder the marks that pick finds among those that
// among selects, through the correction that appends made meanwhile survive; read again when the log
// changed between the reading and the correction's lock. found tells whether pick found any.
CorrectionOutcome removeMarks(const MarkSelection& among,
                              const std::function<std::vector<const FoundMark*>(const FoundMarks&)>& pick, bool& found) {
    constexpr int attempts = 3;
    CorrectionOutcome outcome;
    found = false;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const FoundMarks marks = readMarks("", among);
        if (!marks.status.ok()) {
            outcome.status = marks.status;
            return outcome;
        }
        std::vector<ConfirmedChange> removals;
        for (const FoundMark* mark : pick(marks)) removals.push_back({{mark->mark.line, 0}, mark->text});
        found = !removals.empty();
        if (!found) return {};
        outcome = correctMarks("", removals);
        if (outcome.status.ok() || outcome.changed) return outcome;
    }
    return outcome;
}

// The name of the student at place (from 1) of the class list.
std::string nameAtPlace(std::string_view classList, int place) {
    RecordStream stream = recordStreamFromText(classList);
    CurrentStudent student;
    for (int seen = 0; advanceStudentCursor(stream, student, {});)
        if (student.onShow && ++seen == place) return student.name;
    return {};
}

constexpr const char* middleDot = "\xC2\xB7";
constexpr const char* emDash = "\xE2\x80\x94";

}  // namespace

RollCallSession::RollCallSession(RollCallClocks clocks) : clocks_(std::move(clocks)) {}

Result<RollCallStart> RollCallSession::prepare(const std::string& module, GroupKind groupKind,
                                               const std::string& group) const {
    Result<std::string> classList = readClassList(module, groupKind, group);
    if (!classList.ok()) return classList.status();
    RollCallStart start;
    start.module = module;
    start.group = group;
    start.groupKind = groupKind;
    start.classList = std::move(*classList);
    if (start.classList == classListEnd) {
        Result<std::string> why = readWhyNoStudent(module, groupKind, group);
        if (!why.ok()) return why.status();
        start.noStudent = std::move(*why);
    }
    start.now = localTimestamp(clocks_.calendar());
    const std::vector<std::string> ids = classListIds(start.classList);
    start.students = static_cast<int>(ids.size());
    LastRollCall last = readLastRollCall(module, group, start.now, start.journal);
    start.laterThanNow = last.laterThanNow;
    // Only a roll call of today is offered to continue: the log is read for it alone.
    if (last.started.empty() || timestampDate(last.started) != timestampDate(start.now)) return start;
    const int journalLines = static_cast<int>(last.places.size());
    std::vector<JournalEntry> marks = marksInLog(last, module, group, start.journal);
    start.placeToContinue = placeToContinue(last, ids, timestampDate(start.now));
    if (start.placeToContinue != 0) {
        start.continuedStartedAt = last.started;
        start.continuedName = nameAtPlace(start.classList, start.placeToContinue);
        start.journalLinesWithoutMark = journalLines - static_cast<int>(marks.size());
        start.markedStudents = static_cast<int>(std::set<int>(last.places.begin(), last.places.end()).size());
        start.continuedMarks = std::move(marks);
    }
    return start;
}

Status RollCallSession::startAtFirst(const RollCallStart& start) {
    return begin(start, start.now);
}

Status RollCallSession::continueAt(const RollCallStart& start) {
    if (Status begun = begin(start, start.continuedStartedAt); !begun.ok()) return begun;
    for (const JournalEntry& entry : start.continuedMarks) {
        saved_.push_back({entry.place, entry.status[0], true, module_});
        marked_[static_cast<std::size_t>(entry.place)] = true;
    }
    return {};
}

Status RollCallSession::startAgain(const RollCallStart& start) {
    if (!start.continuedMarks.empty()) {
        bool found = false;
        const CorrectionOutcome removed = removeMarks(
            [&](std::size_t, std::string_view, std::string_view module) { return module == start.module; },
            [&](const FoundMarks& marks) {
                std::vector<const FoundMark*> picked;
                for (const auto& mark : marks.marks)
                    if (ofRollCall(mark->mark, start.continuedStartedAt, start.module, start.group))
                        picked.push_back(mark.get());
                return picked;
            },
            found);
        if (!removed.changed && !removed.status.ok()) return removed.status;
    }
    return startAtFirst(start);
}

Status RollCallSession::begin(const RollCallStart& start, const std::string& startedAt) {
    if (Status written = replaceFileContents(classListFile, start.classList); !written.ok()) return written;
    started_ = true;
    classListText_ = start.classList;
    classList_ = recordStreamFromText(classListText_);
    module_ = start.module;
    group_ = start.group;
    groupKind_ = start.groupKind;
    startedAt_ = startedAt;
    place_ = 0;
    shownAt_ = {};
    students_ = start.students;
    saved_.clear();
    lockHeld_ = {};
    marked_.assign(static_cast<std::size_t>(students_) + 2, false);
    idsByPlace_.clear();
    namesByPlace_.clear();
    RecordStream stream = recordStreamFromText(classListText_);
    for (CurrentStudent student; advanceStudentCursor(stream, student, {});) {
        if (!student.onShow) continue;
        idsByPlace_.push_back(student.id);
        namesByPlace_.push_back(student.name);
    }
    return {};
}

bool RollCallSession::isMarked(int place) const {
    return place >= 0 && static_cast<std::size_t>(place) < marked_.size() && marked_[static_cast<std::size_t>(place)];
}

MarkOutcome RollCallSession::mark(std::string_view statusCode, std::string_view moduleNumber) {
    MarkOutcome outcome;
    if (!started_ || clocks_.steady() - shownAt_ < nextPressGuard) return outcome;
    if (statusCode == noStatusChosen) {
        outcome.kind = MarkOutcome::noStatus;
        return outcome;
    }
    if (student_.onShow) {
        outcome.problem = checkRecord(student_.id, moduleNumber, statusCode);
        if (outcome.problem != RecordProblem::none) {
            outcome.kind = MarkOutcome::refused;
            return outcome;
        }
        const JournalEntry entry{startedAt_, module_,         group_, place_, student_.id, std::string(statusCode),
                                 localTimestamp(clocks_.calendar())};
        const AppendOutcome appended =
            appendLineWithCompanion(attendanceLogFile, attendanceRecord(student_.id, moduleNumber, statusCode),
                                    rollCallJournalFile, journalLine(entry));
        if (!appended.line.ok()) {
            outcome.kind = MarkOutcome::notSaved;
            outcome.failure = appended.line;
            return outcome;
        }
        if (!appended.companion.ok() && !journalFailureTold_) {
            journalFailureTold_ = true;
            outcome.journalFailure = appended.companion;
        }
        lockHeld_ = appended.turn;
        saved_.push_back({place_, statusCode[0], appended.companion.ok(), std::string(moduleNumber)});
        marked_[static_cast<std::size_t>(place_)] = true;
    }
    outcome.kind = MarkOutcome::done;
    return outcome;
}

bool RollCallSession::advance() {
    bool changed = false;
    for (;;) {
        // Students marked before the roll call was interrupted are passed over, unshown and unechoed.
        const bool passOver = isMarked(place_ + 1);
        if (!advanceStudentCursor(classList_, student_, passOver ? std::string() : std::string(echoLogFile)))
            return changed;
        changed = true;
        if (!student_.onShow) return true;
        ++place_;
        if (!isMarked(place_)) return true;
    }
}

void RollCallSession::studentAppeared() {
    shownAt_ = clocks_.steady();
}

std::optional<MarkToUndo> RollCallSession::markToUndo() const {
    if (saved_.empty()) return std::nullopt;
    const SavedMark& last = saved_.back();
    return MarkToUndo{namesByPlace_[static_cast<std::size_t>(last.place - 1)], std::string(1, last.status)};
}

UndoOutcome RollCallSession::undoLastMark() {
    UndoOutcome outcome;
    if (saved_.empty()) return outcome;
    const SavedMark last = saved_.back();
    const std::string& id = idsByPlace_[static_cast<std::size_t>(last.place - 1)];
    std::string logText = attendanceRecord(id, last.moduleNumber, std::string(1, last.status));
    logText.erase(logText.find_first_of("\r\n"));  // the log's lines are read without their line break
    // The mark whose journal line is this one's; without a journal line, the last such mark of the log
    // that has none (appends only ever add after it).
    auto pick = [&](const FoundMarks& found) {
        std::vector<const FoundMark*> marks;
        for (auto each = found.marks.rbegin(); each != found.marks.rend() && marks.empty(); ++each) {
            const Mark& mark = (*each)->mark;
            const bool ours = last.journaled ? mark.journalLine != 0 && mark.journal.started == startedAt_ &&
                                                   mark.journal.module == module_ && mark.journal.group == group_ &&
                                                   mark.journal.place == last.place && mark.journal.id == id
                                             : mark.journalLine == 0 && (*each)->text == logText;
            if (ours) marks.push_back(each->get());
        }
        return marks;
    };
    bool found = false;
    // Only the student's marks are held: the log and the journal stream past.
    const CorrectionOutcome removed =
        removeMarks([&](std::size_t, std::string_view markId, std::string_view) { return markId == id; }, pick, found);
    if (!removed.changed && !removed.status.ok()) {
        outcome.kind = UndoOutcome::failed;
        outcome.failure = removed.status;
        return outcome;
    }
    outcome.kind = found ? UndoOutcome::undone : UndoOutcome::notInLog;
    outcome.failure = removed.status;
    saved_.pop_back();
    marked_[static_cast<std::size_t>(last.place)] = false;
    // Back to just before the student of that mark, whom the next advance shows.
    classList_ = recordStreamFromText(classListText_);
    place_ = 0;
    while (place_ < last.place - 1 && advanceStudentCursor(classList_, student_, {}))
        if (student_.onShow) ++place_;
    return outcome;
}

std::string RollCallSession::progressLine() const {
    if (!started_) return {};
    const std::string separator = std::string(" ") + middleDot + " ";
    std::string line = module_ + separator + groupName(groupKind_, group_) + separator;
    if (student_.onShow)
        line += std::to_string(place_) + " of " + std::to_string(students_);
    else
        line += "end of the list of " + std::to_string(students_);
    if (const std::optional<MarkToUndo> last = markToUndo())
        line += separator + "last: " + last->name + " " + emDash + " " + statusName(last->status);
    // A lock kept by another does not stop the roll call: a quiet note here, not an alert.
    if (!lockHeld_.ok()) line += separator + attendanceLogFile + " " + lockHeld_.text() + ": marks saved all the same";
    return line;
}
