// What the Class page shows of a class folder, read off the window's thread: the roster's students
// with their photos, then the check of the folder and the roll calls of its journal.
#pragma once

#include "check/class_check.h"
#include "platform/status.h"
#include "rollcall/work_progress.h"

#include <cstddef>
#include <string>
#include <vector>

// A student of the roster as the table shows it.
struct RosterRow {
    std::string name, id, groups, modules, photo;
};

struct RosterReading {
    bool found = false;  // studentList.txt is there
    Status status;       // why it could not be read, when it could not
    std::vector<RosterRow> students;
    std::size_t withoutPhoto = 0;
};

// Reads studentList.txt of folder ("" for the working folder) by the program's line and field rules:
// a line without fields is no student, and the rest of a line longer than the roster's line maximum
// belongs to its student as the check counts it. Cancelled, it gives WorkProgress::cancelledStatus().
RosterReading readRosterRows(const std::string& folder, WorkProgress& progress);

struct CheckReading {
    CheckTotals totals;
    std::vector<CheckFinding> findings;  // as attendance-cli check tells them, in its order
    bool journalFound = false;
    std::size_t rollCalls = 0;  // of the journal: one for each start, module and group
    Status status;              // why the journal could not be read, when it could not
};

// Checks folder as attendance-cli check does (finishing an interrupted correction first), then counts
// the roll calls of RollCallJournal.txt as the lessons held are counted. Cancelled, it gives
// WorkProgress::cancelledStatus() soon, from within the check's reading of the log and the journal.
CheckReading readCheck(const std::string& folder, WorkProgress& progress);
