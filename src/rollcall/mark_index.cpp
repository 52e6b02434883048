#include "rollcall/mark_index.h"

#include "rollcall/file_parts.h"
#include "rollcall/journal.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace {

// Progress is told every this many bytes, and cancelling is looked at as often.
constexpr std::uint64_t progressStep = std::uint64_t{1} << 20;

// Counts the bytes of lines as they pass and tells the progress now and then; false once cancelled.
class ScanProgress {
public:
    explicit ScanProgress(WorkProgress* progress) : progress_(progress) {}
    bool passed(std::uint64_t bytes) {
        pending_ += bytes;
        if (pending_ < progressStep || progress_ == nullptr) return true;
        progress_->advance(pending_);
        pending_ = 0;
        return !progress_->cancelled();
    }
    bool cancelled() const { return progress_ != nullptr && progress_->cancelled(); }

private:
    WorkProgress* progress_;
    std::uint64_t pending_ = 0;
};

// The number of text in index, adding it to texts when it is new.
std::uint32_t numberOf(FieldIndex& index, std::deque<std::string>& texts, std::string_view text) {
    const std::uint32_t known = findField(index, text);
    if (known != notInIndex) return known;
    texts.emplace_back(text);
    return addField(index, texts.back());
}

std::uint64_t kindKey(std::uint32_t id, std::uint32_t module, char status) {
    return std::uint64_t{id} << 32 | std::uint64_t{module} << 2 | static_cast<unsigned>(status - '1');
}

// The number of each kind of mark (an ID, module and status) by its key: one array searched in order
// from the key's hash, looked up once a line of a log of millions.
class KindTable {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // The kind of key, made with the next number when added is true and it is new.
    std::uint32_t find(std::uint64_t key, bool add) {
        if (add && 2 * (count_ + 1) > slots_.size()) grow();
        if (slots_.empty()) return none;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.number == none) {
                if (!add) return none;
                slot = {key, count_};
                return count_++;
            }
            if (slot.key == key) return slot.number;
        }
    }
    std::uint32_t count() const { return count_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t number = none;
    };
    static std::size_t hash(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 20);
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot());
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.number == none) continue;
            std::size_t at = hash(slot.key) & mask;
            while (slots_[at].number != none) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }
    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
};

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// The place of each of count items when they are put in order by less.
template <typename Less>
std::vector<std::uint32_t> ranksBy(std::size_t count, Less less) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<std::uint32_t> rank(count);
    for (std::uint32_t place = 0; place < order.size(); ++place) rank[order[place]] = place;
    return rank;
}

}  // namespace

namespace {

// One part of the log as a thread of its own scans it: its marks with their lines counted from the
// part's start, and IDs, modules and kinds (in a mark's journal field) numbered within the part.
struct LogPart {
    std::vector<IndexedMark> marks;
    FieldIndex idIndex, moduleIndex;
    std::deque<std::string> ids, modules;
    KindTable kinds;
    std::vector<std::uint64_t> kindKeys;   // of each kind, from the part's own numbers
    std::vector<std::uint32_t> marksOfKind;
    std::size_t lines = 0, notMarks = 0;
    Status status;
};

void scanLogPart(const os::FileHandle& log, std::uint64_t begin, std::uint64_t end, LogPart& part,
                 WorkProgress* progress) {
    ScanProgress scan(progress);
    // Room for a mark on every six bytes, the shortest mark line; pages never written take no memory.
    part.marks.reserve(static_cast<std::size_t>((end - begin) / 6 + 1));
    part.status = scanFileRange(log, begin, end, [&](std::size_t number, std::uint64_t, std::uint64_t size,
                                                     std::string_view text) {
        part.lines = number;
        std::string_view id, module, status;
        if (!parseMark(text, id, module, status)) {
            part.notMarks += !text.empty();
            return scan.passed(size);
        }
        IndexedMark mark;
        mark.line = static_cast<std::uint32_t>(number);
        mark.id = numberOf(part.idIndex, part.ids, id);
        mark.module = numberOf(part.moduleIndex, part.modules, module) & ((1u << 29) - 1);
        mark.statusNumber = static_cast<std::uint32_t>(status[0] - '0') & 7;
        const std::uint64_t key = kindKey(mark.id, mark.module, mark.status());
        const std::uint32_t kind = part.kinds.find(key, true);
        if (kind == part.marksOfKind.size()) {
            part.marksOfKind.push_back(0);
            part.kindKeys.push_back(key);
        }
        ++part.marksOfKind[kind];
        mark.journal = kind;
        part.marks.push_back(mark);
        return scan.passed(size);
    });
}

// Where the first size bytes of log are cut into parts: just after the first LF from each parts-th of
// them on; 0 first and size last.
std::vector<std::uint64_t> logCuts(const os::FileHandle& log, std::uint64_t size, std::size_t parts) {
    std::vector<std::uint64_t> cuts{0};
    std::vector<char> bytes(4096);
    for (std::size_t part = 1; part < parts; ++part) {
        const std::uint64_t from = size * part / parts;
        std::size_t got = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size - from));
        // A place that cannot be read is no cut; the part that holds it meets the failure.
        if (!os::readAt(log, from, bytes.data(), want, got).ok()) continue;
        const void* lf = std::memchr(bytes.data(), '\n', got);
        if (lf == nullptr) continue;
        const std::uint64_t cut = from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        if (cut > cuts.back() && cut < size) cuts.push_back(cut);
    }
    cuts.push_back(size);
    return cuts;
}

}  // namespace

