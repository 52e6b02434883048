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
