#include "rollcall/record_format.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t blockSize = 1 << 16;

// Reads from the stream's file into dst; 0 at the end or on an error, which the stream keeps.
std::size_t readSome(RecordStream& stream, char* dst, std::size_t size) {
    std::size_t got = 0;
    if (stream.part != nullptr) {
        if (stream.partEnd - stream.partAt < size) size = static_cast<std::size_t>(stream.partEnd - stream.partAt);
        if (size == 0) return 0;
        if (Status read = os::readAt(*stream.part, stream.partAt, dst, size, got); !read.ok()) stream.error = read.code();
        stream.partAt += got;
        return got;
    }
    if (Status read = os::readSome(stream.file, dst, size, got); !read.ok()) stream.error = read.code();
    return got;
}

// Skips a byte-order mark at the start of the source's first bytes, once they are loaded.
void skipByteOrderMark(RecordStream& stream) {
    if (!stream.atStart) return;
    stream.atStart = false;
    stream.byteOrderMark = std::string_view(stream.buffer.data(), stream.end).substr(0, 3) == utf8ByteOrderMark;
    if (stream.byteOrderMark) stream.begin = utf8ByteOrderMark.size();
}

// Marks the LFs of the loaded bytes in stream.lineFeeds. Sized once for the whole buffer, with a
// word to spare, so that the word of the position just past the last byte can always be read.
void markLineFeeds(RecordStream& stream) {
    if (!stream.marksLineFeeds) return;
    stream.lineFeeds.resize(stream.buffer.size() / 64 + 1);
    const char* data = stream.buffer.data();
    std::uint64_t* marks = stream.lineFeeds.data();
    std::size_t whole = stream.end / 64 * 64;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    for (; at < whole; at += 64) {
        std::uint64_t bits = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16 * part));
            auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeeds)));
            bits |= std::uint64_t{mask} << (16 * part);
        }
        marks[at / 64] = bits;
    }
#endif
    for (; at < stream.end; at += 64) {
        std::uint64_t bits = 0;
        std::size_t stop = stream.end - at < 64 ? stream.end - at : 64;
        for (std::size_t i = 0; i < stop; ++i)
            if (data[at + i] == '\n') bits |= std::uint64_t{1} << i;
        marks[at / 64] = bits;
    }
}

// Moves the unread bytes to the front and loads more; false when the source gave nothing.
bool refill(RecordStream& stream) {
    if (stream.sourceDone) return false;
    std::size_t unread = stream.end - stream.begin;
    if (stream.begin > 0 && unread > 0)
        std::memmove(stream.buffer.data(), stream.buffer.data() + stream.begin, unread);
    stream.begin = 0;
    stream.end = unread;
    std::size_t got = readSome(stream, stream.buffer.data() + stream.end, stream.buffer.size() - stream.end);
    if (got == 0) {
        stream.sourceDone = true;
        markLineFeeds(stream);
        return false;
    }
    stream.end += got;
    markLineFeeds(stream);
    skipByteOrderMark(stream);
    return true;
}

}  // namespace

RecordStream openRecordStream(const std::string& path) {
    RecordStream stream;
    Status opened = os::openForReading(path, true, stream.file);
    if (!opened.ok()) {
        // A dangling link is a missing file, which reads as empty like any other.
        if (opened.code() != ENOENT) stream.error = opened.code();
        stream.sourceDone = true;
        return stream;
    }
    stream.buffer.resize(blockSize);
    return stream;
}

RecordStream recordStreamFromText(std::string_view text) {
    RecordStream stream;
    stream.buffer.assign(text.begin(), text.end());
    stream.end = text.size();
    stream.sourceDone = true;
    markLineFeeds(stream);
    skipByteOrderMark(stream);
    return stream;
}

RecordStream recordStreamOverPart(const RecordStream& whole, std::uint64_t from, std::uint64_t to,
                                  std::vector<char> buffer) {
    RecordStream stream;
    stream.buffer = std::move(buffer);
    stream.part = &whole.file;
    stream.partAt = from;
    stream.partEnd = to < from ? from : to;
    stream.atStart = from == 0;
    stream.marksLineFeeds = false;
    if (stream.buffer.size() < 4 * blockSize) stream.buffer.resize(4 * blockSize);
    return stream;
}

bool record_format_detail::readRecordLineFromSource(RecordStream& stream, std::size_t maxChars,
                                                     std::string_view& line) {
    line = {};
    if (stream.ended) return false;
    // Make sure the whole line, with the CR LF that may follow it, is in the buffer.
    // The buffer is far larger than any line, so one refill per block boundary suffices.
    std::size_t want = maxChars + 2;
    for (;;) {
        std::size_t unread = stream.end - stream.begin;
        if (unread >= want) break;
        const char* data = stream.buffer.data() + stream.begin;
        if (unread > 0 && std::memchr(data, '\n', unread) != nullptr) break;
        if (!refill(stream)) break;
    }
    std::size_t unread = stream.end - stream.begin;
    if (unread == 0) {
        stream.ended = true;
        return false;
    }
    const char* data = stream.buffer.data() + stream.begin;
    std::size_t scan = unread < maxChars + 1 ? unread : maxChars + 1;
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', scan));
    std::size_t length;
    std::size_t consumed;
    if (lf != nullptr) {
        length = static_cast<std::size_t>(lf - data);
        consumed = length + 1;
        if (length > 0 && data[length - 1] == '\r') {
            --length;
        } else if (length == maxChars) {
            // A line that fills the maximum leaves its LF to the next read, as an empty line.
            consumed = maxChars;
        }
    } else {
        // No LF within reach: the maximum, or the last characters of the source.
        length = unread < maxChars ? unread : maxChars;
        consumed = length;
    }
    line = std::string_view(data, length);
    stream.begin += consumed;
    return true;
}

void rewindRecordStream(RecordStream& stream) {
    stream.ended = false;
    if (!stream.file.isOpen()) {
        stream.begin = stream.byteOrderMark ? utf8ByteOrderMark.size() : 0;
        return;
    }
    stream.begin = stream.end = 0;
    stream.atStart = true;
    Status rewound = os::rewind(stream.file);
    if (!rewound.ok()) stream.error = rewound.code();
    stream.sourceDone = !rewound.ok();
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t pos = 0;
    std::string_view field;
    while (nextField(line, pos, field)) fields.push_back(field);
}
