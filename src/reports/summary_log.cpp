// The summary's loop over the attendance log: every record counted for its student and module by
// the shared counting rule, plain records 64 bytes at a time into a table of students and modules,
// a large log in parts taken by two threads.
#include "platform/os_memory.h"
#include "reports/log_marks.h"
#include "reports/summary.h"
#include "rollcall/mark_log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Adds the four counts of from to those of to.
void addStatusCounts(StatusCounts& to, const StatusCounts& from) {
    to.present += from.present;
    to.absent += from.absent;
    to.late += from.late;
    to.excused += from.excused;
}

// Counts a mark whose ID or module code is too long for a MarkKey, looked up at once.
void countMarkNow(const SummaryTally& tally, SummaryCounts& counts, std::string_view id,
                  std::string_view module, std::int32_t StatusCounts::*counter) {
    const std::uint32_t place = findField(tally.studentIndex, id);
    const std::uint32_t number = findField(tally.moduleIndex, module);
    if (place == notInIndex || number == notInIndex) return;
    const StudentModules& modules = tally.modules[place];
    const auto slot = std::find(modules.begin(), modules.end(), number);
    if (slot != modules.end()) ++(counts[place * studentModuleSlots + static_cast<std::size_t>(slot - modules.begin())].*counter);
}

// A mark's student and module as two numbers, for IDs of at most eight characters and module codes
// of at most seven: the ID's characters zero-padded, and the code's characters zero-padded with the
// code's length in bits 56 to 59 and the ID's in bits 60 to 63, so that two marks have equal keys
// exactly when their IDs and codes are equal.
struct MarkKey {
    std::uint64_t id;
    std::uint64_t module;  // never 0 for a key, which tells an empty slot
};

// The characters of a field of at most eight characters, zero-padded, read as one word from data
// with at least eight bytes readable.
inline std::uint64_t fieldWord(const char* data, std::size_t size) {
    std::uint64_t word;
    std::memcpy(&word, data, 8);
    return size >= 8 ? word : word & ((std::uint64_t{1} << (8 * size)) - 1);
}

inline MarkKey markKeyOf(std::uint64_t idWord, std::size_t idSize, std::uint64_t codeWord, std::size_t codeSize) {
    return {idWord, codeWord | std::uint64_t{codeSize} << 56 | std::uint64_t{idSize} << 60};
}

// Whether an ID and a code are short enough for a MarkKey, and if so the key.
inline bool markKeyOf(std::string_view id, std::string_view code, MarkKey& key) {
    if (id.empty() || id.size() > 8 || code.empty() || code.size() > 7) return false;
    key = markKeyOf(field_index_detail::headOf(id), id.size(), field_index_detail::headOf(code), code.size());
    return true;
}

// The counts of one student in one module, found by the key of the two: by status, "1" to "4".
// All zero bits in an empty slot.
struct alignas(32) MarkSlot {
    MarkKey key;
    StatusCounts counts;
};

// Every student and module of the tally whose ID and code make a MarkKey, in slots searched in
// order from the key's hash; at most half the slots in use. The slots lie in a block of the
// operating system's, whose pages are made ready at once.
class MarkTable {
public:
    explicit MarkTable(std::size_t keys) {
        std::size_t size = 16;
        while (size < 2 * keys) size *= 2;
        allocate(size);
    }

    MarkTable(const MarkTable&) = delete;
    MarkTable& operator=(const MarkTable&) = delete;
    ~MarkTable() { os::releaseBlock(slots_, bytes_); }

    // Where the search for key starts.
    std::size_t start(const MarkKey& key) const {
        constexpr std::uint64_t mixer = 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(((key.id ^ (key.module * 0xC2B2AE3D27D4EB4Fu)) * mixer) >> shift_);
    }

    // Asks the processor to fetch the slot where the search for a key starts.
    void prefetch(std::size_t at) const { __builtin_prefetch(slots_ + at); }

    // The slot of key, searched from at (or from its start), or null when the key is not in the table.
    MarkSlot* find(const MarkKey& key) { return find(key, start(key)); }
    MarkSlot* find(const MarkKey& key, std::size_t at) {
        for (;; at = (at + 1) & mask_) {
            MarkSlot& slot = slots_[at];
            if (slot.key.id == key.id && slot.key.module == key.module) return &slot;
            if (slot.key.module == 0) return nullptr;
        }
    }

    void add(const MarkKey& key) {
        std::size_t at = start(key);
        while (slots_[at].key.module != 0 && !(slots_[at].key.id == key.id && slots_[at].key.module == key.module))
            at = (at + 1) & mask_;
        slots_[at].key = key;
    }

    // Adds the counts of a table with the same slots.
    void addCounts(const MarkTable& copy) {
        for (std::size_t at = 0; at <= mask_; ++at)
            addStatusCounts(slots_[at].counts, copy.slots_[at].counts);
    }

private:
    void allocate(std::size_t size) {
        bytes_ = size * sizeof(MarkSlot);
        slots_ = static_cast<MarkSlot*>(os::allocateBlock(bytes_));
        if (slots_ == nullptr) throw std::bad_alloc();
        mask_ = size - 1;
        shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
    }

    MarkSlot* slots_ = nullptr;
    std::size_t bytes_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 0;
};