Status buildMarkIndex(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                      std::uint64_t journalSize, MarkIndex& index, WorkProgress* progress, std::size_t parts) {
    index = MarkIndex();
    if (progress != nullptr) progress->setTotal(logSize + journalSize);
    ScanProgress scan(progress);
    if (parts == 0) parts = logSize < markIndexPartedSize ? 1 : partThreads();

    // The parts of the log on threads of their own, a part whose thread cannot be had on this one.
    const std::vector<std::uint64_t> cuts = logCuts(log, logSize, parts);
    std::vector<LogPart> logParts(cuts.size() - 1);
    {
        std::vector<std::thread> threads;
        std::vector<std::size_t> leftToThisThread;
        for (std::size_t part = 1; part < logParts.size(); ++part) {
            try {
                threads.emplace_back([&, part] { scanLogPart(log, cuts[part], cuts[part + 1], logParts[part], progress); });
            } catch (const std::system_error&) {
                leftToThisThread.push_back(part);
            }
        }
        scanLogPart(log, cuts[0], cuts[1], logParts[0], progress);
        for (std::size_t part : leftToThisThread) scanLogPart(log, cuts[part], cuts[part + 1], logParts[part], progress);
        for (std::thread& thread : threads) thread.join();
    }
    for (const LogPart& part : logParts)
        if (!part.status.ok()) return part.status;
    if (scan.cancelled()) return WorkProgress::cancelledStatus();

    // The numbers of the whole log, given in the order of the parts: the order one scan would give.
    FieldIndex idIndex, moduleIndex;
    KindTable kindOf;
    std::vector<std::uint32_t> marksOfKind;
    struct PartNumbers {
        std::vector<std::uint32_t> ids, modules, kinds, kindRankBase;
    };
    std::vector<PartNumbers> numbers(logParts.size());
    std::size_t allMarks = 0;
    for (std::size_t p = 0; p < logParts.size(); ++p) {
        LogPart& part = logParts[p];
        PartNumbers& to = numbers[p];
        for (const std::string& id : part.ids) to.ids.push_back(numberOf(idIndex, index.ids, id));
        for (const std::string& module : part.modules) to.modules.push_back(numberOf(moduleIndex, index.modules, module));
        for (std::size_t kind = 0; kind < part.kindKeys.size(); ++kind) {
            const std::uint64_t key = part.kindKeys[kind];
            const std::uint32_t id = to.ids[key >> 32], module = to.modules[(key >> 2) & ((1u << 30) - 1)];
            const std::uint32_t global = kindOf.find(kindKey(id, module, static_cast<char>('1' + (key & 3))), true);
            if (global == marksOfKind.size()) marksOfKind.push_back(0);
            to.kinds.push_back(global);
            to.kindRankBase.push_back(marksOfKind[global]);  // its marks in the parts before
            marksOfKind[global] += part.marksOfKind[kind];
        }
        index.notMarks += part.notMarks;
        allMarks += part.marks.size();
    }

    // The journal lines of each kind, in the order of the journal.
    std::vector<std::uint32_t> kindOfLine;
    std::unordered_map<std::string, std::uint32_t> rollCallOf;
    std::string key;
    std::uint32_t lastRollCall = KindTable::none;
    std::size_t journalLines = 0;
    if (journal.isOpen()) {
        Status read = scanFileLines(journal, journalSize, [&](std::size_t number, std::uint64_t, std::uint64_t size,
                                                       std::string_view text) {
            JournalFields fields;
            if (!splitJournalLine(text, fields)) return scan.passed(size);
            ++journalLines;
            const std::uint32_t id = findField(idIndex, fields.id), module = findField(moduleIndex, fields.module);
            if (id == notInIndex || module == notInIndex) return scan.passed(size);
            const std::uint32_t kind = kindOf.find(kindKey(id, module, fields.status[0]), false);
            if (kind == KindTable::none) return scan.passed(size);
            // A roll call's lines mostly follow each other: the last one's number serves again.
            const bool sameRollCall = lastRollCall != KindTable::none && index.rollCalls[lastRollCall].module == module &&
                                      index.rollCalls[lastRollCall].started == fields.started &&
                                      index.rollCalls[lastRollCall].group == fields.group;
            if (!sameRollCall) {
                key.assign(fields.started).append(1, '\0').append(fields.module).append(1, '\0').append(fields.group);
                auto [rollCall, added] = rollCallOf.try_emplace(key, static_cast<std::uint32_t>(index.rollCalls.size()));
                if (added) index.rollCalls.push_back({std::string(fields.started), std::string(fields.group), module});
                lastRollCall = rollCall->second;
            }
            IndexedJournalLine& line = index.journalLines.emplace_back();
            line.line = static_cast<std::uint32_t>(number);
            line.rollCall = lastRollCall;
            std::memcpy(line.marked.data(), fields.marked.data(), line.marked.size());
            kindOfLine.push_back(kind);
            return scan.passed(size);
        });
        if (!read.ok()) return read;
        if (scan.cancelled()) return WorkProgress::cancelledStatus();
    }

    // Each kind's journal lines side by side, then each mark paired by its place among its kind's marks.
    std::vector<std::uint32_t> firstOfKind(marksOfKind.size() + 1, 0);
    for (std::uint32_t kind : kindOfLine) ++firstOfKind[kind + 1];
    std::partial_sum(firstOfKind.begin(), firstOfKind.end(), firstOfKind.begin());
    std::vector<std::uint32_t> linesByKind(kindOfLine.size());
    {
        std::vector<std::uint32_t> next(firstOfKind.begin(), firstOfKind.end() - 1);
        for (std::uint32_t line = 0; line < kindOfLine.size(); ++line) linesByKind[next[kindOfLine[line]]++] = line;
    }
    // The marks of the parts one after another, in the numbers of the whole log, each paired by its
    // place among its kind's marks.
    index.marks.reserve(allMarks);
    std::size_t paired = 0, linesBefore = 0;
    for (std::size_t p = 0; p < logParts.size(); ++p) {
        LogPart& part = logParts[p];
        const PartNumbers& to = numbers[p];
        std::vector<std::uint32_t> seen(part.marksOfKind.size(), 0);
        for (IndexedMark mark : part.marks) {
            const std::uint32_t localKind = mark.journal, kind = to.kinds[localKind];
            const std::size_t lines = firstOfKind[kind + 1] - firstOfKind[kind];
            const std::size_t place = partnerPlace(to.kindRankBase[localKind] + seen[localKind]++, marksOfKind[kind], lines);
            mark.line = static_cast<std::uint32_t>(mark.line + linesBefore);
            mark.id = to.ids[mark.id];
            mark.module = to.modules[mark.module] & ((1u << 29) - 1);
            mark.journal = place == noPartner ? noJournalLine : linesByKind[firstOfKind[kind] + place];
            paired += place != noPartner;
            index.marks.push_back(mark);
        }
        linesBefore += part.lines;
        part.marks = std::vector<IndexedMark>();  // its memory given back before the next part's is copied
    }
    index.journalWithoutMark = journalLines - paired;
    if (progress != nullptr) progress->setDone(logSize + journalSize);
    return {};
}

