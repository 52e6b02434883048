#include "rollcall/record_format.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t blockSize = 1 << 16;

}  // namespace

std::size_t RecordStream::readSome(char* dst, std::size_t size) {
    std::size_t got = 0;
    if (part_ != nullptr) {
        if (partEnd_ - partAt_ < size) size = static_cast<std::size_t>(partEnd_ - partAt_);
        if (size == 0) return 0;
        if (Status read = os::readAt(*part_, partAt_, dst, size, got); !read.ok()) failure_ = read.about(path_);
        partAt_ += got;
        return got;
    }
    if (Status read = os::readSome(file_, dst, size, got); !read.ok()) failure_ = read.about(path_);
    return got;
}

// Skips a byte-order mark at the start of the source's first bytes, once they are loaded.
void RecordStream::skipByteOrderMark() {
    if (!atStart_) return;
    atStart_ = false;
    byteOrderMark_ = std::string_view(buffer_.data(), end_).substr(0, 3) == utf8ByteOrderMark;
    if (byteOrderMark_) begin_ = utf8ByteOrderMark.size();
}

// Marks the LFs of the loaded bytes in lineFeeds_. Sized once for the whole buffer, with a word to
// spare, so that the word of the position just past the last byte can always be read.
void RecordStream::markLineFeeds() {
    if (!marksLineFeeds_) return;
    lineFeeds_.resize(buffer_.size() / 64 + 1);
    const char* data = buffer_.data();
    std::uint64_t* marks = lineFeeds_.data();
    std::size_t at = 0;
    for (; at + 64 <= end_; at += 64) marks[at / 64] = byteBits(data + at, '\n');
    if (at < end_) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; at + i < end_; ++i) bits |= std::uint64_t{data[at + i] == '\n'} << i;
        marks[at / 64] = bits;
    }
}

bool RecordStream::refill() {
    if (sourceDone_) return false;
    std::size_t unread = end_ - begin_;
    if (begin_ > 0 && unread > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
    begin_ = 0;
    end_ = unread;
    std::size_t got = readSome(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        sourceDone_ = true;
        markLineFeeds();
        return false;
    }
    end_ += got;
    markLineFeeds();
    skipByteOrderMark();
    return true;
}

RecordStream openRecordStream(const std::string& path) {
    os::FileHandle file;
    Status opened = os::openForReading(path, true, file);
    if (opened.ok()) return recordStreamOverFile(std::move(file), path);
    RecordStream stream;
    stream.path_ = path;
    // A dangling link is a missing file, which reads as empty like any other.
    if (opened.code() != ENOENT) stream.failure_ = opened;
    return stream;
}

RecordStream recordStreamOverFile(os::FileHandle file, const std::string& path) {
    RecordStream stream;
    stream.file_ = std::move(file);
    stream.path_ = path;
    stream.sourceDone_ = false;
    stream.buffer_.resize(blockSize);
    return stream;
}

RecordStream recordStreamFromText(std::string_view text) {
    RecordStream stream;
    stream.buffer_.assign(text.begin(), text.end());
    stream.end_ = text.size();
    stream.markLineFeeds();
    stream.skipByteOrderMark();
    return stream;
}

RecordStream recordStreamOverPart(const RecordStream& whole, std::uint64_t from, std::uint64_t to,
                                  std::vector<char> buffer) {
    RecordStream stream;
    stream.buffer_ = std::move(buffer);
    stream.path_ = whole.path_;
    stream.part_ = &whole.file_;
    stream.partAt_ = from;
    stream.partEnd_ = to < from ? from : to;
    stream.sourceDone_ = false;
    stream.atStart_ = from == 0;
    stream.marksLineFeeds_ = false;
    if (stream.buffer_.size() < 4 * blockSize) stream.buffer_.resize(4 * blockSize);
    return stream;
}

bool RecordStream::readLineFromSource(std::size_t maxChars, std::string_view& line) {
    line = {};
    if (ended_) return false;
    // Make sure the whole line, with the CR LF that may follow it, is in the buffer.
    // The buffer is far larger than any line, so one refill per block boundary suffices.
    std::size_t want = maxChars + 2;
    for (;;) {
        std::size_t unread = end_ - begin_;
        if (unread >= want) break;
        const char* data = buffer_.data() + begin_;
        if (unread > 0 && std::memchr(data, '\n', unread) != nullptr) break;
        if (!refill()) break;
    }
    std::size_t unread = end_ - begin_;
    if (unread == 0) {
        ended_ = true;
        return false;
    }
    const char* data = buffer_.data() + begin_;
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
    begin_ += consumed;
    return true;
}

void rewindRecordStream(RecordStream& stream) {
    stream.ended_ = false;
    if (!stream.file_.isOpen()) {
        stream.begin_ = stream.byteOrderMark_ ? utf8ByteOrderMark.size() : 0;
        return;
    }
    stream.begin_ = stream.end_ = 0;
    stream.atStart_ = true;
    Status rewound = os::rewind(stream.file_);
    if (!rewound.ok()) stream.failure_ = rewound.about(stream.path_);
    stream.sourceDone_ = !rewound.ok();
}

void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t pos = 0;
    std::string_view field;
    while (nextField(line, pos, field)) fields.push_back(field);
}
