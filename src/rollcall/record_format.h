// Reading the program's comma-separated text files: the line rule and the field rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Longest line, in characters, that one read takes from each file.
constexpr std::size_t rosterLineMax = 199;       // studentList.txt
constexpr std::size_t logLineMax = 199;          // AttendanceRecord.txt
constexpr std::size_t classListLineMax = 199;    // generateList1.txt
constexpr std::size_t moduleInfoLineMax = 199;   // ReportModuleInfo.txt
constexpr std::size_t studentInfoLineMax = 199;  // ReportStudentInfo.txt
constexpr std::size_t modulesTotalLineMax = 99;  // modulesTotal.txt

// The UTF-8 byte-order mark that spreadsheets put at the start of a "CSV UTF-8" file.
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// A buffered input over an open file or over bytes held in memory.
// Reads go through large blocks; a line handed out stays valid until the next read.
// Only the reader loads bytes into buffer: a stream is made by openRecordStream or
// recordStreamFromText, or from an open file and an empty buffer with nothing loaded.
// A UTF-8 byte-order mark at the very start of the source is not part of its first line.
struct RecordStream {
    os::FileHandle file;
    std::vector<char> buffer;
    std::vector<std::uint64_t> lineFeeds;  // bit i % 64 of word i / 64 is set when buffer[i] is an LF, for i < end
    std::size_t begin = 0;     // first unread byte in buffer
    std::size_t end = 0;       // one past the last byte loaded into buffer
    bool sourceDone = false;   // the source has nothing more to give
    bool ended = false;        // a read met the end; every later read gives no line
    bool atStart = true;       // nothing has been loaded since the source's first byte
    bool byteOrderMark = false;  // the source starts with a UTF-8 byte-order mark, skipped
    os::Error error = 0;       // why the file, which exists, could not be read; it then reads as ended
    bool marksLineFeeds = true;  // lineFeeds is kept; without, readRecordLine searches each line's LF
    const os::FileHandle* part = nullptr;  // when set, the source is this file from partAt to partEnd, read by position
    std::uint64_t partAt = 0;
    std::uint64_t partEnd = 0;
};

// Opens a file for reading, creating it empty (as a plain file, never at a link's target) when
// missing; a missing file reads as empty. A file that exists but cannot be opened or read, or that
// is not a regular file (a folder, a device, a named pipe), reads as empty with error set.
RecordStream openRecordStream(const std::string& path);

// A stream over a copy of the given bytes, for readers fed from memory.
RecordStream recordStreamFromText(std::string_view text);

// A stream over the bytes from `from` up to `to` of the file of another stream, which must stay open
// while it is read: threads can read parts of one open file at once. A byte-order mark is skipped only
// at the start of the file. For a loop that finds most lines itself: it keeps no LF marks, and its
// blocks are larger. It may take over the buffer of a part read before.
RecordStream recordStreamOverPart(const RecordStream& whole, std::uint64_t from, std::uint64_t to,
                                  std::vector<char> buffer = {});

namespace record_format_detail {

// readRecordLine when the line is not known to be whole in the buffer: loads more, or meets the end.
bool readRecordLineFromSource(RecordStream& stream, std::size_t maxChars, std::string_view& line);

}  // namespace record_format_detail

// Reads one line of at most maxChars characters; false (and an empty line) once the end is met.
// The common case, a line whose LF is already in the buffer, is found here through the LF marks
// made when the block was loaded, so that the loops over millions of records spend a few
// instructions a line.
inline bool readRecordLine(RecordStream& stream, std::size_t maxChars, std::string_view& line) {
    const std::size_t begin = stream.begin;
    if (stream.marksLineFeeds && !stream.ended && begin < stream.end) {
        // The LF must come before limit for the line to be whole here.
        const std::size_t limit = stream.end - begin > maxChars ? begin + maxChars + 1 : stream.end;
        const std::uint64_t* marks = stream.lineFeeds.data();
        std::size_t wordStart = begin & ~std::size_t{63};
        std::uint64_t bits = marks[begin / 64] & (~std::uint64_t{0} << (begin % 64));
        while (bits == 0 && wordStart + 64 < limit) {
            wordStart += 64;
            bits = marks[wordStart / 64];
        }
        const std::size_t lf = bits != 0 ? wordStart + static_cast<std::size_t>(__builtin_ctzll(bits)) : limit;
        if (lf < limit) {
            const char* data = stream.buffer.data() + begin;
            std::size_t length = lf - begin;
            std::size_t consumed = length + 1;
            if (length > 0 && data[length - 1] == '\r') {
                --length;
            } else if (length == maxChars) {
                // A line that fills the maximum leaves its LF to the next read, as an empty line.
                consumed = maxChars;
            }
            line = std::string_view(data, length);
            stream.begin = begin + consumed;
            return true;
        }
    }
    return record_format_detail::readRecordLineFromSource(stream, maxChars, line);
}

