// The records of the attendance log: one mark a line, "ID,module number,status code".
#pragma once

#include "rollcall/text_file.h"

#include <string>
#include <string_view>

// Why a record cannot be written so that it reads back as the three fields it was made of.
enum class RecordProblem {
    none,
    emptyModuleNumber,
    separatorInModuleNumber,  // a comma, CR or LF
    recordTooLong,            // would not read back as one line of the log
};

// Checks that the record of these three values reads back, by the line and field rules, as exactly these values.
RecordProblem checkRecord(std::string_view id, std::string_view moduleNumber, std::string_view statusCode);

// The record line, line break included.
std::string attendanceRecord(std::string_view id, std::string_view moduleNumber, std::string_view statusCode);

// Appends one record to the log at logPath durably, on a line of its own: one write on a file opened
// for appending, then synced.
Status appendAttendanceRecord(const std::string& logPath, std::string_view id, std::string_view moduleNumber,
                                  std::string_view statusCode);