std::vector<std::uint32_t> filterMarks(const MarkIndex& index, const std::vector<std::string>& names,
                                       const MarkFilter& filter) {
    // Whether each ID, module and roll call is wanted, judged once each rather than once a mark.
    std::vector<char> idWanted(index.ids.size()), moduleWanted(index.modules.size()),
        rollCallWanted(index.rollCalls.size());
    for (std::size_t id = 0; id < idWanted.size(); ++id)
        idWanted[id] = containsIgnoringCase(index.ids[id], filter.id) &&
                       (filter.name.empty() || (id < names.size() && containsIgnoringCase(names[id], filter.name)));
    for (std::size_t module = 0; module < moduleWanted.size(); ++module)
        moduleWanted[module] = filter.module.empty() || index.modules[module] == filter.module;
    for (std::size_t rollCall = 0; rollCall < rollCallWanted.size(); ++rollCall)
        rollCallWanted[rollCall] = index.rollCalls[rollCall].started.compare(0, filter.date.size(), filter.date) == 0;
    std::vector<std::uint32_t> rows;
    const bool byDate = !filter.date.empty();
    for (std::uint32_t at = 0; at < index.marks.size(); ++at) {
        const IndexedMark& mark = index.marks[at];
        if (!idWanted[mark.id] || !moduleWanted[mark.module]) continue;
        if (filter.status != 0 && mark.status() != filter.status) continue;
        if (byDate && (mark.journal == noJournalLine || !rollCallWanted[index.journalLines[mark.journal].rollCall]))
            continue;
        rows.push_back(at);
    }
    return rows;
}

