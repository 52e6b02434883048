// Checks the lesson totals set to the roll calls held against a plain reading of modulesTotal.txt's
// rule (a line's first field the module, its second the total, the last line of a module wins):
// each module's total is read as that rule reads it; no line longer than the line maximum is
// rewritten or written; once set, the file read again gives every module with roll calls the most
// held by one group and every other module its total before, the lines of the file stay in their
// order, each as it was or with only its total changed, and a second setting changes nothing.
// Input: modulesTotal.txt, 0x1e, RollCallJournal.txt.
#include "fuzz_support.h"
#include "reports/lesson_totals.h"
#include "rollcall/log_format.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

// The total of each module by the plain rule.
std::map<std::string, std::string> referenceTotals(const std::string& bytes) {
    std::map<std::string, std::string> totals;
    for (const std::string& line : fuzz::referenceLines(bytes, modulesTotalLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        if (fields.size() >= 2) totals[fields[0]] = fields[1];
    }
    return totals;
}

// The file's lines as written, split at LF, a CR before it and a byte-order mark at the start left out.
std::vector<std::string> physicalLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The line with its second field left out, to compare lines whose total alone may differ.
std::string withoutTotal(const std::string& line) {
    std::vector<std::string> fields = fuzz::referenceFields(line);
    if (fields.size() < 2) return line;
    std::string rest;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (i != 1) rest += fields[i] + ",";
    return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = fuzz::splitInput(data, size, 2);
    const std::string& totals = parts[0];
    RecordStream journal = recordStreamFromText(parts[1]);
    std::size_t journalLines = 0;
    const std::vector<LessonRow> rollCalls = tallyJournal(journal, "", journalLines);
    const std::vector<ModuleLessons> modules = lessonsOfModules(totals, rollCalls);

    const std::map<std::string, std::string> before = referenceTotals(totals);
    for (const ModuleLessons& module : modules) {
        auto total = before.find(module.module);
        expect(module.hasTotal == (total != before.end()),
               "a module's total is found where the rule finds none, or missed");
        expect(!module.hasTotal || module.total == total->second, "a module's total is not its last line's");
    }

    std::vector<TotalChange> changes;
    Result<std::string> set = withLessonTotals(totals, modules, rollCallTotals(modules), "modulesTotal.txt", changes);
    const std::vector<std::string> linesBefore = physicalLines(totals);
    if (!set.ok()) {
        expect(!changes.empty(), "a file with nothing to change is refused");
        return 0;
    }
    if (changes.empty()) {
        expect(*set == totals, "nothing to change, yet the file changed");
        return 0;
    }
    bool longLine = false;
    for (const std::string& line : linesBefore) longLine = longLine || line.size() > modulesTotalLineMax;
    expect(!longLine, "a line that is read in pieces was rewritten");

    const std::map<std::string, std::string> after = referenceTotals(*set);
    for (const ModuleLessons& module : modules) {
        auto total = after.find(module.module);
        if (module.rollCallsByGroup.empty()) {
            auto old = before.find(module.module);
            expect(old == before.end() ? total == after.end() : total != after.end() && total->second == old->second,
                   "the total of a module without roll calls changed");
        } else {
            expect(total != after.end() && lessonTotal(total->second) == module.mostRollCalls,
                   "a module with roll calls does not read as the most held by one group");
        }
    }
    const std::vector<std::string> linesAfter = physicalLines(*set);
    expect(linesAfter.size() >= linesBefore.size(), "a line was lost");
    for (std::size_t i = 0; i < linesBefore.size(); ++i)
        expect(linesAfter[i] == linesBefore[i] || withoutTotal(linesAfter[i]) == withoutTotal(linesBefore[i]),
               "a line changed beyond its total");
    for (const std::string& line : linesAfter)
        expect(line.size() <= modulesTotalLineMax, "a line too long was written");

    std::vector<TotalChange> again;
    const std::vector<ModuleLessons> modulesAgain = lessonsOfModules(*set, rollCalls);
    Result<std::string> setAgain =
        withLessonTotals(*set, modulesAgain, rollCallTotals(modulesAgain), "modulesTotal.txt", again);
    expect(setAgain.ok() && again.empty() && *setAgain == *set, "setting the totals twice changes them again");
    return 0;
}
