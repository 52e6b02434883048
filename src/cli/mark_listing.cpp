#include "cli/mark_listing.h"

#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"

#include <iomanip>

RosterNames rosterNames(const std::string& folder) {
    RosterNames names;
    RecordStream roster;
    // Without a roster the marks are listed without names.
    if (!openExistingRecordStream(pathIn(folder, rosterFile), roster).ok()) return names;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() >= 2) names.try_emplace(std::string(fields[1]), fields[0]);
    }
    return names;
}

void printMarks(std::ostream& out, const std::vector<const Mark*>& marks,
                const std::map<std::string, std::string, std::less<>>& names) {
    std::size_t idWidth = 2, moduleWidth = 6, nameWidth = 4;
    for (const Mark* mark : marks) {
        idWidth = std::max(idWidth, mark->id.size());
        moduleWidth = std::max(moduleWidth, mark->module.size());
        auto name = names.find(mark->id);
        if (name != names.end()) nameWidth = std::max(nameWidth, name->second.size());
    }
    auto row = [&](auto line, auto id, auto module, auto status, auto name, auto started, auto marked) {
        out << std::left << std::setw(6) << line << "  " << std::setw(static_cast<int>(idWidth)) << id << "  "
            << std::setw(static_cast<int>(moduleWidth)) << module << "  " << std::setw(7) << status << "  "
            << std::setw(static_cast<int>(nameWidth)) << name << "  " << std::setw(25) << started << "  " << marked;
        out << '\n';
    };
    row("LINE", "ID", "MODULE", "STATUS", "NAME", "ROLL CALL", "MARKED");
    for (const Mark* mark : marks) {
        auto name = names.find(mark->id);
        bool journaled = mark->journalLine != 0;
        row(mark->line, mark->id, mark->module, statusName(mark->status), name != names.end() ? name->second : "-",
            journaled ? mark->journal.started : "-", journaled ? mark->journal.marked : "-");
    }
}
