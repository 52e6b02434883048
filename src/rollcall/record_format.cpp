#include "rollcall/record_format.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

constexpr std::size_t blockSize = 1 << 16;

// Reads from fd into dst, retrying when a signal interrupts; 0 at the end or on an error.
std::size_t readSome(int fd, char* dst, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, dst, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

// Marks the LFs of the loaded bytes in stream.lineFeeds. Sized once for the whole buffer, with a
// word to spare, so that the word of the position just past the last byte can always be read.
void markLineFeeds(RecordStream& stream) {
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
    std::size_t got = readSome(stream.fd, stream.buffer.data() + stream.end, stream.buffer.size() - stream.end);
    if (got == 0) {
        stream.sourceDone = true;
        markLineFeeds(stream);
        return false;
    }
    stream.end += got;
    markLineFeeds(stream);
    return true;
}

}  // namespace

RecordStream::RecordStream(RecordStream&& other) noexcept
    : fd(other.fd), buffer(std::move(other.buffer)), lineFeeds(std::move(other.lineFeeds)), begin(other.begin),
      end(other.end),
      sourceDone(other.sourceDone), ended(other.ended) {
    other.fd = -1;
}

RecordStream& RecordStream::operator=(RecordStream&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        buffer = std::move(other.buffer);
        lineFeeds = std::move(other.lineFeeds);
        begin = other.begin;
        end = other.end;
        sourceDone = other.sourceDone;
        ended = other.ended;
        other.fd = -1;
    }
    return *this;
}

RecordStream::~RecordStream() {
    if (fd >= 0) ::close(fd);
}

RecordStream openRecordStream(const std::string& path) {
    RecordStream stream;
    // Non-blocking, so that a named pipe cannot hold the program up; only a regular file is read:
    // a device such as /dev/zero would never end, and anything else reads as empty.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat status;
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        stream.sourceDone = true;
        return stream;
    }
    stream.fd = fd;
    stream.buffer.resize(blockSize);
    return stream;
}

RecordStream recordStreamFromText(std::string_view text) {
    RecordStream stream;
    stream.buffer.assign(text.begin(), text.end());
    stream.end = text.size();
    stream.sourceDone = true;
    markLineFeeds(stream);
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
    if (stream.fd < 0) {
        stream.begin = 0;
        return;
    }
    stream.begin = stream.end = 0;
    stream.sourceDone = ::lseek(stream.fd, 0, SEEK_SET) < 0;
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t pos = 0;
    std::string_view field;
    while (nextField(line, pos, field)) fields.push_back(field);
}
