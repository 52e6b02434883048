// A roll call of one class, from "Start Roll Call" to the end of its class list: whom it shows, where
// it stands, and what a press of "Next" writes. The window asks the lecturer's questions and shows
// what the session tells it.
#pragma once

#include "platform/status.h"
#include "rollcall/attendance_log.h"
#include "rollcall/journal.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/student_cursor.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A roll call ready to start: the class list of its module and group, and what the journal and the
// log tell of an earlier roll call of that class.
struct RollCallStart {
    std::string module, group;
    GroupKind groupKind = GroupKind::lecture;
    std::string classList;
    std::string noStudent;    // why no student is in the class, for the lecturer; empty when some are
    std::string now;          // when the roll call was asked for, its start time unless it continues another
    Status journal;           // why the journal, or the log that it was checked against, could not be read
    int placeToContinue = 0;  // the first unmarked student of the class's roll call started today and left
                              // unfinished; 0 when there is none
    std::string continuedStartedAt;  // when that roll call started
    std::string continuedName;       // the name of the student at placeToContinue
    // The marks of that roll call that are in the log, as its journal lines tell them, in the log's order:
    // what continuing keeps and starting again removes.
    std::vector<JournalEntry> continuedMarks;
    int markedStudents = 0;          // the students of the class list among them
    int journalLinesWithoutMark = 0;  // lines of that roll call in the journal whose mark is not in the log
    int laterThanNow = 0;            // journal lines of the class passed over, their start time after now
    int students = 0;                // the students of the class list
};

// The mark that undo would take back: the student's name and the status code.
struct MarkToUndo {
    std::string name, status;
};

// What an undo came to.
struct UndoOutcome {
    enum Kind {
        nothing,   // the roll call has saved no mark
        undone,    // the mark was removed from the log and the journal; failure may tell that the old log was not kept
        notInLog,  // the mark was no longer in the log (corrected meanwhile): the student is shown again all the same
        failed,    // the log could not be corrected (failure): nothing changed
    };
    Kind kind = nothing;
    Status failure;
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
    // start time, so that the journal lines that follow are of the same roll call; its marks are this
    // roll call's, for undo to take back.
    Status continueAt(const RollCallStart& start);

    // Removes the marks of the unfinished roll call from the log and the journal, then starts at the
    // first student; nothing starts when they cannot be removed.
    Status startAgain(const RollCallStart& start);

    // A press of "Next" with the selection's status and module number: records the mark of the student
    // on show in the log and, in the same turn, its line in the journal.
    MarkOutcome mark(std::string_view statusCode, std::string_view moduleNumber);

    // Moves to the next student of the class list, echoing the lines read to try.txt; false when the
    // student did not change (the list has ended).
    bool advance();

    // Notes that the student on show has just appeared: the press guard runs from now.
    void studentAppeared();

    // The last mark of this roll call that undo would take back; null when there is none.
    std::optional<MarkToUndo> markToUndo() const;

    // Removes markToUndo from the log and the journal, through the same correction as any other, safe
    // while other programs append; the student of that mark is then shown again at the next advance.
    UndoOutcome undoLastMark();

    bool started() const { return started_; }
    const CurrentStudent& student() const { return student_; }
    int place() const { return place_; }
    const std::string& startedAt() const { return startedAt_; }
    SteadyTime shownAt() const { return shownAt_; }

    // Where the roll call stands, for the window's status line: "EE301 · lecture group 1 · 26 of 40 ·
    // last: Zoë Rossi — Absent", the last part once this roll call has saved a mark, and a note when
    // that mark went without the log's lock, which another kept; empty before any roll call.
    std::string progressLine() const;

private:
    Status begin(const RollCallStart& start, const std::string& startedAt);
    bool isMarked(int place) const;

    RollCallClocks clocks_;
    bool started_ = false;
    // The class list that startAtFirst or continueAt wrote, held in memory so that nothing done to
    // generateList1.txt afterwards (another window's roll call, a rename, a deletion) changes whom the
    // roll call calls, and what its journal lines say.
    std::string classListText_;
    RecordStream classList_;
    std::string module_, group_;
    GroupKind groupKind_ = GroupKind::lecture;
    std::string startedAt_;
    CurrentStudent student_;  // stays from one roll call to the next, as the window shows it
    int place_ = 0;           // the place in the class list of the student on show
    SteadyTime shownAt_{};
    bool journalFailureTold_ = false;
    Status lockHeld_;  // the lock kept by another, as the last mark found it
    int students_ = 0;
    // A mark of this roll call, kept small: a roll call of thousands keeps them all.
    struct SavedMark {
        int place = 0;
        char status = 0;
        bool journaled = false;    // its journal line was written
        std::string moduleNumber;  // as its log line holds it
    };
    std::vector<SavedMark> saved_;  // this roll call's marks, oldest first
    std::vector<bool> marked_;      // by place: marked in this roll call, passed over when moving on
    std::vector<std::string> idsByPlace_, namesByPlace_;  // of the class list, from place 1 at index 0
};
