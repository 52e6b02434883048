#include "rollcall/journal.h"

#include <charconv>
#include <vector>

bool parseJournalLine(std::string_view line, JournalEntry& entry) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 7) return false;
    int place = 0;
    auto [end, error] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), place);
    if (error != std::errc() || end != fields[3].data() + fields[3].size()) return false;
    entry.started = fields[0];
    entry.module = fields[1];
    entry.group = fields[2];
    entry.place = place;
    entry.id = fields[4];
    entry.status = fields[5];
    entry.marked = fields[6];
    return true;
}
