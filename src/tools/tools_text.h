// Words that the pages of Attendance Tools share.
#pragma once

#include "rollcall/correction_record.h"

#include <cstddef>
#include <string>

// "1 file", "3 files".
inline std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What settling an interrupted correction did before a page read the folder, as sentences each ending
// with a space (readAsItIs: what the page then reads, e.g. "the journal is read as it is"); empty when
// there was nothing to settle.
inline std::string settledText(const SettleOutcome& settled, const std::string& readAsItIs) {
    std::string text;
    if (settled.completed) text += "An interrupted correction of the marks was completed first. ";
    if (!settled.removed.empty())
        text += plural(settled.removed.size(), "file", "files") + " left by an interrupted correction removed. ";
    if (!settled.status.ok())
        text += "An interrupted correction of the marks could not be completed (" + settled.status.message() + "); " +
                readAsItIs + ". ";
    return text;
}
