// The journal of roll calls: one line per mark, beside AttendanceRecord.txt, telling when each roll
// call started, with which module and group, and when each of its marks was made.
//   started,module,group,place,ID,status,marked
// started and marked are local times with their UTC offset, "YYYY-MM-DDTHH:MM:SS+HH:MM"; place is the
// student's 1-based place among the students of that roll call's class list.
#pragma once

#include "rollcall/record_format.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct JournalEntry {
    std::string started, module, group;
    int place = 0;
    std::string id, status, marked;
};

// The longest journal line read; longer ones come back in pieces that do not parse.
constexpr std::size_t journalLineMax = 511;

// The journal line of entry, line break included.
std::string journalLine(const JournalEntry& entry);

// Takes a line of exactly seven comma-separated fields, with two well-formed times, a place of 1 or more
// and a status of 1 to 4; false (entry unspecified) for anything else.
bool parseJournalLine(std::string_view line, JournalEntry& entry);

// The fields of a journal line as views into it, for the loops over long journals that copy nothing.
struct JournalFields {
    std::string_view started, module, group;
    int place = 0;
    std::string_view id, status, marked;
};

// Takes a line as parseJournalLine does; false (fields unspecified) for anything else.
bool splitJournalLine(std::string_view line, JournalFields& fields);

// Takes a line as splitJournalLine does, given before, the fields of a line taken by it (or by this)
// whose text is still in memory, or empty fields: a line that begins with the same start, module and
// group, as the lines of one roll call do, has only its other fields read.
bool splitJournalLineAfter(std::string_view line, const JournalFields& before, JournalFields& fields);

// The time as "YYYY-MM-DDTHH:MM:SS+HH:MM", from its local and its UTC calendar fields.
std::string formatTimestamp(const std::tm& local, const std::tm& utc);

// The moment t in local time with its UTC offset.
std::string localTimestamp(std::time_t t);

// True for a text of the form "YYYY-MM-DDTHH:MM:SS+HH:MM" (or "-HH:MM").
bool isTimestamp(std::string_view text);

// The date part, "YYYY-MM-DD", of a timestamp.
inline std::string_view timestampDate(std::string_view timestamp) {
    return timestamp.substr(0, 10);
}

// What the journal holds of the last roll call of one module and group: when it started and the
// places and IDs it marked, in the order they were marked. started is empty when there was none.
struct LastRollCall {
    std::string started;
    std::vector<int> places;
    std::vector<std::string> ids;
    int laterThanNow = 0;  // lines of the module and group passed over, their roll call starting after now
};

// True when timestamp a is later than timestamp b, their local times compared as written.
bool isLaterThan(std::string_view a, std::string_view b);

// Reads the journal to its end and gives the last roll call started with this module and group, no
// later than now (a start time in the future is a wrong clock or a forged line, and is passed over).
LastRollCall findLastRollCall(RecordStream& journal, std::string_view module, std::string_view group,
                              std::string_view now);

// The place (from 1) at which the last roll call would go on: its first unmarked place. It must have
// started on the day today ("YYYY-MM-DD"), marked some places, its marks must stand at the places of
// the same IDs in the class list now built (whose IDs by place are ids), and a place must be left
// unmarked. 0 when there is nothing to continue.
int placeToContinue(const LastRollCall& last, const std::vector<std::string>& ids, std::string_view today);

// The local date and time at the start of a journal time, as numbers (for charts over time).
struct JournalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads the local date and time at the start of a journal time; false when it does not begin with a
// well-formed one. The UTC offset after it is not read.
bool parseJournalTime(std::string_view text, JournalTime& time);

// True for a day of the calendar written "YYYY-MM-DD" (2024-02-29 is one, 2023-02-29 is not), the
// form in which the journal's times begin.
bool isCalendarDate(std::string_view text);
