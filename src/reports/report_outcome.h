// What the two reports share: how a failed write or read is told.
#pragma once

#include "rollcall/log_format.h"
#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>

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
