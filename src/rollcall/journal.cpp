#include "rollcall/journal.h"

#include "rollcall/record_format.h"

#include <charconv>

bool parseJournalLine(std::string_view line, JournalEntry& entry) {
    std::string_view fields[7];
    std::size_t pos = 0;
    for (std::string_view& field : fields) {
        if (!nextField(line, pos, field)) return false;
    }
    std::string_view extra;
    if (nextField(line, pos, extra)) return false;
    const std::string_view place = fields[3];
    auto parsed = std::from_chars(place.data(), place.data() + place.size(), entry.place);
    if (parsed.ec != std::errc() || parsed.ptr != place.data() + place.size() || entry.place < 1) return false;
    entry.started = fields[0];
    entry.module = fields[1];
    entry.group = fields[2];
    entry.id = fields[4];
    entry.status = fields[5];
    entry.marked = fields[6];
    return true;
}

bool parseJournalTime(std::string_view text, JournalTime& time) {
    // Positions of the digits and separators of YYYY-MM-DDTHH:MM:SS.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    auto number = [text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    time = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    return time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31 && time.hour <= 23 &&
           time.minute <= 59 && time.second <= 60;
}
