/*
 * Builds the report of one module from the roster and the attendance log. The module's roster
 * lines become an info text, each line of that text a slot of the table, and each slot gets the
 * log's counts for its ID and then a row of the report. The slot number ties the steps together,
 * as ids and counts run in parallel. makeModuleReport runs them in this order and writes its two
 * output files only after both inputs have been read.
 */
#include "reports/module_report.h"

#include "reports/summary.h"

#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/field_index.h"
#include "rollcall/roster_format.h"

namespace {

// Whether one of the module fields of the roster line equals moduleNumber.
bool rosterLineHoldsModule(std::string_view line, std::string_view moduleNumber) {
    const RosterFields fields(line);
    for (std::string_view code : fields.modules())
        if (fieldEquals(code, moduleNumber)) return true;
    return false;
}

}  // namespace

bool extractModuleRoster(RecordStream& roster, std::string_view moduleNumber, std::string& info) {
    bool found = false;
    std::string_view line;
    while (readRecordLine(roster, rosterLineMax, line)) {
        // One match is enough, so a student with the module in two fields still gets one line and
        // one row.
        if (!rosterLineHoldsModule(line, moduleNumber)) continue;
        keepByteOrderMarkOfFirstLine(info, line);
        found = true;
        info += line;
        info += lineBreak;
    }
    return found;
}

void loadModuleSlots(RecordStream& info, ModuleSlotTable& table) {
    table.ids.clear();
    std::string_view line;
    while (readRecordLine(info, moduleInfoLineMax, line)) {
        // A line without an ID keeps its slot, empty.
        std::string_view id;
        rosterField(line, rosterIdField, id);
        table.ids.emplace_back(id);
    }
}

std::vector<StatusCounts> tallyModuleLog(RecordStream& log, std::string_view moduleNumber, const ModuleSlotTable& table) {
    // The module's students as a summary of that one module, so that the log is read by the summary's
    // loop; a summary counts each mark by the same rule. Slots that hold the same ID share a student.
    SummaryTally tally;
    tally.moduleCodes.emplace_back(moduleNumber);
    tally.moduleTotals.emplace_back();
    addField(tally.moduleIndex, tally.moduleCodes.back());
    for (const std::string& id : table.ids) {
        if (id.empty() || findField(tally.studentIndex, id) != notInIndex) continue;
        // The number of a student is its position here, and it also finds the student's entries in
        // modules and counts, so the three have to grow together.
        SummaryStudent& student = tally.students.emplace_back();
        student.id = id;
        addField(tally.studentIndex, student.id);
        StudentModules& modules = tally.modules.emplace_back();
        modules.fill(notInIndex);
        // The first of the student's module slots points to module 0, the only one in moduleCodes;
        // the others stay unused.
        modules[0] = 0;
        tally.counts.resize(tally.counts.size() + studentModuleSlots);
    }
    tallySummaryLog(log, tally);

    std::vector<StatusCounts> slotCounts;
    slotCounts.reserve(table.ids.size());
    for (const std::string& id : table.ids) {
        const std::uint32_t student = id.empty() ? notInIndex : findField(tally.studentIndex, id);
        // A student's counts start at its number times studentModuleSlots, and the one module sits
        // first there: student 2 is read at 2 * studentModuleSlots. An empty ID gets zero counts,
        // and slots with the same ID get the same counts.
        slotCounts.push_back(student == notInIndex ? StatusCounts{} : tally.counts[student * studentModuleSlots]);
    }
    return slotCounts;
}

void writeModuleReport(std::string_view moduleNumber, const ModuleSlotTable& table,
                       const std::vector<StatusCounts>& counts, std::string& text) {
    text.clear();
    text += lineBreak;
    text += moduleNumber;
    text += lineBreak;
    text += lineBreak;
    text += "Student ID     \t  Present  \t   Absent    \t Late \t    Excused";
    text += lineBreak;
    // With 3 students there are 70 rows, the last 67 with an empty ID and zeros; with 100 students
    // there are 100.
    std::size_t rows = table.ids.size() > moduleReportMinRows ? table.ids.size() : moduleReportMinRows;
    for (std::size_t slot = 0; slot < rows; ++slot) {
        bool filled = slot < table.ids.size();
        StatusCounts row = filled && slot < counts.size() ? counts[slot] : StatusCounts{};
        // A row has a line break before and after it, so an empty line stands between rows.
        text += lineBreak;
        if (filled) text += table.ids[slot];
        text += " \t ";
        text += std::to_string(row.present);
        text += " \t ";
        text += std::to_string(row.absent);
        text += " \t ";
        text += std::to_string(row.late);
        text += " \t ";
        text += std::to_string(row.excused);
        text += " \t ";
        text += lineBreak;
    }
}

ModuleReportOutcome makeModuleReport(std::string_view moduleNumber) {
    // An interrupted correction is completed first; one that cannot be leaves the files as they are read.
    settleCorrections("").status.ignore();
    ModuleReportOutcome outcome;
    std::string info;
    {
        RecordStream roster = openRecordStream(rosterFile);
        outcome.moduleInRoster = extractModuleRoster(roster, moduleNumber, info);
        // Only a read failure stops here. A module that is not in the roster goes on to a report
        // of empty rows, and moduleReportLine then says that it is not in the roster.
        if (outcome.unreadable = readCleanly(roster, rosterFile); !outcome.unreadable.ok()) return outcome;
    }
    ModuleSlotTable table;
    // The slots come from the text in memory, so they are known before moduleInfoFile is written.
    RecordStream infoLines = recordStreamFromText(info);
    loadModuleSlots(infoLines, table);
    outcome.students = table.ids.size();

    std::vector<StatusCounts> counts;
    {
        RecordStream log = openRecordStream(attendanceLogFile);
        counts = tallyModuleLog(log, moduleNumber, table);
        if (outcome.unreadable = readCleanly(log, attendanceLogFile); !outcome.unreadable.ok()) return outcome;
    }
    if (outcome.failure = replaceFileContents(moduleInfoFile, info); !outcome.failure.ok()) return outcome;
    std::string report;
    writeModuleReport(moduleNumber, table, counts, report);
    // By now moduleInfoFile has been replaced, and a failure here does not undo that.
    outcome.failure = replaceFileContents(moduleReportFile, report);
    return outcome;
}

std::string moduleReportLine(std::string_view moduleNumber, const ModuleReportOutcome& outcome) {
    // Checked first because moduleInRoster and students tell nothing when an input could not be
    // read.
    if (!outcome.unreadable.ok()) return reportNotReadMessage("module report", outcome.unreadable);
    if (!outcome.failure.ok()) return reportNotWrittenMessage("module report", outcome.failure);
    std::string line = std::string(moduleReportFile) + " written: " + std::to_string(outcome.students) +
                       (outcome.students == 1 ? " student of " : " students of ");
    line += moduleNumber;
    if (!outcome.moduleInRoster) line += std::string(", which is not in ") + rosterFile;
    return line;
}
