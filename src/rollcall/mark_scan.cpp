#include "rollcall/mark_scan.h"

#include "rollcall/journal.h"

#include <algorithm>
#include <unordered_map>

namespace {

// An ID, module and status of a mark asked for: how many marks of the log have it, how many journal
// lines do, and the last of those lines. Only the last `marks` lines can be partners of the marks
// counted, so no more are kept: the j-th line of the kind (from 0) at lastLines[j % marks].
struct MarkKind {
    std::string id, module, status;
    std::size_t marks = 0;
    struct JournalLine {
        std::size_t number = 0;
        std::uint64_t offset = 0, size = 0;
        std::string text;
    };
    std::size_t journalLines = 0;
    std::vector<JournalLine> lastLines;
    bool is(std::string_view otherId, std::string_view otherModule, std::string_view otherStatus) const {
        return otherId == id && otherModule == module && otherStatus == status;
    }
};

// Copies bytes [from, to) of source to the end of target.
Status copyRange(const os::FileHandle& source, std::uint64_t from, std::uint64_t to, const os::FileHandle& target,
                 std::vector<char>& piece) {
    while (from < to) {
        std::size_t got = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), to - from));
        if (Status read = os::readAt(source, from, piece.data(), want, got); !read.ok()) return read;
        if (got == 0) return Status::described("was cut short while it was copied", source.path);
        if (Status written = os::writeAll(target, std::string_view(piece.data(), got)); !written.ok()) return written;
        from += got;
    }
    return {};
}

}  // namespace

const FoundMark* FoundMarks::onLine(std::size_t line) const {
    for (const auto& found : marks)
        if (found->mark.line == line) return found.get();
    return nullptr;
}

FoundMarks findMarks(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                     std::uint64_t journalSize, const MarkSelection& selected,
                     const JournalLineSelection& journalSelected) {
    FoundMarks found;
    // Marks are paired from the end of both files, so a kind's marks are counted from its first mark
    // picked on: the partner of the k-th of n marks is the same as that of the (k - c)-th of n - c.
    std::vector<MarkKind> kinds;
    std::unordered_map<std::string, std::size_t> kindOf;
    std::string key;
    auto keyOf = [&key](std::string_view id, std::string_view module, std::string_view status) -> const std::string& {
        key.assign(id).append(1, '\0').append(module).append(1, '\0').append(status);
        return key;
    };
    struct Target {
        FoundMark* found;
        std::size_t kind, rank;  // its place among the marks of its kind counted, from 0
    };
    std::vector<Target> targets;
    found.status = scanFileLines(log, logSize, [&](std::size_t number, std::uint64_t offset, std::uint64_t size,
                                                   std::string_view text) {
        std::string_view id, module, status;
        if (!parseMark(text, id, module, status)) {
            found.notMarks += !text.empty();
            return;
        }
        ++found.allMarks;
        const bool picked = selected(number, id, module);
        if (kinds.empty() && !picked) return;
        auto known = kindOf.find(keyOf(id, module, status));
        if (known == kindOf.end()) {
            if (!picked) return;
            known = kindOf.emplace(key, kinds.size()).first;
            kinds.push_back({std::string(id), std::string(module), std::string(status), 0, 0, {}});
        }
        MarkKind& kind = kinds[known->second];
        if (picked) {
            auto mark = std::make_unique<FoundMark>();
            mark->text = std::string(text);
            parseMark(mark->text, mark->mark.id, mark->mark.module, mark->mark.status);
            mark->mark.line = number;
            mark->offset = offset;
            mark->size = size;
            mark->statusOffset = offset + text.size() - 1;
            targets.push_back({mark.get(), known->second, kind.marks});
            found.marks.push_back(std::move(mark));
        }
        ++kind.marks;
    });
    if (!found.status.ok() || (kinds.empty() && !journalSelected) || !journal.isOpen()) return found;

    // Of kinds without a mark, and of kinds with one those older than any partner.
    std::vector<std::pair<std::size_t, JournalEntry>> unpaired;
    found.status = scanFileLines(journal, journalSize, [&](std::size_t number, std::uint64_t offset, std::uint64_t size,
                                                           std::string_view text) {
        JournalFields fields;
        if (!splitJournalLine(text, fields)) return;
        const auto known = kindOf.find(keyOf(fields.id, fields.module, fields.status));
        if (known != kindOf.end()) {
            MarkKind& kind = kinds[known->second];
            if (kind.lastLines.size() < kind.marks) {
                kind.lastLines.push_back({number, offset, size, std::string(text)});
            } else {
                // The line it replaces is older than any partner: with a journal selection, one without a mark.
                MarkKind::JournalLine& line = kind.lastLines[kind.journalLines % kind.marks];
                JournalEntry entry;
                if (journalSelected && parseJournalLine(line.text, entry))
                    unpaired.emplace_back(line.number, std::move(entry));
                line.number = number;
                line.offset = offset;
                line.size = size;
                line.text.assign(text);
            }
            ++kind.journalLines;
        } else if (journalSelected && journalSelected(fields.id, fields.module)) {
            JournalEntry entry;
            if (parseJournalLine(text, entry)) unpaired.emplace_back(number, std::move(entry));
        }
    });
    if (!found.status.ok()) return found;
    for (const Target& target : targets) {
        const MarkKind& kind = kinds[target.kind];
        const std::size_t place = partnerPlace(target.rank, kind.marks, kind.journalLines);
        if (place == noPartner) continue;
        const MarkKind::JournalLine& line = kind.lastLines[place % kind.marks];
        FoundMark& mark = *target.found;
        mark.journalText = line.text;
        if (!parseJournalLine(mark.journalText, mark.mark.journal)) continue;
        mark.mark.journalLine = line.number;
        mark.journalOffset = line.offset;
        mark.journalSize = line.size;
        mark.journalStatusOffset = line.offset + line.text.size() - mark.mark.journal.marked.size() - 2;
    }
    found.journalWithoutMark = std::move(unpaired);
    std::sort(found.journalWithoutMark.begin(), found.journalWithoutMark.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

FoundMarks findMarksOnLines(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                            std::uint64_t journalSize, const std::vector<std::size_t>& lines) {
    std::vector<std::size_t> asked = lines;
    std::sort(asked.begin(), asked.end());
    return findMarks(log, logSize, journal, journalSize, [&asked](std::size_t line, std::string_view, std::string_view) {
        return std::binary_search(asked.begin(), asked.end(), line);
    });
}

Status copyWithChanges(const os::FileHandle& from, std::uint64_t size, const os::FileHandle& to,
                       std::vector<CopyChange> changes) {
    std::sort(changes.begin(), changes.end(),
              [](const CopyChange& a, const CopyChange& b) { return a.offset < b.offset; });
    std::vector<char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{4} << 20, size + 1)));
    std::uint64_t at = 0;
    for (const CopyChange& change : changes) {
        if (change.status == 0) {
            if (Status copied = copyRange(from, at, change.offset, to, piece); !copied.ok()) return copied;
            at = change.offset + change.size;
        } else {
            if (Status copied = copyRange(from, at, change.statusOffset, to, piece); !copied.ok()) return copied;
            if (Status written = os::writeAll(to, std::string_view(&change.status, 1)); !written.ok()) return written;
            at = change.statusOffset + 1;
        }
    }
    return copyRange(from, at, size, to, piece);
}
