/*
 * Reads an attendance log and its journal from bytes held in memory, pairs each mark with its
 * journal line, and builds both files anew after corrections. readMarkLog cuts the bytes into
 * lines, parses them and pairs them by ID, module and status. The resulting MarkLog holds line
 * numbers, offsets and views into the caller's bytes, so those bytes must outlive it.
 * correctedFiles and the offset functions rely on that same log, and correctedFiles must be given
 * the very bytes it was read from.
 */
#include "rollcall/mark_log.h"

#include "rollcall/log_format.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using MarkKey = std::tuple<std::string_view, std::string_view, std::string_view>;

// When several changes name the same line, the first one in the vector counts.
const MarkChange* changeOf(const std::vector<MarkChange>& changes, std::size_t line) {
    for (const MarkChange& change : changes)
        if (change.line == line) return &change;
    return nullptr;
}

// The bytes of one line after a change: left out, or with the status (one character, at statusAt) replaced.
void appendChanged(std::string& out, std::string_view bytes, const FileLine& line, const MarkChange* change,
                   std::size_t statusAt) {
    std::string_view whole = bytes.substr(line.offset, line.size);
    if (change == nullptr) {
        out.append(whole);
    } else if (change->status != 0) {
        // The place is worked out before the append, while out.size() is still where this line
        // will start. Earlier removals make out shorter than the source, so the file offset can't
        // be used as it is: for a line at 100 with its status at 105 and 90 bytes written so far,
        // the status lands at 95.
        std::size_t at = out.size() + (statusAt - line.offset);
        out.append(whole);
        out[at] = change->status;
    }
}

// The lines of a log or a journal: a UTF-8 byte-order mark, as every reader takes it, is no part of
// the first line, which then starts at offset 3.
std::vector<FileLine> linesPastByteOrderMark(std::string_view bytes) {
    std::vector<FileLine> lines = splitFileLines(bytes);
    if (!lines.empty() && lines.front().text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) {
        // Offset, size and text move together, so that offset + text.size() is still the end of
        // the text, which the status offsets are counted from.
        lines.front().offset += utf8ByteOrderMark.size();
        lines.front().size -= utf8ByteOrderMark.size();
        lines.front().text.remove_prefix(utf8ByteOrderMark.size());
    }
    return lines;
}

}  // namespace

std::vector<FileLine> splitFileLines(std::string_view bytes) {
    std::vector<FileLine> lines;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t lf = bytes.find('\n', offset);
        // The end takes in the LF, so the sizes of the lines add up to the whole file and copying
        // them loses nothing.
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        std::string_view text = bytes.substr(offset, (lf == std::string_view::npos ? bytes.size() : lf) - offset);
        // A CR at the end of a last line without an LF stays in the text.
        if (lf != std::string_view::npos && !text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({lines.size() + 1, offset, end - offset, text});
        offset = end;
    }
    return lines;
}

bool parseMark(std::string_view text, std::string_view& id, std::string_view& module, std::string_view& status) {
    // The roll call writes no record the reports would read back otherwise (see checkRecord).
    if (text.size() >= logLineMax) return false;
    std::size_t first = text.find(',');
    if (first == std::string_view::npos) return false;
    std::size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos) return false;
    id = text.substr(0, first);
    // For "12,A,3" the commas are at 2 and 4: the module is the 1 character from 3, the status all
    // from 5.
    module = text.substr(first + 1, second - first - 1);
    status = text.substr(second + 1);
    // The three fields are already set here, even when the result is false, so callers must go by
    // the result.
    return !id.empty() && !module.empty() && isStatusCode(status);
}

