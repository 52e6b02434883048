// Makes the module report in a scratch class folder and checks ReportModuleInfo.txt, ModuleReport.xls
// and the alert against a plain reading of the rules: the roster lines holding the module number in
// one or more of their fields 4 to 11 (a strand in the last field not among them), one slot per line
// of the intermediate file, and per slot the log records "ID,module,status" of its ID.
// Input: module number, 0x1e, studentList.txt, 0x1e, AttendanceRecord.txt.
#include "fuzz_support.h"
#include "reports/module_report.h"
#include "rollcall/record_format.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

// A line of at most twelve fields that ends in a strand code has its strand there, not a module.
bool holdsModule(const std::vector<std::string>& fields, const std::string& moduleNumber) {
    std::size_t codeFields = fields.size();
    if (codeFields > 4 && codeFields <= 12 &&
        (fields.back() == "E" || fields.back() == "CP" || fields.back() == "C"))
        --codeFields;
    for (std::size_t i = 4; i <= 11 && i < codeFields; ++i)
        if (fields[i] == moduleNumber) return true;
    return false;
}

// Present, absent, late and excused.
using Counts = std::array<long, 4>;

std::string expectedReport(const std::string& moduleNumber, const std::vector<std::string>& slotIds,
                           const std::map<std::string, Counts>& counts) {
    std::string text = "\r\n" + moduleNumber + "\r\n\r\nStudent ID     \t  Present  \t   Absent    \t Late \t    Excused\r\n";
    std::size_t rows = slotIds.size() > 70 ? slotIds.size() : 70;
    for (std::size_t slot = 0; slot < rows; ++slot) {
        std::string id = slot < slotIds.size() ? slotIds[slot] : "";
        Counts row{};
        auto found = counts.find(id);
        if (!id.empty() && found != counts.end()) row = found->second;
        text += "\r\n" + id;
        for (long count : row) text += " \t " + std::to_string(count);
        text += " \t \r\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratchFolder scratch;
    std::vector<std::string> parts = fuzz::splitInput(data, size, 3);
    const std::string& moduleNumber = parts[0];
    fuzz::emptyWorkingFolder();
    fuzz::putFile("studentList.txt", parts[1]);
    fuzz::putFile("AttendanceRecord.txt", parts[2]);

    std::string info;
    for (const std::string& line : fuzz::referenceLines(parts[1], rosterLineMax))
        if (holdsModule(fuzz::referenceFields(line), moduleNumber)) info += line + "\r\n";
    // A first line that starts with a byte-order mark keeps it behind a mark of the file's own.
    if (info.compare(0, 3, "\xEF\xBB\xBF") == 0) info.insert(0, "\xEF\xBB\xBF");
    std::vector<std::string> slotIds;
    for (const std::string& line : fuzz::referenceLines(info, moduleInfoLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        slotIds.push_back(fields.size() > 1 ? fields[1] : "");
    }
    std::map<std::string, Counts> counts;
    for (const std::string& line : fuzz::referenceLines(parts[2], logLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        if (fields.size() < 3 || fields[1] != moduleNumber) continue;
        const std::string& status = fields[2];
        if (status.size() == 1 && status[0] >= '1' && status[0] <= '4') ++counts[fields[0]][status[0] - '1'];
    }

    ModuleReportOutcome outcome = makeModuleReport(moduleNumber);
    expect(outcome.failure.ok(), "a report file of the scratch folder could not be written");
    expect(outcome.moduleInRoster == !info.empty(), "the alert does not follow whether a roster line holds the module");
    expect(fuzz::readFile("ReportModuleInfo.txt") == info, "ReportModuleInfo.txt is not the module's roster lines");
    expect(fuzz::readFile("ModuleReport.xls") == expectedReport(moduleNumber, slotIds, counts),
           "ModuleReport.xls differs from the slots and their counts");
    expect(fuzz::readFile("studentList.txt") == parts[1] && fuzz::readFile("AttendanceRecord.txt") == parts[2],
           "the report changed an input file");
    return 0;
}
