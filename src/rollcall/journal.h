// The journal of roll calls, RollCallJournal.txt: one line per mark, written after the mark itself,
// telling when the roll call it belongs to was started and when the mark was made:
//   started,module,group,place,ID,status,marked
// e.g. 2026-12-15T09:00:03+01:00,PR201,2,1,S24002,1,2026-12-15T09:00:10+01:00
#pragma once

#include <string>
#include <string_view>

constexpr const char* journalFile = "RollCallJournal.txt";

// One line of the journal. started, module and group together name one roll call; place is the
// student's 1-based place in that roll call's class list.
struct JournalEntry {
    std::string started, module, group;
    int place = 0;
    std::string id, status, marked;
};

// Reads a journal line (by the field rule) into entry; false, leaving entry unspecified, unless the
// line has exactly seven fields and its place is a positive number.
bool parseJournalLine(std::string_view line, JournalEntry& entry);

// A time of the journal, YYYY-MM-DDTHH:MM:SS followed by the UTC offset, as local time.
struct JournalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads the local date and time at the start of a journal time; false when it does not begin with a
// well-formed one. The UTC offset after it is not read.
bool parseJournalTime(std::string_view text, JournalTime& time);
