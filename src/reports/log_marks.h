// The one rule by which a record of the attendance log counts in a report, shared by the student
// report and the summary so that both always count the same marks.
#pragma once

#include "rollcall/log_format.h"
#include "rollcall/record_format.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether a line of the log (by the line rule, at most logLineMax characters) is a mark that
// counts: field 0 is the ID, field 1 the module and field 2 a status "1" to "4", whose counter is
// set; fields from 3 on are ignored, and a line with fewer than three fields or any other status
// counts nothing. The caller matches the ID and module whole, as fieldEquals does.
inline bool countedMark(std::string_view line, std::string_view& id, std::string_view& module,
                        std::int32_t StatusCounts::*& counter) {
    // Nearly every record is "ID,module,S": two commas, the second before the last character, and
    // no field empty. Such a line is split from one search for its commas; any other goes field by field.
    const std::size_t size = line.size();
    std::size_t first;
    if (size >= 5 && size <= 64 && isPlainMark(commaBits(line), size, first)) {
        id = std::string_view(line.data(), first);
        module = std::string_view(line.data() + first + 1, size - first - 3);
        counter = statusCounter(std::string_view(line.data() + size - 1, 1));
        return counter != nullptr;
    }
    std::string_view status;
    if (!splitRecord(line, id, module, status)) return false;
    counter = statusCounter(status);
    return counter != nullptr;
}
