// The journal of roll calls, RollCallJournal.txt: one line a mark, telling which roll call made it and when.
#pragma once

#include <string>
#include <string_view>

constexpr const char* rollCallJournalFile = "RollCallJournal.txt";

// One journal line: "started,module,group,place,ID,status,marked".
struct JournalEntry {
    std::string started, module, group;  // the roll call: when "Start Roll Call" was pressed, and its selection
    int place = 0;                       // the student's place in that roll call's class list, from 1
    std::string id, status, marked;      // the mark, and when it was written
};

// Reads a journal line (without its line break); false when it is not seven comma-separated fields.
bool parseJournalLine(std::string_view line, JournalEntry& entry);