void sortMarks(const MarkIndex& index, const std::vector<std::string>& names, std::vector<std::uint32_t>& rows,
               MarkOrder order, bool descending) {
    // Every column but the line has few distinct values: each mark gets the rank of its value, and the
    // rows are counted into place by rank, which keeps the order of the log among equal ranks.
    std::vector<std::uint32_t> rank;
    std::function<std::uint32_t(const IndexedMark&)> rankOf;
    auto nameOf = [&](std::uint32_t id) -> std::string_view {
        return id < names.size() ? std::string_view(names[id]) : std::string_view();
    };
    switch (order) {
    case MarkOrder::line:
        break;
    case MarkOrder::name:
        rank = ranksBy(index.ids.size(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(nameOf(a), std::string_view(index.ids[a])) < std::pair(nameOf(b), std::string_view(index.ids[b]));
        });
        rankOf = [&](const IndexedMark& mark) { return rank[mark.id]; };
        break;
    case MarkOrder::id:
        rank = ranksBy(index.ids.size(), [&](std::uint32_t a, std::uint32_t b) { return index.ids[a] < index.ids[b]; });
        rankOf = [&](const IndexedMark& mark) { return rank[mark.id]; };
        break;
    case MarkOrder::module:
        rank = ranksBy(index.modules.size(),
                       [&](std::uint32_t a, std::uint32_t b) { return index.modules[a] < index.modules[b]; });
        rankOf = [&](const IndexedMark& mark) { return rank[mark.module]; };
        break;
    case MarkOrder::status:
        rankOf = [](const IndexedMark& mark) { return mark.statusNumber - 1u; };
        rank.resize(4);
        break;
    case MarkOrder::rollCall:
        // Marks without a roll call first, then by the start (as written, local time), module and group.
        rank = ranksBy(index.rollCalls.size(), [&](std::uint32_t a, std::uint32_t b) {
            const IndexedRollCall &x = index.rollCalls[a], &y = index.rollCalls[b];
            return std::tie(x.started, index.modules[x.module], x.group) < std::tie(y.started, index.modules[y.module], y.group);
        });
        rankOf = [&](const IndexedMark& mark) {
            return mark.journal == noJournalLine ? 0 : rank[index.journalLines[mark.journal].rollCall] + 1;
        };
        rank.push_back(0);
        break;
    }
    if (order != MarkOrder::line) {
        std::vector<std::uint32_t> first(rank.size() + 1, 0);
        for (std::uint32_t row : rows) ++first[rankOf(index.marks[row]) + 1];
        std::partial_sum(first.begin(), first.end(), first.begin());
        std::vector<std::uint32_t> sorted(rows.size());
        for (std::uint32_t row : rows) sorted[first[rankOf(index.marks[row])]++] = row;
        rows = std::move(sorted);
    }
    if (descending) std::reverse(rows.begin(), rows.end());
}
