// Reading the program's comma-separated text files: the line rule and the field rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_files.h"
#include "platform/status.h"
#include "rollcall/bit_tricks.h"

// Longest line, in characters, that one read takes from each file.
constexpr std::size_t rosterLineMax = 199;       // studentList.txt
constexpr std::size_t logLineMax = 199;          // AttendanceRecord.txt
constexpr std::size_t classListLineMax = 199;    // generateList1.txt
constexpr std::size_t moduleInfoLineMax = 199;   // ReportModuleInfo.txt
constexpr std::size_t studentInfoLineMax = 199;  // ReportStudentInfo.txt
constexpr std::size_t modulesTotalLineMax = 99;  // modulesTotal.txt

// The UTF-8 byte-order mark that spreadsheets put at the start of a "CSV UTF-8" file.
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Before the first line of a file being made (text still empty): a reader drops a byte-order mark at
// the start of the file, so a first line that starts with one of its own (a roster line from further
// down) keeps it behind a mark of the file's own.
inline void keepByteOrderMarkOfFirstLine(std::string& text, std::string_view line) {
    if (text.empty() && line.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) text.append(utf8ByteOrderMark);
}

// A buffered input over an open file or over bytes held in memory.
// Reads go through large blocks; a line handed out stays valid until the next read.
// A UTF-8 byte-order mark at the very start of the source is not part of its first line.
// A file that cannot be read, at its opening or midway, reads as ended there; status() then tells
// why, and a reader that has read to the end looks at it before trusting what it read.
class RecordStream {
public:
    // A stream with nothing to read, until another is moved into it.
    RecordStream() = default;

    // Whether the source could be read to where it was read; on a failure, the file and why.
    const Status& status() const { return failure_; }

    // Whether the source starts with a UTF-8 byte-order mark, which is skipped; known once a line is read.
    bool hasByteOrderMark() const { return byteOrderMark_; }

    // The bytes loaded and not yet read, for a loop that finds lines itself; empty once the end is met.
    // A line whose LF is among them is whole and is the line that readRecordLine would give.
    std::string_view loaded() const {
        return ended_ ? std::string_view() : std::string_view(buffer_.data() + begin_, end_ - begin_);
    }

    // Marks the first count bytes of loaded() as read: they must end just after an LF.
    void consume(std::size_t count) { begin_ += count; }

    // The open file, for reading parts of it by position (recordStreamOverPart) while nothing has
    // been read from it through the stream; null otherwise.
    const os::FileHandle* unreadFile() const {
        return file_.isOpen() && end_ == 0 && atStart_ && !sourceDone_ ? &file_ : nullptr;
    }

    // Ends the stream once streams over its parts have read its file to the end: it reads as ended,
    // failed as the first of them that failed (the status of each, given in the order of the parts).
    void endAfterParts(const Status& firstFailure) {
        if (failure_.ok()) failure_ = firstFailure;
        sourceDone_ = ended_ = true;
        begin_ = end_ = 0;
    }

    // The stream's buffer, for the next stream over a part to take over.
    std::vector<char> releaseBuffer() {
        begin_ = end_ = 0;
        sourceDone_ = ended_ = true;
        return std::move(buffer_);
    }

    friend RecordStream openRecordStream(const std::string& path);
    friend RecordStream recordStreamOverFile(os::FileHandle file, const std::string& path);
    friend RecordStream recordStreamFromText(std::string_view text);
    friend RecordStream recordStreamOverPart(const RecordStream& whole, std::uint64_t from, std::uint64_t to,
                                             std::vector<char> buffer);
    friend bool readRecordLine(RecordStream& stream, std::size_t maxChars, std::string_view& line);
    template <typename OnLine>
    friend void forEachRecordLine(RecordStream& stream, std::size_t maxChars, OnLine&& onLine);
    friend void rewindRecordStream(RecordStream& stream);

private:
    // readRecordLine when the line is not known to be whole in the buffer: loads more, or meets the end.
    bool readLineFromSource(std::size_t maxChars, std::string_view& line);
    // Moves the unread bytes to the front and loads more; false when the source gave nothing.
    bool refill();
    // Reads from the source into dst; 0 at the end or on a failure, which the stream keeps.
    std::size_t readSome(char* dst, std::size_t size);
    void skipByteOrderMark();
    void markLineFeeds();

