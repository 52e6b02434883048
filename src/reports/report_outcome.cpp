#include "reports/report_outcome.h"

bool writeReportFile(const char* file, std::string_view contents, WriteFailure& failure) {
    WriteError error = replaceFileContents(file, contents);
    if (error == 0) return true;
    failure.file = file;
    failure.error = error;
    return false;
}

std::string reportNotWrittenMessage(std::string_view reportName, const WriteFailure& failure) {
    std::string message = "The ";
    message += reportName;
    message += " could not be written: ";
    message += failure.file;
    message += ": ";
    message += describeWriteError(failure.error);
    return message;
}

bool readCleanly(const RecordStream& stream, const char* file, ReadFailure& failure) {
    if (stream.status().ok()) return true;
    failure.file = file;
    failure.error = stream.status().code();
    return false;
}

std::string reportNotReadMessage(std::string_view reportName, const ReadFailure& failure) {
    std::string message = "The ";
    message += reportName;
    message += " was not made: ";
    message += failure.file;
    message += " could not be read (";
    message += os::errorText(failure.error);
    message += "). The previous report files are unchanged.";
    return message;
}
