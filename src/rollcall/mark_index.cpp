#include "rollcall/mark_index.h"

#include "rollcall/journal.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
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

Status buildMarkIndex(const os::FileHandle& log, std::uint64_t logSize, const os::FileHandle& journal,
                      std::uint64_t journalSize, MarkIndex& index, WorkProgress* progress) {
    index = MarkIndex();
    if (progress != nullptr) progress->setTotal(logSize + journalSize);
    ScanProgress scan(progress);
    // Room for a mark on every six bytes, the shortest mark line; pages never written take no memory.
    index.marks.reserve(static_cast<std::size_t>(logSize / 6 + 1));
    FieldIndex idIndex, moduleIndex;
    // Each ID, module and status of a mark is a kind; while the index is built a mark's journal field
    // holds its kind's number.
    std::unordered_map<std::uint64_t, std::uint32_t> kindOf;
    std::vector<std::uint32_t> marksOfKind;
    Status read = scanFileLines(log, logSize, [&](std::size_t number, std::uint64_t, std::uint64_t size,
                                                  std::string_view text) {
        std::string_view id, module, status;
        if (!parseMark(text, id, module, status)) {
            index.notMarks += !text.empty();
            return scan.passed(size);
        }
        IndexedMark mark;
        mark.line = static_cast<std::uint32_t>(number);
        mark.id = numberOf(idIndex, index.ids, id);
        mark.module = numberOf(moduleIndex, index.modules, module);
        mark.status = status[0];
        auto [kind, added] = kindOf.try_emplace(kindKey(mark.id, mark.module, mark.status),
                                                static_cast<std::uint32_t>(marksOfKind.size()));
        if (added) marksOfKind.push_back(0);
        ++marksOfKind[kind->second];
        mark.journal = kind->second;
        index.marks.push_back(mark);
        return scan.passed(size);
    });
    if (!read.ok()) return read;
    if (scan.cancelled()) return WorkProgress::cancelledStatus();

    // The journal lines of each kind, in the order of the journal.
    std::vector<std::uint32_t> kindOfLine;
    std::unordered_map<std::string, std::uint32_t> rollCallOf;
    std::string key;
    std::size_t journalLines = 0;
    if (journal.isOpen()) {
        read = scanFileLines(journal, journalSize, [&](std::size_t number, std::uint64_t, std::uint64_t size,
                                                       std::string_view text) {
            JournalFields fields;
            if (!splitJournalLine(text, fields)) return scan.passed(size);
            ++journalLines;
            const std::uint32_t id = findField(idIndex, fields.id), module = findField(moduleIndex, fields.module);
            if (id == notInIndex || module == notInIndex) return scan.passed(size);
            const auto kind = kindOf.find(kindKey(id, module, fields.status[0]));
            if (kind == kindOf.end()) return scan.passed(size);
            key.assign(fields.started).append(1, '\0').append(fields.module).append(1, '\0').append(fields.group);
            auto [rollCall, added] = rollCallOf.try_emplace(key, static_cast<std::uint32_t>(index.rollCalls.size()));
            if (added) index.rollCalls.push_back({std::string(fields.started), std::string(fields.group), module});
            IndexedJournalLine& line = index.journalLines.emplace_back();
            line.line = static_cast<std::uint32_t>(number);
            line.rollCall = rollCall->second;
            std::memcpy(line.marked.data(), fields.marked.data(), line.marked.size());
            kindOfLine.push_back(kind->second);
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
    std::vector<std::uint32_t> seen(marksOfKind.size(), 0);
    std::size_t paired = 0;
    for (IndexedMark& mark : index.marks) {
        const std::uint32_t kind = mark.journal;
        const std::size_t lines = firstOfKind[kind + 1] - firstOfKind[kind];
        const std::size_t place = partnerPlace(seen[kind]++, marksOfKind[kind], lines);
        mark.journal = place == noPartner ? noJournalLine : linesByKind[firstOfKind[kind] + place];
        paired += place != noPartner;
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
        if (filter.status != 0 && mark.status != filter.status) continue;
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
        rankOf = [](const IndexedMark& mark) { return static_cast<std::uint32_t>(mark.status - '1'); };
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