// Calls onLine with every line of the stream, in order, as readRecordLine would give them, until the
// end. For the loops over millions of records: it goes from one LF mark to the next with its place
// kept in registers, and leaves over-long lines and block ends to readRecordLine.
template <typename OnLine>
void forEachRecordLine(RecordStream& stream, std::size_t maxChars, OnLine&& onLine) {
    std::string_view line;
    for (;;) {
        std::size_t begin = stream.begin;
        const std::size_t end = stream.end;
        if (stream.marksLineFeeds && !stream.ended && begin < end) {
            const char* buffer = stream.buffer.data();
            const std::uint64_t* marks = stream.lineFeeds.data();
            std::size_t wordStart = begin & ~std::size_t{63};
            std::uint64_t bits = marks[begin / 64] & (~std::uint64_t{0} << (begin % 64));
            for (;;) {
                while (bits == 0 && wordStart + 64 < end) {
                    wordStart += 64;
                    bits = marks[wordStart / 64];
                }
                if (bits == 0) break;  // no LF in the rest of the block
                const std::size_t lf = wordStart + static_cast<std::size_t>(__builtin_ctzll(bits));
                std::size_t length = lf - begin;
                if (length > maxChars) break;  // an over-long line, read in pieces below
                const char* data = buffer + begin;
                if (length > 0 && data[length - 1] == '\r') {
                    --length;
                    begin = lf + 1;
                    bits &= bits - 1;
                } else if (length == maxChars) {
                    // A line that fills the maximum leaves its LF to the next read, as an empty line.
                    begin += maxChars;
                } else {
                    begin = lf + 1;
                    bits &= bits - 1;
                }
                onLine(std::string_view(data, length));
            }
            stream.begin = begin;
        }
        if (!readRecordLine(stream, maxChars, line)) return;
        onLine(line);
    }
}

// Puts the stream back at the start of its source and clears its end state.
void rewindRecordStream(RecordStream& stream);

// Finds the next field at or after pos, moving pos past it; false when the line has no more fields.
// Defined here so that the loops over millions of records can take it in: fields are a few
// characters long, and a call would cost more than the search.
inline bool nextField(std::string_view line, std::size_t& pos, std::string_view& field) {
    const char* data = line.data();
    const std::size_t size = line.size();
    while (pos < size && data[pos] == ',') ++pos;
    if (pos >= size) return false;
    std::size_t stop = pos + 1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Eight characters a step: a byte of x is zero where the line holds a comma, and the lowest
    // byte flagged by the zero-byte test is always a true one.
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    constexpr std::uint64_t commas = ones * ',';
    if (size >= 8) {
        while (stop < size) {
            std::uint64_t word;
            std::size_t step = size - stop < 8 ? size - stop : 8;
            if (step == 8) {
                std::memcpy(&word, data + stop, 8);
            } else {
                // The last eight characters of the line, without the ones before stop; the bytes
                // shifted in are zero, never a comma.
                std::memcpy(&word, data + size - 8, 8);
                word >>= 8 * (8 - step);
            }
            std::uint64_t x = word ^ commas;
            std::uint64_t found = (x - ones) & ~x & highs;
            if (found != 0) {
                stop += static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
                break;
            }
            stop += step;
        }
    } else
#endif
        while (stop < size && data[stop] != ',') ++stop;
    field = std::string_view(data + pos, stop - pos);
    pos = stop;
    return true;
}

