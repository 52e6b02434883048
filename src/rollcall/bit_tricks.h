// The byte searches of the loops over millions of records, each in the processor's widest way: SSE2
// on x86-64, eight bytes a word (SWAR) on any other little-endian processor, one byte at a time on the
// rest. A test build compiles the narrower ways on this machine too: ATTENDANCE_SWAR=1 leaves SSE2
// out, ATTENDANCE_SCALAR=1 leaves out both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if !defined(ATTENDANCE_SCALAR) && !defined(ATTENDANCE_SWAR) && defined(__SSE2__)
#define ATTENDANCE_BITS_SSE2 1
#include <emmintrin.h>
#endif
#if !defined(ATTENDANCE_SCALAR) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define ATTENDANCE_BITS_SWAR 1
#endif

namespace bit_tricks_detail {

#if defined(ATTENDANCE_BITS_SWAR)
// Bit i set where byte i of word is c, from the zero-byte test made exact: 0x80 in each byte of x
// that is zero, gathered into one bit a byte.
inline std::uint64_t byteBitsOfWord(std::uint64_t word, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
    const std::uint64_t flags = ~(((x & lows) + lows) | x | lows);
    return (flags >> 7) * 0x0102040810204080u >> 56;
}
#endif

}  // namespace bit_tricks_detail

// Bit i set where data[i] is c, for the 64 bytes from data.
inline std::uint64_t byteBits(const char* data, char c) {
    std::uint64_t bits = 0;
#if defined(ATTENDANCE_BITS_SSE2)
    const __m128i wanted = _mm_set1_epi8(c);
    for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)))} << (16 * part);
    }
#elif defined(ATTENDANCE_BITS_SWAR)
    for (int part = 0; part < 8; ++part) {
        std::uint64_t word;
        std::memcpy(&word, data + 8 * part, 8);
        bits |= bit_tricks_detail::byteBitsOfWord(word, c) << (8 * part);
    }
#else
    for (int i = 0; i < 64; ++i) bits |= std::uint64_t{data[i] == c} << i;
#endif
    return bits;
}

// Bit i set where line[i] is a comma, for a line of at most 64 characters; no byte past its end is
// read. For the records of the log, whose few commas are all found at once.
inline std::uint64_t commaBits(std::string_view line) {
    const char* data = line.data();
    const std::size_t size = line.size();
    std::uint64_t bits = 0;
#if defined(ATTENDANCE_BITS_SSE2)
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
#elif defined(ATTENDANCE_BITS_SWAR)
    if (size >= 8) {
        // Eight characters a step, the last step ending at the end of the line (overlapping the one before).
        for (std::size_t at = 0; at < size; at += 8) {
            std::size_t from = at + 8 <= size ? at : size - 8;
            std::uint64_t word;
            std::memcpy(&word, data + from, 8);
            bits |= bit_tricks_detail::byteBitsOfWord(word, ',') << from;
        }
        return bits;
    }
#endif
    for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{data[i] == ','} << i;
    return bits;
}

// The place of the first comma of the size characters from data at or after from, or size when there is none.
inline std::size_t commaFrom(const char* data, std::size_t size, std::size_t from) {
#if defined(ATTENDANCE_BITS_SWAR)
    // Eight characters a step: a byte of x is zero where the line holds a comma, and the lowest
    // byte flagged by the zero-byte test is always a true one.
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    constexpr std::uint64_t commas = ones * ',';
    if (size >= 8) {
        while (from < size) {
            std::uint64_t word;
            std::size_t step = size - from < 8 ? size - from : 8;
            if (step == 8) {
                std::memcpy(&word, data + from, 8);
            } else {
                // The last eight characters, without the ones before from; the bytes shifted in are
                // zero, never a comma.
                std::memcpy(&word, data + size - 8, 8);
                word >>= 8 * (8 - step);
            }
            std::uint64_t x = word ^ commas;
            std::uint64_t found = (x - ones) & ~x & highs;
            if (found != 0) return from + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
            from += step;
        }
        return size;
    }
#endif
    while (from < size && data[from] != ',') ++from;
    return from;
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

// Whether text stands anywhere in line, as line.find(text) would tell. Sixteen places of line are
// tried at a time, by its first and last character, so that a roster line that does not hold a module
// number is passed over in a few steps.
inline bool containsText(std::string_view line, std::string_view text) {
    const std::size_t size = line.size();
    const std::size_t length = text.size();
    if (length == 0) return true;
    if (length > size) return false;
#if defined(ATTENDANCE_BITS_SSE2)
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
