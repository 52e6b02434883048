#include "rollcall/roll_call_session.h"

#include "platform/os_files.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/text_file.h"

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
LastRollCall readLastRollCall(const std::string& module, const std::string& group, Status& failure) {
    Result<os::FileStatus> status = os::fileStatus(rollCallJournalFile, true);
    if (!status.ok() || status->kind == os::FileKind::missing) return {};
    RecordStream journal = openRecordStream(rollCallJournalFile);
    LastRollCall last = findLastRollCall(journal, module, group);
    failure = journal.status();
    return last;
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
    const LastRollCall last = readLastRollCall(module, group, start.journal);
    start.placeToContinue = placeToContinue(last, ids, timestampDate(start.now));
    if (start.placeToContinue != 0) {
        start.continuedStartedAt = last.started;
        start.continuedName = nameAtPlace(start.classList, start.placeToContinue);
    }
    return start;
}

Status RollCallSession::startAtFirst(const RollCallStart& start) {
    return begin(start, start.now, 0);
}

Status RollCallSession::continueAt(const RollCallStart& start) {
    return begin(start, start.continuedStartedAt, start.placeToContinue - 1);
}

Status RollCallSession::begin(const RollCallStart& start, const std::string& startedAt, int skip) {
    if (Status written = replaceFileContents(classListFile, start.classList); !written.ok()) return written;
    started_ = true;
    classList_ = recordStreamFromText(start.classList);
    module_ = start.module;
    group_ = start.group;
    groupKind_ = start.groupKind;
    startedAt_ = startedAt;
    place_ = 0;
    shownAt_ = {};
    students_ = start.students;
    lastMarkedName_.clear();
    lastMarkedStatus_.clear();
    while (place_ < skip && advanceStudentCursor(classList_, student_, {}))
        if (student_.onShow) ++place_;
    return {};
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
        lastMarkedName_ = student_.name;
        lastMarkedStatus_ = std::string(statusCode);
    }
    outcome.kind = MarkOutcome::done;
    return outcome;
}

bool RollCallSession::advance() {
    if (!advanceStudentCursor(classList_, student_, echoLogFile)) return false;
    if (student_.onShow) ++place_;
    return true;
}

void RollCallSession::studentAppeared() {
    shownAt_ = clocks_.steady();
}

std::string RollCallSession::progressLine() const {
    if (!started_) return {};
    const std::string separator = std::string(" ") + middleDot + " ";
    std::string line = module_ + separator + groupName(groupKind_, group_) + separator;
    if (student_.onShow)
        line += std::to_string(place_) + " of " + std::to_string(students_);
    else
        line += "end of the list of " + std::to_string(students_);
    if (!lastMarkedName_.empty())
        line += separator + "last: " + lastMarkedName_ + " " + emDash + " " + statusName(lastMarkedStatus_);
    return line;
}
