// The loop over the attendance log for millions of records, shared by the summary and the check: plain
// marks "ID,module,S" are taken 64 bytes at a time and looked up in a table of students and modules;
// every other line, and every plain mark that the table does not hold, goes to the caller.
#pragma once

#include "platform/os_memory.h"
#include "rollcall/bit_tricks.h"
#include "rollcall/field_index.h"
#include "rollcall/log_format.h"
#include "rollcall/record_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

// Adds the four counts of from to those of to.
inline void addStatusCounts(StatusCounts& to, const StatusCounts& from) {
    to.present += from.present;
    to.absent += from.absent;
    to.late += from.late;
    to.excused += from.excused;
}

// A mark's student and module as two numbers, for IDs of at most eight characters and module codes
// of at most seven: the ID's characters zero-padded, and the code's characters zero-padded with the
// code's length in bits 56 to 59 and the ID's in bits 60 to 63, so that two marks have equal keys
// exactly when their IDs and codes are equal.
struct MarkKey {
    std::uint64_t id;
    std::uint64_t module;  // never 0 for a key, which tells an empty slot
};

namespace mark_table_detail {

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

}  // namespace mark_table_detail

// Whether an ID and a code are short enough for a MarkKey, and if so the key.
inline bool markKeyOf(std::string_view id, std::string_view code, MarkKey& key) {
    if (id.empty() || id.size() > 8 || code.empty() || code.size() > 7) return false;
    key = mark_table_detail::markKeyOf(field_index_detail::headOf(id), id.size(), field_index_detail::headOf(code),
                                       code.size());
    return true;
}

// The counts of one student in one module, found by the key of the two: by status, "1" to "4".
// All zero bits in an empty slot.
struct alignas(32) MarkSlot {
    MarkKey key;
    StatusCounts counts;
};

// Students and modules whose ID and code make a MarkKey, in slots searched in order from the key's
// hash; at most half the slots in use. The slots lie in a block of the operating system's, whose
// pages are made ready at once.
class MarkTable {
public:
    explicit MarkTable(std::size_t keys) {
        std::size_t size = 16;
        while (size < 2 * keys) size *= 2;
        bytes_ = size * sizeof(MarkSlot);
        slots_ = static_cast<MarkSlot*>(os::allocateBlock(bytes_));
        if (slots_ == nullptr) throw std::bad_alloc();
        mask_ = size - 1;
        shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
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
        for (std::size_t at = 0; at <= mask_; ++at) addStatusCounts(slots_[at].counts, copy.slots_[at].counts);
    }

    // Calls onSlot with each key of the table and its counts.
    template <typename OnSlot>
    void forEachSlot(OnSlot&& onSlot) const {
        for (std::size_t at = 0; at <= mask_; ++at)
            if (slots_[at].key.module != 0) onSlot(slots_[at].key, slots_[at].counts);
    }

private:
    MarkSlot* slots_ = nullptr;
    std::size_t bytes_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 0;
};

namespace mark_table_detail {

// Counts the lines from at on while each is a plain mark "ID,module,S" (isPlainMark) whose ID and
// code are short enough for a MarkKey, as long as 72 bytes are loaded from its start; gives where it
// stopped. The LFs and commas of 64 bytes are found at once, and the lines whose LF is among them
// taken in turn. Such a line is whole and far shorter than the line maximum, so it is the line that
// readRecordLine would give. A line whose status is no status code, or whose key the table does not
// hold, goes to onMiss with its number among the lines, in the order of the lines.
template <typename OnMiss>
const char* countPlainMarks(const char* at, const char* last, MarkTable& table, std::size_t& lines, OnMiss& onMiss) {
    // The records hit the table in no order, so each would wait for its slot to come from memory;
    // instead marks wait in a batch, their slots fetched, until the batch is full.
    struct PendingMark {
        MarkKey key;
        std::size_t at;
        std::int32_t StatusCounts::*counter;
        const char* line;
        std::uint32_t size;
        std::size_t number;
    };
    constexpr std::size_t batchSize = 64;
    std::array<PendingMark, batchSize> batch;
    std::size_t pending = 0;
    auto countBatch = [&]() {
        for (std::size_t i = 0; i < pending; ++i) {
            const PendingMark& mark = batch[i];
            if (MarkSlot* slot = table.find(mark.key, mark.at))
                ++(slot->counts.*mark.counter);
            else
                onMiss(std::string_view(mark.line, mark.size), mark.number);
        }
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
            ++lines;
            const std::size_t codeSize = size - idSize - 3;
            if (std::int32_t StatusCounts::*counter = statusCounter(std::string_view(line + size - 1, 1))) {
                PendingMark& mark = batch[pending];
                mark.key = markKeyOf(fieldWord(line, idSize), idSize, fieldWord(line + idSize + 1, codeSize), codeSize);
                mark.at = table.start(mark.key);
                mark.counter = counter;
                mark.line = line;
                mark.size = size;
                mark.number = lines;
                table.prefetch(mark.at);
                if (++pending == batchSize) countBatch();
            } else {
                countBatch();
                onMiss(std::string_view(line, size), lines);
            }
            start = lf + 1;
            if (start == 64) break;
        }
        if (start == 0) break;  // a line of 64 characters or more
        at += start;
    }
    countBatch();
    return at;
}

}  // namespace mark_table_detail

// Reads the log from where it stands to its end by the line rule (lines of at most logLineMax
// characters, a longer one in pieces): plain marks whose key the table holds are counted there,
// plain marks it does not hold go to onMiss(line, number), every other line or piece to
// onLine(line, number), each with its number among the lines and pieces read (from 1), in their
// order. The piece after one of logLineMax characters always goes to onLine. Gives how many lines
// and pieces were read.
template <typename OnMiss, typename OnLine>
std::size_t tallyMarkLines(RecordStream& log, MarkTable& table, OnMiss&& onMiss, OnLine&& onLine) {
    std::size_t lines = 0;
    bool lineStart = true;  // the next piece begins a line
    std::string_view line;
    for (;;) {
        const std::string_view loaded = log.loaded();
        if (lineStart && loaded.size() >= 72) {
            const char* const from = loaded.data();
            const char* const stop =
                mark_table_detail::countPlainMarks(from, from + loaded.size() - 72, table, lines, onMiss);
            log.consume(static_cast<std::size_t>(stop - from));
        }
        if (!readRecordLine(log, logLineMax, line)) return lines;
        ++lines;
        onLine(line, lines);
        lineStart = line.size() < logLineMax;
    }
}
