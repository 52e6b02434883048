// Feeds any bytes as a CSV export to the roster import: every roster line it makes must read back, by
// the line and field rules, as the name, ID, lecture group, lab group and module codes of its student;
// no value is one a spreadsheet runs as a formula or holds a control character or bytes that are not
// UTF-8, no module code holds a separator of module codes, and no two IDs differ only in case.
#include "classprep/csv_table.h"
#include "classprep/roster_import.h"
#include "fuzz_support.h"
#include "rollcall/roster_format.h"

#include <algorithm>
#include <cstdint>
#include <set>

using fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RosterColumns columns;
    columns.id = "id";
    columns.name = "name";
    columns.lecture = "lecture";
    columns.lab = "lab";
    columns.strand = "strand";
    columns.modules = {"module", "module2"};
    const std::string header = "id,name,lecture,lab,strand,module,module2\n";
    RosterImport roster = importRoster(readCsv(header + bytes), columns, {});
    expect(roster.problems.empty() || roster.lines.size() <= roster.rows, "more lines than rows");
    std::set<std::string> foldedIds;
    for (const std::string& line : roster.lines) {
        expect(line.size() <= 199, "a roster line over 199 characters");
        expect(line.find_first_of("\r\n") == std::string::npos, "a line break inside a roster line");
        std::vector<std::string> fields = fuzz::referenceFields(line);
        expect(fields.size() >= 5 && fields.size() <= 13, "a roster line without its fields in place");
        std::string joined;
        for (const std::string& field : fields) joined += (joined.empty() ? "" : ",") + field;
        expect(joined == line, "an empty field that moves the ID, the groups or the modules");
        expect(isLectureGroup(fields[2]) && isLabGroup(fields[3]), "a group field holds no button code of its kind");
        expect(fields[1].find_first_of("/\\:") == std::string::npos, "an ID that names no photo file");
        for (const std::string& field : fields) expect(fuzz::plainSafeValue(field), "an unsafe value written");
        for (std::size_t i = 4; i < fields.size(); ++i)
            expect(fields[i].find_first_of(";| \t\n\v\f\r") == std::string::npos, "a module code holds a separator");
        expect(foldedIds.insert(fuzz::plainFoldedId(fields[1])).second, "two IDs that differ only in case");
    }
    // The bytes with a header of their own, its columns guessed as the Import roster page does: every
    // guess names a column of the header, and the name is taken whole or in parts, never both.
    const CsvTable own = readCsv(bytes);
    if (!own.rows.empty()) {
        const std::vector<std::string>& titles = own.rows.front().fields;
        const RosterColumns guessed = guessRosterColumns(titles);
        auto inHeader = [&](const std::string& name) {
            return name.empty() || std::find(titles.begin(), titles.end(), name) != titles.end();
        };
        for (const std::string* name : {&guessed.name, &guessed.first, &guessed.last, &guessed.id, &guessed.lecture,
                                        &guessed.lab, &guessed.strand})
            expect(inHeader(*name), "a guessed column that the header lacks");
        for (const std::string& module : guessed.modules)
            expect(inHeader(module), "a guessed module column that the header lacks");
        expect(guessed.name.empty() || (guessed.first.empty() && guessed.last.empty()),
               "the name guessed whole and in parts");
        if (rosterColumnsComplete(guessed))
            expect(importRoster(own, guessed, {}).columnFailure.ok(), "guessed columns that the import cannot find");
    }
    return 0;
}
