/*
 * Formats one mark as a log line and appends it to the log. Appending doesn't run checkRecord, so
 * a caller must do that first and write only on RecordProblem::none.
 */
#include "rollcall/attendance_log.h"

#include "rollcall/data_files.h"
#include "rollcall/record_format.h"

RecordProblem checkRecord(std::string_view id, std::string_view moduleNumber, std::string_view statusCode) {
    if (moduleNumber.empty()) return RecordProblem::emptyModuleNumber;
    // A module number "A,1" would turn the three fields into four, and a CR or LF could split the
    // record.
    if (moduleNumber.find_first_of(",\r\n") != std::string_view::npos) return RecordProblem::separatorInModuleNumber;
    // A line of the log's full maximum would be followed by an empty read: keep records one shorter.
    if (id.size() + moduleNumber.size() + statusCode.size() + 2 >= logLineMax) return RecordProblem::recordTooLong;
    return RecordProblem::none;
}

std::string attendanceRecord(std::string_view id, std::string_view moduleNumber, std::string_view statusCode) {
    std::string record;
    // The 2 counts the two commas, so the appends below fit the reserved space without
    // reallocating.
    record.reserve(id.size() + moduleNumber.size() + statusCode.size() + 2 + lineBreak.size());
    record.append(id).append(",").append(moduleNumber).append(",").append(statusCode).append(lineBreak);
    return record;
}

Status appendAttendanceRecord(const std::string& logPath, std::string_view id, std::string_view moduleNumber,
                                  std::string_view statusCode) {
    return appendLineDurably(logPath, attendanceRecord(id, moduleNumber, statusCode));
}
