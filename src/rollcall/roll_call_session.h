// A roll call of one class, from "Start Roll Call" to the end of its class list: whom it shows, where
// it stands, and what a press of "Next" writes. The window asks the lecturer's questions and shows
// what the session tells it.
#pragma once

#include "platform/status.h"
#include "rollcall/attendance_log.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/student_cursor.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

using SteadyTime = std::chrono::steady_clock::time_point;

// The clocks a roll call reads: a monotonic one for the time a student has been on show, and the
// calendar for the journal.
struct RollCallClocks {
    std::function<SteadyTime()> steady = [] { return std::chrono::steady_clock::now(); };
    std::function<std::time_t()> calendar = [] { return std::time(nullptr); };
};

// A press of "Next" that comes sooner than this after a student appeared is taken for the second click
// of a double click, a key's auto-repeat or a bouncing button, and does nothing.
constexpr std::chrono::milliseconds nextPressGuard{300};

// The status code of a selection in which no status button is on.
constexpr std::string_view noStatusChosen = "0000";

// A roll call ready to start: the class list of its module and group, and what the journal tells of
// an earlier roll call of that class.
struct RollCallStart {
    std::string module, group;
    GroupKind groupKind = GroupKind::lecture;
    std::string classList;
    std::string noStudent;    // why no student is in the class, for the lecturer; empty when some are
    std::string now;          // when the roll call was asked for, its start time unless it continues another
    Status journal;           // why the journal, which is there, could not be read
    int placeToContinue = 0;  // the next unmarked student of the class's roll call started today and left
                              // unfinished; 0 when there is none
    std::string continuedStartedAt;  // when that roll call started
    std::string continuedName;       // the name of the student at placeToContinue
    int students = 0;                // the students of the class list
};

// What a press of "Next" came to.
struct MarkOutcome {
    enum Kind {
        ignored,         // no roll call has started, or the student appeared too recently: nothing happens
        noStatus,        // no status is chosen
        refused,         // the record would not read back as written: problem tells why
        notSaved,        // the log could not be written (failure): the student stays on show
        done,            // the mark is saved, or nobody was on show: the roll call moves on
    };
    Kind kind = ignored;
    RecordProblem problem = RecordProblem::none;
    Status failure;
    // With done: why the mark's journal line could not be written, told for the first such line of the
    // session only.
    Status journalFailure;
};

class RollCallSession {
public:
    explicit RollCallSession(RollCallClocks clocks = {});

    // Picks the class of module and group out of the roster and reads the journal for an unfinished roll
    // call of it; the roster's failure when the roster cannot be read. A missing journal is not created.
    Result<RollCallStart> prepare(const std::string& module, GroupKind groupKind, const std::string& group) const;

    // Writes the class list of start to generateList1.txt and makes it the session's roll call, which
    // shows its first student at the next advance. Nothing changes when the class list cannot be written.
    Status startAtFirst(const RollCallStart& start);

    // As startAtFirst, but passes over the students that the unfinished roll call marked, and keeps its
    // start time, so that the journal lines that follow are of the same roll call.
    Status continueAt(const RollCallStart& start);

    // A press of "Next" with the selection's status and module number: records the mark of the student
    // on show in the log and, in the same turn, its line in the journal.
    MarkOutcome mark(std::string_view statusCode, std::string_view moduleNumber);

    // Moves to the next student of the class list, echoing the lines read to try.txt; false when the
    // student did not change (the list has ended).
    bool advance();

    // Notes that the student on show has just appeared: the press guard runs from now.
    void studentAppeared();

    bool started() const { return started_; }
    const CurrentStudent& student() const { return student_; }
    int place() const { return place_; }
    const std::string& startedAt() const { return startedAt_; }
    SteadyTime shownAt() const { return shownAt_; }

    // Where the roll call stands, for the window's status line: "EE301 · lecture group 1 · 26 of 40 ·
    // last: Zoë Rossi — Absent", the last part once this roll call has saved a mark; empty before any
    // roll call.
    std::string progressLine() const;

private:
    Status begin(const RollCallStart& start, const std::string& startedAt, int skip);

    RollCallClocks clocks_;
    bool started_ = false;
    // The class list that startAtFirst or continueAt wrote, held in memory so that nothing done to
    // generateList1.txt afterwards (another window's roll call, a rename, a deletion) changes whom the
    // roll call calls, and what its journal lines say.
    RecordStream classList_;
    std::string module_, group_;
    GroupKind groupKind_ = GroupKind::lecture;
    std::string startedAt_;
    CurrentStudent student_;  // stays from one roll call to the next, as the window shows it
    int place_ = 0;           // the place in the class list of the student on show
    SteadyTime shownAt_{};
    bool journalFailureTold_ = false;
    int students_ = 0;
    // The student and status of this roll call's last saved mark; the name is empty before the first.
    std::string lastMarkedName_, lastMarkedStatus_;
};
