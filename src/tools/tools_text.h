// Words that the pages of Attendance Tools share.
#pragma once

#include "rollcall/correction_record.h"

#include <cstddef>
#include <string>

// 1234567 as "1,234,567".
inline std::string withThousands(std::size_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "1 student", "1,234 students".
inline std::string counted(std::size_t number, const char* one, const char* many) {
    return withThousands(number) + " " + (number == 1 ? one : many);
}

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