MarkLog readMarkLog(std::string_view logBytes, std::string_view journalBytes) {
    MarkLog log;
    log.logLines = linesPastByteOrderMark(logBytes);
    log.journalLines = linesPastByteOrderMark(journalBytes);

    // Each key's journal lines stand in file order, which the pairing by place below depends on.
    std::map<MarkKey, std::vector<std::pair<std::size_t, JournalEntry>>> journalOfKey;
    for (const FileLine& line : log.journalLines) {
        JournalEntry entry;
        if (!parseJournalLine(line.text, entry)) continue;
        // The key's views point into the journal's bytes: fields 1 (module), 4 (ID) and 5 (status).
        std::string_view fields[7];
        std::size_t start = 0;
        for (std::string_view& field : fields) {
            // A missing comma gives the end of the text, which ends the last field. A start beyond
            // that would make substr throw, so this relies on parseJournalLine having accepted the
            // line.
            std::size_t comma = std::min(line.text.find(',', start), line.text.size());
            field = line.text.substr(start, comma - start);
            start = comma + 1;
        }
        MarkKey key{fields[4], fields[1], fields[5]};
        journalOfKey[key].emplace_back(line.number, std::move(entry));
    }

    for (const FileLine& line : log.logLines) {
        Mark mark;
        if (!parseMark(line.text, mark.id, mark.module, mark.status)) {
            // Adds 1 for a line with text and 0 for an empty one.
            log.notMarks += !line.text.empty();
            continue;
        }
        mark.line = line.number;
        log.marks.push_back(std::move(mark));
    }
    // Paired from the end of both files: marks made before the journal was kept have none, and the
    // latest marks, which corrections and a resumed roll call are about, go with the latest lines.
    std::map<MarkKey, std::size_t> marksOfKey;
    // The counts must be complete before pairing starts, as a place counted from the end needs the
    // total.
    for (const Mark& mark : log.marks) ++marksOfKey[MarkKey{mark.id, mark.module, mark.status}];
    std::map<MarkKey, std::size_t> seen;
    for (Mark& mark : log.marks) {
        const MarkKey key{mark.id, mark.module, mark.status};
        const std::size_t k = seen[key]++;
        const auto found = journalOfKey.find(key);
        if (found == journalOfKey.end()) continue;
        const std::size_t journalIndex = partnerPlace(k, marksOfKey[key], found->second.size());
        if (journalIndex == noPartner) continue;
        mark.journalLine = found->second[journalIndex].first;
        mark.journal = found->second[journalIndex].second;
    }
    for (auto& [key, lines] : journalOfKey) {
        const auto marks = marksOfKey.find(key);
        const std::size_t paired = std::min(lines.size(), marks == marksOfKey.end() ? 0 : marks->second);
        for (std::size_t i = 0; i < lines.size() - paired; ++i) log.journalWithoutMark.push_back(std::move(lines[i]));
    }
    // The map gave the lines key by key, so the order of the journal has to be restored.
    std::sort(log.journalWithoutMark.begin(), log.journalWithoutMark.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return log;
}

const Mark* markOnLine(const MarkLog& log, std::size_t line) {
    for (const Mark& mark : log.marks)
        if (mark.line == line) return &mark;
    return nullptr;
}

std::vector<const Mark*> marksOfRollCall(const MarkLog& log, std::string_view started, std::string_view module,
                                         std::string_view group) {
    std::vector<const Mark*> marks;
    for (const Mark& mark : log.marks) {
        if (mark.journalLine == 0 || mark.journal.started != started) continue;
        // The group is compared only when a module is given; with an empty module it is ignored.
        if (!module.empty() && (mark.journal.module != module || mark.journal.group != group)) continue;
        // The pointers lead into log.marks and hold only while that vector is unchanged.
        marks.push_back(&mark);
    }
    return marks;
}

std::size_t logStatusOffset(const MarkLog& log, const Mark& mark) {
    // Line numbers start at 1 and indexes at 0. The status is the last character of a mark's text.
    const FileLine& line = log.logLines[mark.line - 1];
    return line.offset + line.text.size() - 1;
}

std::size_t journalStatusOffset(const MarkLog& log, const Mark& mark) {
    // The line ends in the status, a comma and the marked field, so the status stands 2 characters
    // before that field. A mark with journalLine 0 must not get here, as the index would wrap
    // round.
    const FileLine& line = log.journalLines[mark.journalLine - 1];
    return line.offset + line.text.size() - mark.journal.marked.size() - 2;
}

CorrectedFiles correctedFiles(std::string_view logBytes, std::string_view journalBytes, const MarkLog& log,
                              const std::vector<MarkChange>& changes) {
    CorrectedFiles files;
    files.log.reserve(logBytes.size());
    files.journal.reserve(journalBytes.size());
    // Indexed by line number, hence one element more; element 0 is unused.
    std::vector<const MarkChange*> journalChange(log.journalLines.size() + 1, nullptr);
    std::vector<std::size_t> journalStatusAt(log.journalLines.size() + 1, 0);
    // What stands before the first line (a byte-order mark) stays.
    files.log.append(logBytes.substr(0, log.logLines.empty() ? 0 : log.logLines.front().offset));
    files.journal.append(journalBytes.substr(0, log.journalLines.empty() ? 0 : log.journalLines.front().offset));
    std::size_t next = 0;  // marks and log lines go in the same order
    for (const FileLine& line : log.logLines) {
        const Mark* mark = nullptr;
        while (next < log.marks.size() && log.marks[next].line < line.number) ++next;
        // Stays null for a line that is no mark, which is then copied as it is.
        if (next < log.marks.size() && log.marks[next].line == line.number) mark = &log.marks[next];
        const MarkChange* change = mark != nullptr ? changeOf(changes, line.number) : nullptr;
        if (change != nullptr && mark->journalLine != 0) {
            // Kept for the journal loop below, which looks it up by journal line, since the change
            // itself names a line of the log.
            journalChange[mark->journalLine] = change;
            journalStatusAt[mark->journalLine] = journalStatusOffset(log, *mark);
        }
        // The 0 is never used as an offset, because without a change the line is copied whole.
        appendChanged(files.log, logBytes, line, change, change != nullptr ? logStatusOffset(log, *mark) : 0);
    }
    for (const FileLine& line : log.journalLines)
        appendChanged(files.journal, journalBytes, line, journalChange[line.number], journalStatusAt[line.number]);
    return files;
}
