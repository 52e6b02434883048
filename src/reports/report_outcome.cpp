/*
 * Builds the sentences that tell why a report was not written or not made, and names the input
 * file in a stream's failure.
 */
#include "reports/report_outcome.h"

std::string reportNotWrittenMessage(std::string_view reportName, const Status& failure) {
    std::string message = "The ";
    message += reportName;
    message += " could not be written: ";
    message += failure.message();
    return message;
}

Status readCleanly(const RecordStream& stream, const char* file) {
    return stream.status().ok() ? Status() : stream.status().about(file);
}

std::string reportNotReadMessage(std::string_view reportName, const Status& failure) {
    std::string message = "The ";
    message += reportName;
    message += " was not made: ";
    // File and reason are taken separately here, because the sentence puts words between them; the
    // message above takes them joined.
    message += failure.file();
    message += " could not be read (";
    message += failure.text();
    message += "). The previous report files are unchanged.";
    return message;
}