// Whether a field equals a value, character for character. Quicker than == for the few
// characters of a field, which == hands to memcmp.
inline bool fieldEquals(std::string_view field, std::string_view value) {
    const std::size_t size = field.size();
    if (size != value.size()) return false;
    const char* a = field.data();
    const char* b = value.data();
    // Words from both ends, overlapping where the size is not a multiple of theirs.
    auto same = [a, b](std::size_t at, auto word) {
        decltype(word) x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (!same(at, std::uint64_t{})) return false;
        return same(size - 8, std::uint64_t{});
    }
    if (size >= 4) return same(0, std::uint32_t{}) && same(size - 4, std::uint32_t{});
    if (size >= 2) return same(0, std::uint16_t{}) && same(size - 2, std::uint16_t{});
    return size == 0 || a[0] == b[0];
}

// Whether the next field at or after pos equals value, as nextField and fieldEquals would find;
// moves pos past that field when it does, and leaves pos as it was when not. Quicker where most
// fields differ: only as many characters as value holds are compared.
inline bool nextFieldEquals(std::string_view line, std::size_t& pos, std::string_view value) {
    const char* data = line.data();
    const std::size_t size = line.size();
    std::size_t start = pos;
    while (start < size && data[start] == ',') ++start;
    if (start >= size || value.empty() || size - start < value.size()) return false;
    const std::size_t stop = start + value.size();
    if (!fieldEquals(std::string_view(data + start, value.size()), value)) return false;
    // The field ends right after the characters of value, and none of them ended it earlier.
    if ((stop < size && data[stop] != ',') || value.find(',') != std::string_view::npos) return false;
    pos = stop;
    return true;
}

// Bit i set where line[i] is a comma, for a line of at most 64 characters; no byte past its end is
// read. For the records of the log, whose few commas are all found at once.
inline std::uint64_t commaBits(std::string_view line) {
    const char* data = line.data();
    const std::size_t size = line.size();
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i commas = _mm_set1_epi8(',');
        // Sixteen characters a step, the last step ending at the end of the line (overlapping the one before).
        for (std::size_t at = 0; at < size; at += 16) {
            std::size_t from = at + 16 <= size ? at : size - 16;
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, commas)))} << from;
        }
        return bits;
    }
    if (size >= 8) {
        // The first and the last eight characters (overlapping when fewer than sixteen) in one step.
        std::uint64_t head, tail;
        std::memcpy(&head, data, 8);
        std::memcpy(&tail, data + size - 8, 8);
        const __m128i chunk = _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head));
        const auto found = static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(','))));
        return (found & 0xFF) | (found >> 8) << (size - 8);
    }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (size >= 8) {
        // The first and the last eight characters (overlapping when fewer than sixteen): 0x80 in each
        // byte that holds a comma, gathered into one bit a byte.
        auto commasOf = [data](std::size_t at) {
            constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            std::uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cu;
            std::uint64_t flags = ~(((x & lows) + lows) | x | lows);
            return (flags >> 7) * 0x0102040810204080u >> 56;
        };
        for (std::size_t at = 0; at < size; at += 8) {
            std::size_t from = at + 8 <= size ? at : size - 8;
            bits |= commasOf(from) << from;
        }
        return bits;
    }
#endif
    for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{data[i] == ','} << i;
    return bits;
}

// Whether text stands anywhere in line, as line.find(text) would tell. Sixteen places of line are
// tried at a time, by its first and last character, so that a roster line that does not hold a module
// number is passed over in a few steps.
inline bool containsText(std::string_view line, std::string_view text) {
    const std::size_t size = line.size();
    const std::size_t length = text.size();
    if (length == 0) return true;
    if (length > size) return false;
#if defined(__SSE2__)
    if (size - length + 1 >= 16) {
        const char* data = line.data();
        const __m128i first = _mm_set1_epi8(text[0]);
        const __m128i last = _mm_set1_epi8(text[length - 1]);
        const std::size_t places = size - length + 1;  // where text may start
        for (std::size_t at = 0; at < places; at += 16) {
            // The last step ends at the last place, overlapping the step before it.
            const std::size_t from = at + 16 <= places ? at : places - 16;
            __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + length - 1));
            unsigned candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
            for (; candidates != 0; candidates &= candidates - 1) {
                std::size_t place = from + static_cast<std::size_t>(__builtin_ctz(candidates));
                if (fieldEquals(std::string_view(data + place, length), text)) return true;
            }
        }
        return false;
    }
#endif
    return line.find(text) != std::string_view::npos;
}

// Replaces fields with the fields of line, in order (the vector's storage is reused).
void splitFields(std::string_view line, std::vector<std::string_view>& fields);
