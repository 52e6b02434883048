// The marks of the attendance log by line, paired with their journal lines, and the log and journal
// after marks are changed or removed.
#pragma once

#include "rollcall/journal.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A line of a file as it stands on disk: numbered from 1, its bytes from offset up to and with its
// line break (size), and its text without the line break (a CR before the LF is not part of it).
struct FileLine {
    std::size_t number = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::string_view text;
};

// The lines of bytes, split at every LF; a last line without an LF is a line when it holds anything.
std::vector<FileLine> splitFileLines(std::string_view bytes);

// A well-formed mark of the log: "ID,module,status", three non-empty fields, status 1 to 4, a line short
// enough to be read back whole.
struct Mark {
    std::size_t line = 0;         // its line in the log
    std::string_view id, module, status;
    std::size_t journalLine = 0;  // its line in the journal, 0 when none goes with it
    JournalEntry journal;         // that line, read
};

// True when text is a well-formed mark; its fields are then given.
bool parseMark(std::string_view text, std::string_view& id, std::string_view& module, std::string_view& status);

// The marks of a log with their journal lines, paired from the end of both files: the k-th last mark of
// a given ID, module and status goes with the k-th last journal line of the same ID, module and status,
// so that marks older than the journal are those without a line. Views point into the bytes given. A
// byte-order mark at the start of either file is no part of its first line.
struct MarkLog {
    std::vector<FileLine> logLines, journalLines;
    std::vector<Mark> marks;  // in the order of the log
    std::size_t notMarks = 0;  // lines of the log that are no well-formed mark (empty ones left out)
    // Well-formed journal lines that no mark of the log goes with (its mark removed or never written),
    // in the order of the journal: their line numbers and contents.
    std::vector<std::pair<std::size_t, JournalEntry>> journalWithoutMark;
};

MarkLog readMarkLog(std::string_view logBytes, std::string_view journalBytes);

// The pairing rule in counts: of the marks and the journal lines of one ID, module and status, the last
// of each kind pair up in order. Given the place (from 0, in file order) of one of count items of one
// kind and the number of items of the other kind, the place of its partner, or noPartner.
constexpr std::size_t noPartner = static_cast<std::size_t>(-1);
constexpr std::size_t partnerPlace(std::size_t place, std::size_t count, std::size_t otherCount) {
    return place + otherCount >= count ? place + otherCount - count : noPartner;
}

// The mark on a line of the log, or nullptr when that line is no well-formed mark.
const Mark* markOnLine(const MarkLog& log, std::size_t line);

// The marks of the roll call started at started, in the order of the log: those whose journal line
// tells of it (and, when module and group are given, of that module and group).
std::vector<const Mark*> marksOfRollCall(const MarkLog& log, std::string_view started, std::string_view module = {},
                                         std::string_view group = {});

// A change to one mark: a new status ('1' to '4'), or its removal (status 0).
struct MarkChange {
    std::size_t line = 0;
    char status = 0;
};

// The bytes of the log and of the journal after the changes: a removed mark's line is left out, a
// changed mark gets its new status, and the journal line that goes with the mark likewise. Every other
// byte stays as it was. Each change must name the line of a mark of log.
struct CorrectedFiles {
    std::string log, journal;
};
CorrectedFiles correctedFiles(std::string_view logBytes, std::string_view journalBytes, const MarkLog& log,
                              const std::vector<MarkChange>& changes);

// Where, in the log and in the journal, the status of a mark is written, for a change in place; the
// journal's offset is meaningful only when the mark has a journal line.
std::size_t logStatusOffset(const MarkLog& log, const Mark& mark);
std::size_t journalStatusOffset(const MarkLog& log, const Mark& mark);
