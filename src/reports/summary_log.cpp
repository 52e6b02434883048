// The summary's loop over the attendance log: every record counted for its student and module by
// the shared counting rule, plain records by the log loop of mark_table.h, a large log in parts taken
// by several threads.
#include "platform/os_memory.h"
#include "reports/log_marks.h"
#include "reports/summary.h"
#include "rollcall/mark_log.h"
#include "rollcall/file_parts.h"
#include "rollcall/mark_table.h"

#include <algorithm>
#include <memory>

namespace {

// Counts the records of the log into the table, and those whose ID or code is too long for it into
// counts, by the tally's students and modules; gives the number of lines.
std::size_t tallyLines(RecordStream& log, const SummaryTally& tally, MarkTable& table, SummaryCounts& counts,
                       LogMarkRule rule) {
    bool longLine = false;  // the previous piece filled the line maximum
    // A line taken by the line rule, counted by the shared rule or, when asked, only as a well-formed mark.
    auto countLine = [&](std::string_view line, std::size_t) {
        std::string_view id, module, status;
        std::int32_t StatusCounts::*counter;
        if (rule == LogMarkRule::wellFormed) {
            // The rest of an over-long line is no well-formed mark, though its last piece may look like one.
            const bool rest = longLine;
            longLine = line.size() == logLineMax;
            if (rest || !parseMark(line, id, module, status)) return;
            counter = statusCounter(status);
        } else if (!countedMark(line, id, module, counter)) {
            return;
        }
        MarkKey key;
        if (!markKeyOf(id, module, key)) {
            // Too long for a MarkKey: looked up at once, into counts made when the first is met.
            const std::size_t place = countsPlace(tally, id, module);
            if (place == noCountsPlace) return;
            if (counts.empty()) counts.resize(tally.counts.size());
            ++(counts[place].*counter);
        } else if (MarkSlot* slot = table.find(key)) {
            ++(slot->counts.*counter);
        }
    };
    auto passOver = [](std::string_view, std::size_t) {};  // a mark of a student or module the roster does not pair
    return tallyMarkLines(log, table, passOver, countLine);
}


// Calls onModule with the ID and code of every module of every student of the tally, and the place
// of its counts.
template <typename OnModule>
void forEachStudentModule(const SummaryTally& tally, OnModule&& onModule) {
    for (std::size_t place = 0; place < tally.students.size(); ++place)
        for (std::size_t slot = 0; slot < studentModuleSlots && tally.modules[place][slot] != notInIndex; ++slot)
            onModule(tally.students[place].id, tally.moduleCodes[tally.modules[place][slot]], place * studentModuleSlots + slot);
}

// A table of every student and module of the tally whose ID and code make a MarkKey, its counts 0.
// Two tables made from one tally have the same slots. The keys land far apart in the table: each is
// added a few keys after its slot was asked for, so that the fetches overlap.
std::unique_ptr<MarkTable> markTableOf(const SummaryTally& tally) {
    auto table = std::make_unique<MarkTable>(tally.students.size() * studentModuleSlots);
    constexpr std::size_t ahead = 16;
    MarkKey waiting[ahead];
    std::size_t added = 0, asked = 0;
    forEachStudentModule(tally, [&](std::string_view id, std::string_view code, std::size_t) {
        MarkKey key;
        if (!markKeyOf(id, code, key)) return;
        if (asked - added == ahead) table->add(waiting[added++ % ahead]);
        table->prefetch(table->start(key));
        waiting[asked++ % ahead] = key;
    });
    while (added < asked) table->add(waiting[added++ % ahead]);
    return table;
}

}  // namespace

std::size_t tallySummaryLog(RecordStream& log, SummaryTally& tally, std::uint64_t partedFrom, LogMarkRule rule,
                            std::size_t threads, WorkProgress* progress) {
    std::unique_ptr<MarkTable> table;
    std::size_t lines = 0;
    const std::vector<std::uint64_t> cuts = fileCuts(log, partedFrom);
    if (cuts.size() == 2) {
        table = markTableOf(tally);
        lines = tallyLines(log, tally, *table, tally.counts, rule);
    } else {
        // Each share of the parts counts into a table of its own, the first into the tally's counts;
        // each makes its table at its first part, so that all allocate the same whatever the timing,
        // and counts of its own only for the records whose ID or code is too long for the table.
        struct Share {
            std::unique_ptr<MarkTable> table;
            SummaryCounts counts;
            std::size_t lines = 0;
        };
        std::vector<Share> shares(std::max<std::size_t>(threads, 1));
        if (progress != nullptr) progress->setTotal(cuts.size() - 1);
        const std::vector<Status> read = readParts(log, cuts, shares.size(), [&](std::size_t at, std::size_t, RecordStream& part) {
            if (progress != nullptr && progress->cancelled()) return;
            Share& share = shares[at];
            if (!share.table) share.table = markTableOf(tally);
            share.lines += tallyLines(part, tally, *share.table, at == 0 ? tally.counts : share.counts, rule);
            if (progress != nullptr) progress->advance();
        });
        // A cancelled count is left unfinished: its caller gives up the tally.
        if (progress != nullptr && progress->cancelled()) {
            log.endAfterParts(firstFailure(read));
            return 0;
        }
        table = std::move(shares[0].table);
        for (std::size_t at = 1; at < shares.size(); ++at) {
            if (shares[at].table) table->addCounts(*shares[at].table);
            for (std::size_t i = 0; i < shares[at].counts.size(); ++i) addStatusCounts(tally.counts[i], shares[at].counts[i]);
        }
        for (const Share& share : shares) lines += share.lines;
        log.endAfterParts(firstFailure(read));
    }

    forEachStudentModule(tally, [&](std::string_view id, std::string_view code, std::size_t place) {
        MarkKey key;
        if (!markKeyOf(id, code, key)) return;
        addStatusCounts(tally.counts[place], table->find(key)->counts);
    });
    return lines;
}
