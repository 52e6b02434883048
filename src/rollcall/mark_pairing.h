// The marks of the log paired with journal lines while both files stream past, for logs too long to
// hold: the same pairing as readMarkLog, from counts of each ID, module and status.
#pragma once

#include "rollcall/journal.h"
#include "rollcall/record_format.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Calls onLine with every line of the stream that is whole within maxChars characters, in order, with
// its number from 1; the pieces of a longer line, which readMarkLog takes as one line, are passed over.
template <typename OnLine>
void forEachWholeLine(RecordStream& stream, std::size_t maxChars, OnLine&& onLine) {
    std::size_t number = 0;
    bool continues = false;  // the piece before filled maxChars: this one is the rest of its line
    forEachRecordLine(stream, maxChars, [&](std::string_view line) {
        if (!continues) onLine(++number, line);
        continues = line.size() == maxChars;
    });
}

// A journal line that was asked for, and whether a mark of the log goes with it.
struct PairedJournalLine {
    std::size_t line = 0;  // its line in the journal
    JournalEntry entry;
    bool hasMark = false;
};

// Which journal lines are asked for: those of the roll calls started on day ("YYYY-MM-DD", as the
// journal's times begin; every day when empty), of module only when it is not empty.
struct JournalSelection {
    std::string_view day, module;
};

// The journal lines selected, in journal order, each with whether a mark of the log goes with it by
// readMarkLog's pairing. Reads the journal and then the log once each; the memory used grows with
// the lines selected, not with either file.
std::vector<PairedJournalLine> pairJournalLines(RecordStream& journal, RecordStream& log, const JournalSelection& selection);
