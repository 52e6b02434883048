#include "rollcall/mark_scan.h"

#include "rollcall/journal.h"

#include <algorithm>

namespace {

// An ID, module and status of a mark asked for: how many marks of the log have it, and the journal
// lines that do.
struct MarkKind {
    std::string id, module, status;
    std::size_t marks = 0;
    struct JournalLine {
        std::size_t number = 0;
        std::uint64_t offset = 0, size = 0;
        std::string text;
    };
    std::vector<JournalLine> journalLines;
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

FoundMarks findMarksOnLines(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                            std::uint64_t journalSize, const std::vector<std::size_t>& lines) {
    FoundMarks found;
    std::vector<std::size_t> asked = lines;
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    std::vector<MarkKind> kinds;
    struct Target {
        FoundMark* found;
        std::size_t kind, rank;  // its place among the marks of its kind, from 0
    };
    std::vector<Target> targets;
    std::size_t next = 0;
    found.status = scanFileLines(log, logSize, [&](std::size_t number, std::uint64_t offset, std::uint64_t size,
                                                   std::string_view text) {
        std::string_view id, module, status;
        if (!parseMark(text, id, module, status)) return;
        while (next < asked.size() && asked[next] < number) ++next;
        if (next < asked.size() && asked[next] == number) {
            std::size_t kind = 0;
            while (kind < kinds.size() && !kinds[kind].is(id, module, status)) ++kind;
            if (kind == kinds.size()) kinds.push_back({std::string(id), std::string(module), std::string(status), 0, {}});
            auto mark = std::make_unique<FoundMark>();
            mark->text = std::string(text);
            parseMark(mark->text, mark->mark.id, mark->mark.module, mark->mark.status);
            mark->mark.line = number;
            mark->offset = offset;
            mark->size = size;
            mark->statusOffset = offset + text.size() - 1;
            targets.push_back({mark.get(), kind, kinds[kind].marks});
            found.marks.push_back(std::move(mark));
        }
        for (MarkKind& kind : kinds)
            if (kind.is(id, module, status)) ++kind.marks;
    });
    if (!found.status.ok() || kinds.empty() || !journal.isOpen()) return found;

    found.status = scanFileLines(journal, journalSize, [&](std::size_t number, std::uint64_t offset, std::uint64_t size,
                                                           std::string_view text) {
        JournalFields fields;
        if (!splitJournalLine(text, fields)) return;
        for (MarkKind& kind : kinds)
            if (kind.is(fields.id, fields.module, fields.status))
                kind.journalLines.push_back({number, offset, size, std::string(text)});
    });
    if (!found.status.ok()) return found;
    for (const Target& target : targets) {
        const MarkKind& kind = kinds[target.kind];
        const std::size_t place = partnerPlace(target.rank, kind.marks, kind.journalLines.size());
        if (place == noPartner) continue;
        const MarkKind::JournalLine& line = kind.journalLines[place];
        FoundMark& mark = *target.found;
        mark.journalText = line.text;
        if (!parseJournalLine(mark.journalText, mark.mark.journal)) continue;
        mark.mark.journalLine = line.number;
        mark.journalOffset = line.offset;
        mark.journalSize = line.size;
        mark.journalStatusOffset = line.offset + line.text.size() - mark.mark.journal.marked.size() - 2;
    }
    return found;
}

Status copyWithChanges(const os::FileHandle& from, std::uint64_t size, const os::FileHandle& to,
                       std::vector<CopyChange> changes) {
    std::sort(changes.begin(), changes.end(),
              [](const CopyChange& a, const CopyChange& b) { return a.offset < b.offset; });
    std::vector<char> piece(std::size_t{4} << 20);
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