// Counts the lines from at on while each is a plain mark "ID,module,S" (isPlainMark) whose ID and
// code are short enough for a MarkKey, as long as 72 bytes are loaded from its start; gives where it
// stopped. The LFs and commas of 64 bytes are found at once, and the lines whose LF is among them
// taken in turn. Such a line is whole and far shorter than the line maximum, so it is the line that
// readRecordLine would give, and countedMark would count it the same way.
const char* countPlainMarks(const char* at, const char* last, MarkTable& table, std::size_t& lines) {
    // The records hit the table in no order, so each would wait for its slot to come from memory;
    // instead marks wait in a batch, their slots fetched, until the batch is full.
    struct PendingMark {
        MarkKey key;
        std::size_t at;
        std::int32_t StatusCounts::*counter;
    };
    constexpr std::size_t batchSize = 64;
    std::array<PendingMark, batchSize> batch;
    std::size_t pending = 0;
    auto countBatch = [&]() {
        for (std::size_t i = 0; i < pending; ++i)
            if (MarkSlot* slot = table.find(batch[i].key, batch[i].at)) ++(slot->counts.*batch[i].counter);
        pending = 0;
    };
    while (at <= last) {
        const std::uint64_t lineFeeds = byteBits(at, '\n');
        const std::uint64_t commas = byteBits(at, ',');
        unsigned start = 0;  // of the line being taken, within the 64 bytes
        for (;;) {
            const std::uint64_t ahead = lineFeeds >> start;
            if (ahead == 0) break;  // the line goes on past the 64 bytes
            const auto lf = start + static_cast<unsigned>(__builtin_ctzll(ahead));
            const char* line = at + start;
            const unsigned size = lf - start - (lf > start && at[lf - 1] == '\r');
            // The two commas of the line are its only ones, the second just before the one-character status.
            const std::uint64_t lineCommas = (commas >> start) & ((std::uint64_t{1} << (lf - start)) - 1);
            std::size_t idSize;
            if (!isPlainMark(lineCommas, size, idSize) || idSize > 8 || size - idSize - 3 > 7) {
                countBatch();
                return line;
            }
            const std::size_t codeSize = size - idSize - 3;
            if (std::int32_t StatusCounts::*counter = statusCounter(std::string_view(line + size - 1, 1))) {
                PendingMark& mark = batch[pending];
                mark.key = markKeyOf(fieldWord(line, idSize), idSize, fieldWord(line + idSize + 1, codeSize), codeSize);
                mark.at = table.start(mark.key);
                mark.counter = counter;
                table.prefetch(mark.at);
                if (++pending == batchSize) countBatch();
            }
            ++lines;
            start = lf + 1;
            if (start == 64) break;
        }
        if (start == 0) break;  // a line of 64 characters or more
        at += start;
    }
    countBatch();
    return at;
}

// Counts the records of the log into the table, and those whose ID or code is too long for it into
// counts, by the tally's students and modules; gives the number of lines.
std::size_t tallyLines(RecordStream& log, const SummaryTally& tally, MarkTable& table, SummaryCounts& counts,
                       LogMarkRule rule) {
    // A line taken by the line rule, counted by the shared rule or, when asked, only as a well-formed mark.
    auto countLine = [&](std::string_view line) {
        std::string_view id, module, status;
        std::int32_t StatusCounts::*counter;
        if (rule == LogMarkRule::wellFormed) {
            if (!parseMark(line, id, module, status)) return;
            counter = statusCounter(status);
        } else if (!countedMark(line, id, module, counter)) {
            return;
        }
        MarkKey key;
        if (!markKeyOf(id, module, key)) {
            countMarkNow(tally, counts, id, module, counter);
        } else if (MarkSlot* slot = table.find(key)) {
            ++(slot->counts.*counter);
        }
    };
    std::size_t lines = 0;
    std::string_view line;
    for (;;) {
        const std::string_view loaded = log.loaded();
        if (loaded.size() >= 72) {
            const char* const from = loaded.data();
            log.consume(static_cast<std::size_t>(countPlainMarks(from, from + loaded.size() - 72, table, lines) - from));
        }
        if (!readRecordLine(log, logLineMax, line)) return lines;
        ++lines;
        countLine(line);
        // The rest of an over-long line is no well-formed mark, though its last piece may look like one.
        while (rule == LogMarkRule::wellFormed && line.size() == logLineMax) {
            if (!readRecordLine(log, logLineMax, line)) return lines;
            ++lines;
        }
    }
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
        std::atomic<std::size_t> nextPart{0};
        struct Share {
            std::unique_ptr<MarkTable> table;
            SummaryCounts counts;
            std::size_t lines = 0;
            Status failure;  // of the first part of the share that could not be read to its end
        };
        Share shares[2];
        auto tallyParts = [&](Share& share, SummaryCounts& counts) {
            share.table = markTableOf(tally);
            std::vector<char> buffer;
            for (std::size_t part; (part = nextPart++) + 1 < cuts.size();) {
                RecordStream stream = recordStreamOverPart(log, cuts[part], cuts[part + 1], std::move(buffer));
                share.lines += tallyLines(stream, tally, *share.table, counts, rule);
                if (share.failure.ok()) share.failure = stream.status();
                buffer = stream.releaseBuffer();
            }
        };
        auto tallySecond = [&] {
            shares[1].counts.resize(tally.counts.size());
            tallyParts(shares[1], shares[1].counts);
        };
        std::thread worker;
        try {
            worker = std::thread(tallySecond);
        } catch (const std::system_error&) {
            tallySecond();  // no thread to be had: the second share is taken first, then the rest
        }
        tallyParts(shares[0], tally.counts);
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
