// The module report: every student of a module with how often each status was recorded for them.
#pragma once

#include "reports/report_outcome.h"
#include "rollcall/record_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rows of the module report, one student ID a slot, in roster order.
struct ModuleSlotTable {
    std::vector<std::string> ids;
};

// The report always shows at least this many rows; empty slots show an empty ID and zero counts.
constexpr std::size_t moduleReportMinRows = 70;

// Appends to info every roster line that holds moduleNumber in one or more of its module fields,
// each followed by a line break; true when at least one roster line held it.
bool extractModuleRoster(RecordStream& roster, std::string_view moduleNumber, std::string& info);

// Empties the table, then puts field 1 of each line of info into the slot of that line's number.
void loadModuleSlots(RecordStream& info, ModuleSlotTable& table);

// Counts per slot the log records of moduleNumber for the slot's ID; one entry per slot.
std::vector<StatusCounts> tallyModuleLog(RecordStream& log, std::string_view moduleNumber, const ModuleSlotTable& table);

// Puts into report the text of ModuleReport.xls: the module number, the header and one row per slot,
// with empty rows up to 70; counts holds one entry per slot of the table.
void writeModuleReport(std::string_view moduleNumber, const ModuleSlotTable& table,
                       const std::vector<StatusCounts>& counts, std::string& report);

// Shown when no roster line holds the module number among its module codes.
constexpr const char* moduleNotInRosterMessage = "The Module Number you entered is not in the Database!!";

struct [[nodiscard]] ModuleReportOutcome {
    bool moduleInRoster = false;  // some roster line holds the module number in its module fields
    Status failure;               // the file that could not be written, which ends the report
    Status unreadable;            // the input that could not be read, which stops the report before any
                                  // write (moduleInRoster then tells nothing)
    std::size_t students = 0;     // the roster lines of the module, one report row each
};

// Makes the module report in the working folder: ReportModuleInfo.txt from studentList.txt, then
// ModuleReport.xls from it and AttendanceRecord.txt. Both inputs are read before anything is written;
// an unreadable one leaves both files as they were. A failed ReportModuleInfo.txt stops before the report.
ModuleReportOutcome makeModuleReport(std::string_view moduleNumber);

// What the window's status line says after "Get Module Report": "ModuleReport.xls written: 70 students
// of EE301", or why it was not.
std::string moduleReportLine(std::string_view moduleNumber, const ModuleReportOutcome& outcome);
