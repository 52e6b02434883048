// The attendance log, AttendanceRecord.txt: one mark a line, "ID,module code,status", its fields found by
// the field rule of record_format.h; and the lesson totals of modulesTotal.txt, "module code,number",
// that the marks are counted against.
#pragma once

#include "rollcall/record_format.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The name of each status, by its code "1" to "4".
constexpr std::array<const char*, 4> statusNames = {"Present", "Absent", "Late", "Excused"};

// Whether a field is a status code: "1" present, "2" absent, "3" late, "4" excused.
inline bool isStatusCode(std::string_view field) {
    return field.size() == 1 && field[0] >= '1' && field[0] <= '4';
}

// The name of a status code, e.g. "Present" for "1"; "?" for any other text.
inline const char* statusName(std::string_view code) {
    return isStatusCode(code) ? statusNames[static_cast<std::size_t>(code[0] - '1')] : "?";
}

// How often each status was recorded.
struct StatusCounts {
    std::int32_t present = 0;
    std::int32_t absent = 0;
    std::int32_t late = 0;
    std::int32_t excused = 0;
};

// The counter that a status field raises, in the order of the codes; null for any text but a status code.
inline std::int32_t StatusCounts::*statusCounter(std::string_view status) {
    constexpr std::int32_t StatusCounts::*counters[] = {&StatusCounts::present, &StatusCounts::absent,
                                                        &StatusCounts::late, &StatusCounts::excused};
    return isStatusCode(status) ? counters[status[0] - '1'] : nullptr;
}

// The first three fields of a record: the ID, the module code and the status; false when it has fewer.
// Fields from the fourth on are ignored.
inline bool splitRecord(std::string_view line, std::string_view& id, std::string_view& module,
                        std::string_view& status) {
    std::size_t pos = 0;
    return nextField(line, pos, id) && nextField(line, pos, module) && nextField(line, pos, status);
}

// Whether a line of size characters, whose commas are the set bits of commas, is a plain record
// "ID,module,S": exactly two commas, the second just before the one-character status, and neither
// the ID nor the module empty; if so idSize is the ID's length. Such a line splits into those three
// fields by the field rule.
inline bool isPlainMark(std::uint64_t commas, std::size_t size, std::size_t& idSize) {
    idSize = static_cast<std::size_t>(__builtin_ctzll(commas | std::uint64_t{1} << 63));
    return size >= 5 && size <= 64 && (commas & (commas - 1)) == std::uint64_t{1} << (size - 2) && idSize >= 1 &&
           idSize + 4 <= size;
}

// The two fields of a line of modulesTotal.txt: the module code and its lesson total as written;
// false when the line has fewer, code then empty for a line without fields. The last line of a module wins.
inline bool splitLessonTotal(std::string_view line, std::string_view& code, std::string_view& total) {
    std::size_t pos = 0;
    code = {};
    total = {};
    return nextField(line, pos, code) && nextField(line, pos, total);
}

// A lesson total text read as a decimal number the way atoi reads it: blanks, a sign, digits; 0 when none.
inline int lessonTotal(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
