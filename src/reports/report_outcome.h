// What the two reports share: the four status counts and how a failed write is told.
#pragma once

#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>

// How often each status was recorded, for one row of a report.
struct StatusCounts {
    std::int32_t present = 0;
    std::int32_t absent = 0;
    std::int32_t late = 0;
    std::int32_t excused = 0;
};

// The counter that a status field raises: "1" present, "2" absent, "3" late, "4" excused; null for any other text.
inline std::int32_t StatusCounts::* statusCounter(std::string_view status) {
    if (status.size() != 1) return nullptr;
    switch (status[0]) {
    case '1': return &StatusCounts::present;
    case '2': return &StatusCounts::absent;
    case '3': return &StatusCounts::late;
    case '4': return &StatusCounts::excused;
    default: return nullptr;
    }
}

// The first file of a report that could not be written, and why; an empty file name when all were written.
struct WriteFailure {
    std::string file;
    WriteError error = 0;

    bool failed() const { return !file.empty(); }
};

// Writes contents to the file of the working folder; on failure records the file and the error and returns false.
bool writeReportFile(const char* file, std::string_view contents, WriteFailure& failure);

// The message shown when a report could not be written, e.g. "The module report could not be written: ...".
std::string reportNotWrittenMessage(std::string_view reportName, const WriteFailure& failure);

// An input that exists but could not be read (permissions, an I/O error), which stops a report before
// any of its files is written; an empty file name when every input was read.
struct ReadFailure {
    std::string file;
    os::Error error = 0;

    bool failed() const { return !file.empty(); }
};

// False, with the file and its error recorded, when the stream over the file met a read error.
bool readCleanly(const RecordStream& stream, const char* file, ReadFailure& failure);

// The message shown when a report stopped at an input, e.g. "The module report was not made: ...".
std::string reportNotReadMessage(std::string_view reportName, const ReadFailure& failure);
