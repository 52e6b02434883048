// The marks on some lines of a log too long to hold, with their journal lines, found while both
// files stream past, and the corrected files written as they stream past again: what a correction
// needs of a log of years, in memory that does not grow with the files.
#pragma once

#include "platform/os_files.h"
#include "platform/status.h"
#include "rollcall/mark_log.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Calls onLine(number, offset, size, text) for each line of the first size bytes of file, cut as
// splitFileLines cuts them, the first past a UTF-8 byte-order mark (which stays in the file when it is
// copied): numbered from 1, size with the line break, text without it. Text longer
// than textMax is given cut to textMax + 1 characters (no mark or journal line is that long). An onLine
// that returns bool stops the scan by returning false.
constexpr std::size_t scannedTextMax = 4096;
template <typename OnLine>
Status scanFileLines(const os::FileHandle& file, std::uint64_t size, OnLine&& onLine);

// The same for the bytes [begin, end) of file, begin the start of a line: numbered from 1 there, the
// offsets those in the file, a byte-order mark passed over only at the start of the file.
template <typename OnLine>
Status scanFileRange(const os::FileHandle& file, std::uint64_t begin, std::uint64_t end, OnLine&& onLine);

// A mark found on a line asked for: the mark (its views point into text and journalText), where its
// line and its journal line stand, and where each one's status is written.
struct FoundMark {
    Mark mark;
    std::string text, journalText;
    std::uint64_t offset = 0, size = 0, statusOffset = 0;
    std::uint64_t journalOffset = 0, journalSize = 0, journalStatusOffset = 0;
};

struct FoundMarks {
    Status status;
    std::vector<std::unique_ptr<FoundMark>> marks;  // in the order of the log; none for a line asked for
                                                    // that holds no well-formed mark
    std::size_t allMarks = 0;  // well-formed marks of the whole log
    std::size_t notMarks = 0;  // lines of the log that are no well-formed mark (empty ones left out)
    // With a selection of journal lines: those it picks that no mark of the log goes with, in the order
    // of the journal.
    std::vector<std::pair<std::size_t, JournalEntry>> journalWithoutMark;
    const FoundMark* onLine(std::size_t line) const;
};

// The marks of the first logSize bytes of log that selected(line, id, module) picks, each paired with
// its journal line (of the first journalSize bytes of journal, which may be closed for no journal) by
// readMarkLog's rule, and, when journalSelected is given, the journal lines of the IDs and modules it
// picks that no mark goes with (it must pick the journal lines of every mark that selected picks).
// Reads each file once; the memory grows with the marks picked.
using MarkSelection = std::function<bool(std::size_t line, std::string_view id, std::string_view module)>;
using JournalLineSelection = std::function<bool(std::string_view id, std::string_view module)>;
FoundMarks findMarks(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                     std::uint64_t journalSize, const MarkSelection& selected,
                     const JournalLineSelection& journalSelected = {});

// The marks on lines, as findMarks finds them.
FoundMarks findMarksOnLines(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                            std::uint64_t journalSize, const std::vector<std::size_t>& lines);

// A piece of a file to change while it is copied: the bytes [offset, offset + size) left out, or,
// with a status, the byte at statusOffset replaced by it.
struct CopyChange {
    std::uint64_t offset = 0, size = 0, statusOffset = 0;
    char status = 0;
};

// Copies the first size bytes of from to the end of to with changes (in the order of the file), in
// large pieces.
Status copyWithChanges(const os::FileHandle& from, std::uint64_t size, const os::FileHandle& to,
                       std::vector<CopyChange> changes);

template <typename OnLine>
Status scanFileLines(const os::FileHandle& file, std::uint64_t size, OnLine&& onLine) {
    return scanFileRange(file, 0, size, std::forward<OnLine>(onLine));
}

template <typename OnLine>
Status scanFileRange(const os::FileHandle& file, std::uint64_t begin, std::uint64_t size, OnLine&& onLine) {
    std::vector<char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{4} << 20, size - begin + 1)));
    std::string carry;     // the start of a line that a piece cut, up to scannedTextMax + 1 characters
    bool cut = false;      // a line is under way across pieces
    std::uint64_t lineStart = begin;
    std::size_t number = 0;
    auto keep = [&](std::string_view text) {
        carry.append(text.substr(0, scannedTextMax + 1 - std::min(carry.size(), scannedTextMax + 1)));
    };
    auto give = [&](std::string_view text, std::uint64_t end, bool withBreak) {
        if (number == 0 && begin == 0 && text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) {
            text.remove_prefix(utf8ByteOrderMark.size());
            lineStart += utf8ByteOrderMark.size();
        }
        text = text.substr(0, scannedTextMax + 1);
        if (withBreak && !text.empty() && text.back() == '\r') text.remove_suffix(1);
        bool goOn = true;
        if constexpr (std::is_same_v<decltype(onLine(number, lineStart, end, text)), bool>)
            goOn = onLine(++number, lineStart, end - lineStart, text);
        else
            onLine(++number, lineStart, end - lineStart, text);
        lineStart = end;
        return goOn;
    };
    std::uint64_t at = begin;
    while (at < size) {
        std::size_t got = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at));
        if (Status read = os::readAt(file, at, piece.data(), want, got); !read.ok()) return read;
        if (got == 0) break;  // cut short meanwhile: what there is
        std::size_t from = 0;
        while (const void* found = std::memchr(piece.data() + from, '\n', got - from)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
            std::string_view text(piece.data() + from, end - from);
            if (cut) {
                keep(text);
                text = carry;
            }
            if (!give(text, at + end + 1, true)) return {};
            carry.clear();
            cut = false;
            from = end + 1;
        }
        if (from < got) {
            keep(std::string_view(piece.data() + from, got - from));
            cut = true;
        }
        at += got;
    }
    if (cut) give(carry, at, false);  // a last line without its line break
    return {};
}