    os::FileHandle file_;
    std::string path_;           // the file's, for status()
    std::vector<char> buffer_;
    std::vector<std::uint64_t> lineFeeds_;  // bit i % 64 of word i / 64 is set when buffer_[i] is an LF, for i < end_
    std::size_t begin_ = 0;      // first unread byte in buffer_
    std::size_t end_ = 0;        // one past the last byte loaded into buffer_
    bool sourceDone_ = true;     // the source has nothing more to give
    bool ended_ = false;         // a read met the end; every later read gives no line
    bool atStart_ = true;        // nothing has been loaded since the source's first byte
    bool byteOrderMark_ = false;
    bool marksLineFeeds_ = true; // lineFeeds_ is kept; without, readRecordLine searches each line's LF
    Status failure_;             // why the file, which exists, could not be opened or read
    const os::FileHandle* part_ = nullptr;  // when set, the source is this file from partAt_ to partEnd_, read by position
    std::uint64_t partAt_ = 0;
    std::uint64_t partEnd_ = 0;
};

// Opens a file for reading, creating it empty (as a plain file, never at a link's target) when
// missing; a missing file reads as empty. A file that exists but cannot be opened or read, or that
// is not a regular file (a folder, a device, a named pipe), reads as empty with a failed status().
RecordStream openRecordStream(const std::string& path);

// A stream over a file opened for reading, whose path status() names.
RecordStream recordStreamOverFile(os::FileHandle file, const std::string& path);

// A stream over a copy of the given bytes, for readers fed from memory.
RecordStream recordStreamFromText(std::string_view text);

// A stream over the bytes from `from` up to `to` of the file of another stream (its unreadFile()),
// which must stay open while it is read: threads can read parts of one open file at once. A
// byte-order mark is skipped only at the start of the file. For a loop that finds most lines itself:
// it keeps no LF marks, and its blocks are larger. It may take over the buffer of a part read before.
RecordStream recordStreamOverPart(const RecordStream& whole, std::uint64_t from, std::uint64_t to,
                                  std::vector<char> buffer = {});

// Reads one line of at most maxChars characters; false (and an empty line) once the end is met.
// The common case, a line whose LF is already in the buffer, is found here through the LF marks
// made when the block was loaded, so that the loops over millions of records spend a few
// instructions a line.
inline bool readRecordLine(RecordStream& stream, std::size_t maxChars, std::string_view& line) {
    const std::size_t begin = stream.begin_;
    if (stream.marksLineFeeds_ && !stream.ended_ && begin < stream.end_) {
        // The LF must come before limit for the line to be whole here.
        const std::size_t limit = stream.end_ - begin > maxChars ? begin + maxChars + 1 : stream.end_;
        const std::uint64_t* marks = stream.lineFeeds_.data();
        std::size_t wordStart = begin & ~std::size_t{63};
        std::uint64_t bits = marks[begin / 64] & (~std::uint64_t{0} << (begin % 64));
        while (bits == 0 && wordStart + 64 < limit) {
            wordStart += 64;
            bits = marks[wordStart / 64];
        }
        const std::size_t lf = bits != 0 ? wordStart + static_cast<std::size_t>(__builtin_ctzll(bits)) : limit;
        if (lf < limit) {
            const char* data = stream.buffer_.data() + begin;
            std::size_t length = lf - begin;
            std::size_t consumed = length + 1;
            if (length > 0 && data[length - 1] == '\r') {
                --length;
            } else if (length == maxChars) {
                // A line that fills the maximum leaves its LF to the next read, as an empty line.
                consumed = maxChars;
            }
            line = std::string_view(data, length);
            stream.begin_ = begin + consumed;
            return true;
        }
    }
    return stream.readLineFromSource(maxChars, line);
}

// Calls onLine with every line of the stream, in order, as readRecordLine would give them, until the
// end. For the loops over millions of records: it goes from one LF mark to the next with its place
// kept in registers, and leaves over-long lines and block ends to readRecordLine.
template <typename OnLine>
void forEachRecordLine(RecordStream& stream, std::size_t maxChars, OnLine&& onLine) {
    std::string_view line;
    for (;;) {
        std::size_t begin = stream.begin_;
        const std::size_t end = stream.end_;
        if (stream.marksLineFeeds_ && !stream.ended_ && begin < end) {
            const char* buffer = stream.buffer_.data();
            const std::uint64_t* marks = stream.lineFeeds_.data();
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
            stream.begin_ = begin;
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
    const std::size_t stop = commaFrom(data, size, pos + 1);
    field = std::string_view(data + pos, stop - pos);
    pos = stop;
    return true;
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

// Replaces fields with the fields of line, in order (the vector's storage is reused).
void splitFields(std::string_view line, std::vector<std::string_view>& fields);
