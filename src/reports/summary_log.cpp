// The summary's loop over the attendance log: every record counted for its student and module by
// the shared counting rule, plain records by the log loop of mark_table.h, a large log in parts taken
// by two threads.
#include "platform/os_memory.h"
#include "reports/log_marks.h"
#include "reports/summary.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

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
            // Too long for a MarkKey: looked up at once.
            const std::size_t place = countsPlace(tally, id, module);
            if (place != noCountsPlace) ++(counts[place].*counter);
        } else if (MarkSlot* slot = table.find(key)) {
            ++(slot->counts.*counter);
        }
    };
    auto passOver = [](std::string_view, std::size_t) {};  // a mark of a student or module the roster does not pair
    return tallyMarkLines(log, table, passOver, countLine);
}

// Where a log file that has not been read from can be cut into parts for two threads: just after the
// first LF from each sixteenth of it on. The cuts in order, with 0 first and the end of the file last;
// only those two when the log is smaller than twoThreadsFrom, not a file, or has no LF in the places.
std::vector<std::uint64_t> logCuts(const RecordStream& log, std::uint64_t twoThreadsFrom) {
    constexpr std::uint64_t parts = 16;
    std::vector<std::uint64_t> cuts{0};
    const os::FileHandle* file = log.unreadFile();
    Result<std::uint64_t> fileSize = file != nullptr ? os::fileSize(*file) : Result<std::uint64_t>(0);
    const std::uint64_t size = fileSize.ok() ? *fileSize : 0;
    if (file != nullptr && size >= twoThreadsFrom) {
        std::vector<char> bytes(4096);
        for (std::uint64_t part = 1; part < parts; ++part) {
            const std::uint64_t from = std::max(size * part / parts, cuts.back());
            std::size_t got = 0;
            // A place that cannot be read is no cut; the part that holds it meets the failure.
            if (!os::readAt(*file, from, bytes.data(), bytes.size(), got).ok()) continue;
            if (const void* lf = std::memchr(bytes.data(), '\n', got))
                cuts.push_back(from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - bytes.data()) + 1);
        }
    }
    cuts.push_back(UINT64_MAX);
    return cuts;
}

}  // namespace

namespace {

// Calls onModule with the ID and code of every module of every student of the tally, and the place
// of its counts.
template <typename OnModule>
void forEachStudentModule(const SummaryTally& tally, OnModule&& onModule) {
    for (std::size_t place = 0; place < tally.students.size(); ++place)
        for (std::size_t slot = 0; slot < studentModuleSlots && tally.modules[place][slot] != notInIndex; ++slot)
            onModule(tally.students[place].id, tally.moduleCodes[tally.modules[place][slot]], place * studentModuleSlots + slot);
}

// A table of every student and module of the tally whose ID and code make a MarkKey, its counts 0.
// Two tables made from one tally have the same slots.
std::unique_ptr<MarkTable> markTableOf(const SummaryTally& tally) {
    auto table = std::make_unique<MarkTable>(tally.students.size() * studentModuleSlots);
    forEachStudentModule(tally, [&table](std::string_view id, std::string_view code, std::size_t) {
        MarkKey key;
        if (markKeyOf(id, code, key)) table->add(key);
    });
    return table;
}

}  // namespace

std::size_t tallySummaryLog(RecordStream& log, SummaryTally& tally, std::uint64_t twoThreadsFrom, LogMarkRule rule) {
    std::unique_ptr<MarkTable> table;
    std::size_t lines = 0;
    const std::vector<std::uint64_t> cuts = logCuts(log, twoThreadsFrom);
    if (cuts.size() == 2) {
        table = markTableOf(tally);
        lines = tallyLines(log, tally, *table, tally.counts, rule);
    } else {
        // Two threads take the parts of the log in turn, each counting into a table of its own, so
        // that both are busy to the end; the last part reads to the end of the file, however far it
        // has grown meanwhile.
        // Each share starts with a part of its own, so that both allocate the same whatever the timing.
        std::atomic<std::size_t> nextPart{2};
        struct Share {
            std::unique_ptr<MarkTable> table;
            SummaryCounts counts;
            std::size_t lines = 0;
            Status failure;  // of the first part of the share that could not be read to its end
        };
        Share shares[2];
        auto tallyParts = [&](Share& share, SummaryCounts& counts, std::size_t firstPart) {
            share.table = markTableOf(tally);
            std::vector<char> buffer;
            for (std::size_t part = firstPart; part + 1 < cuts.size(); part = nextPart++) {
                RecordStream stream = recordStreamOverPart(log, cuts[part], cuts[part + 1], std::move(buffer));
                share.lines += tallyLines(stream, tally, *share.table, counts, rule);
                if (share.failure.ok()) share.failure = stream.status();
                buffer = stream.releaseBuffer();
            }
        };
        auto tallySecond = [&] {
            shares[1].counts.resize(tally.counts.size());
            tallyParts(shares[1], shares[1].counts, 1);
        };
        std::thread worker;
        try {
            worker = std::thread(tallySecond);
        } catch (const std::system_error&) {
            tallySecond();  // no thread to be had: the second share is taken first, then the rest
        }
        tallyParts(shares[0], tally.counts, 0);
        if (worker.joinable()) worker.join();
        table = std::move(shares[0].table);
        table->addCounts(*shares[1].table);
        for (std::size_t i = 0; i < shares[1].counts.size(); ++i) addStatusCounts(tally.counts[i], shares[1].counts[i]);
        lines = shares[0].lines + shares[1].lines;
        log.endAfterParts(!shares[0].failure.ok() ? shares[0].failure : shares[1].failure);
    }

    forEachStudentModule(tally, [&](std::string_view id, std::string_view code, std::size_t place) {
        MarkKey key;
        if (!markKeyOf(id, code, key)) return;
        addStatusCounts(tally.counts[place], table->find(key)->counts);
    });
    return lines;
}
