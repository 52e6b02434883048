// The one rule by which a record of the attendance log counts in a report, shared by the student
// report and the summary so that both always count the same marks.
#pragma once

#include "reports/report_outcome.h"
#include "rollcall/record_format.h"

#include <cstddef>
#include <string_view>

// Whether a line of the log (by the line rule, at most logLineMax characters) is a mark that
// counts: field 0 is the ID, field 1 the module and field 2 a status "1" to "4", whose counter is
// set; fields from 3 on are ignored, and a line with fewer than three fields or any other status
// counts nothing. The caller matches the ID and module whole, as fieldEquals does.
inline bool countedMark(std::string_view line, std::string_view& id, std::string_view& module,
                        std::int32_t StatusCounts::*& counter) {
    std::size_t pos = 0;
    std::string_view status;
    if (!nextField(line, pos, id) || !nextField(line, pos, module) || !nextField(line, pos, status)) return false;
    counter = statusCounter(status);
    return counter != nullptr;
}
