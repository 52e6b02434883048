// What the two reports share: the four status counts and how a failed write is told.
#pragma once

#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>

// How often each status was recorded, for one row of a report.
struct StatusCounts {
    std::int32_t present = 0;
    std::int32_t absent = 0;
    std::int32_t late = 0;
    std::int32_t excused = 0;
};

// The counter that a status field raises: "1" present, "2" absent, "3" late, "4" excused; null for any other text.
inline std::int32_t StatusCounts::* statusCounter(std::string_view status) {
    if (status.size() != 1) return nullptr;
    switch (status[0]) {
    case '1': return &StatusCounts::present;
    case '2': return &StatusCounts::absent;
    case '3': return &StatusCounts::late;
    case '4': return &StatusCounts::excused;
    default: return nullptr;
    }
}

// The message shown when a report file could not be written, e.g. "The module report could not be
// written: ModuleReport.xls: Permission denied".
std::string reportNotWrittenMessage(std::string_view reportName, const Status& failure);

// The failure of the stream over file when it met a read error; success when it read cleanly.
Status readCleanly(const RecordStream& stream, const char* file);

// The message shown when a report stopped at an input that exists but could not be read, e.g. "The
// module report was not made: ...".
std::string reportNotReadMessage(std::string_view reportName, const Status& failure);
