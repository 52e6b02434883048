// Reading the program's comma-separated text files: the line rule and the field rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Longest line, in characters, that one read takes from each file.
constexpr std::size_t rosterLineMax = 199;       // studentList.txt
constexpr std::size_t logLineMax = 199;          // AttendanceRecord.txt
constexpr std::size_t classListLineMax = 199;    // generateList1.txt
constexpr std::size_t moduleInfoLineMax = 199;   // ReportModuleInfo.txt
constexpr std::size_t studentInfoLineMax = 199;  // ReportStudentInfo.txt
constexpr std::size_t modulesTotalLineMax = 99;  // modulesTotal.txt

// A buffered input over a file descriptor or over bytes held in memory.
// Reads go through large blocks; a line handed out stays valid until the next read.
struct RecordStream {
    int fd = -1;
    std::vector<char> buffer;
    std::size_t begin = 0;     // first unread byte in buffer
    std::size_t end = 0;       // one past the last byte loaded into buffer
    bool sourceDone = false;   // the source has nothing more to give
    bool ended = false;        // a read met the end; every later read gives no line

    RecordStream() = default;
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    RecordStream(RecordStream&& other) noexcept;
    RecordStream& operator=(RecordStream&& other) noexcept;
    ~RecordStream();
};

// Opens a file for reading, creating it empty when missing; a file that cannot be opened reads as empty.
RecordStream openRecordStream(const std::string& path);

// A stream over a copy of the given bytes, for readers fed from memory.
RecordStream recordStreamFromText(std::string_view text);

// Reads one line of at most maxChars characters; false (and an empty line) once the end is met.
bool readRecordLine(RecordStream& stream, std::size_t maxChars, std::string_view& line);

// Puts the stream back at the start of its source and clears its end state.
void rewindRecordStream(RecordStream& stream);

// Finds the next field at or after pos, moving pos past it; false when the line has no more fields.
bool nextField(std::string_view line, std::size_t& pos, std::string_view& field);

// Replaces fields with the fields of line, in order (the vector's storage is reused).
void splitFields(std::string_view line, std::vector<std::string_view>& fields);
