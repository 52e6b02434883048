// Every mark of a log of years held in little memory, for a table that shows, filters and sorts
// millions of them: numbers into tables of the IDs, modules and roll calls, the texts of a mark made
// only when it is shown. Paired with the journal by readMarkLog's rule, as findMarks pairs them.
#pragma once

#include "platform/os_files.h"
#include "platform/status.h"
#include "rollcall/field_index.h"
#include "rollcall/work_progress.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint32_t noJournalLine = UINT32_MAX;

// 16 bytes a mark: a log of 256 MB holds fewer than 2^29 modules.
struct IndexedMark {
    std::uint32_t line = 0;                 // its line in the log
    std::uint32_t id = 0;                   // a number into MarkIndex::ids
    std::uint32_t module : 29;              // a number into MarkIndex::modules (set with statusNumber)
    std::uint32_t statusNumber : 3;         // 1 to 4
    std::uint32_t journal = noJournalLine;  // into MarkIndex::journalLines, or none goes with it
    char status() const { return static_cast<char>('0' + statusNumber); }  // '1' to '4'
};

// A roll call as the journal names it: when it started, its module and its group.
struct IndexedRollCall {
    std::string started, group;
    std::uint32_t module = 0;
};

// A journal line that a mark goes with.
struct IndexedJournalLine {
    std::uint32_t line = 0;      // its line in the journal
    std::uint32_t rollCall = 0;  // into MarkIndex::rollCalls
    std::array<char, 25> marked{};  // when the mark was made, "YYYY-MM-DDTHH:MM:SS+HH:MM"
};

struct MarkIndex {
    std::vector<IndexedMark> marks;  // every well-formed mark, in the order of the log
    std::deque<std::string> ids, modules;
    std::vector<IndexedRollCall> rollCalls;
    std::vector<IndexedJournalLine> journalLines;
    std::size_t notMarks = 0;            // lines of the log that are no well-formed mark (empty ones left out)
    std::size_t journalWithoutMark = 0;  // well-formed journal lines that no mark goes with

    std::string_view idOf(const IndexedMark& mark) const { return ids[mark.id]; }
    std::string_view moduleOf(const IndexedMark& mark) const { return modules[mark.module]; }
    // The roll call that made mark, or nullptr when it has no journal line.
    const IndexedRollCall* rollCallOf(const IndexedMark& mark) const {
        return mark.journal == noJournalLine ? nullptr : &rollCalls[journalLines[mark.journal].rollCall];
    }
    std::string_view markedOf(const IndexedMark& mark) const {
        if (mark.journal == noJournalLine) return {};
        const auto& marked = journalLines[mark.journal].marked;
        return std::string_view(marked.data(), marked.size());
    }
};

// A log of this many bytes or more is indexed in parts by several threads.
constexpr std::uint64_t markIndexPartedSize = std::uint64_t{1} << 20;

// Indexes the marks of the first logSize bytes of log with the journal lines of the first journalSize
// bytes of journal (which may be closed for no journal), reading each once, the log in parts (0: as
// many as partThreads gives for a large log, 1 for a small one) on threads of their own. The progress
// counts bytes of both; when it is cancelled the index is left incomplete and cancelledStatus is given.
Status buildMarkIndex(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                      std::uint64_t journalSize, MarkIndex& index, WorkProgress* progress, std::size_t parts = 0);

// Which marks a table shows: each text, when not empty, must be found in the mark's (name and ID
// without regard to ASCII letter case, the module exactly, the date at the start of its roll call's
// start); status, when not 0, equal.
struct MarkFilter {
    std::string name, id, module, date;
    char status = 0;
};

// The places in index.marks of the marks that filter picks, in the order of the log. names holds the
// name of each ID number (empty for none).
std::vector<std::uint32_t> filterMarks(const MarkIndex& index, const std::vector<std::string>& names,
                                       const MarkFilter& filter);

enum class MarkOrder { line, name, id, module, status, rollCall };

// Puts rows (places in index.marks, in the order of the log) in order by one column, marks that tie
// in the order of the log; reversed when descending. Takes time in proportion to the rows.
void sortMarks(const MarkIndex& index, const std::vector<std::string>& names, std::vector<std::uint32_t>& rows,
               MarkOrder order, bool descending);
