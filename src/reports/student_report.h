// The student report: for each module of one student the four status counts and the absence percentage.
#pragma once

#include "reports/report_outcome.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A student has a module slot for each module field of the roster, numbered from 1 in the report;
// index 0 here is slot 1.
constexpr std::size_t studentModuleSlots = rosterModuleFields;

// The reported student: the name and module codes from the roster, the lesson totals from modulesTotal.txt.
struct StudentRecord {
    std::string name;
    std::array<std::string, studentModuleSlots> moduleCodes;
    std::array<std::string, studentModuleSlots> moduleTotals;  // the decimal text found in the file
};

using StudentCounts = std::array<StatusCounts, studentModuleSlots>;

// Appends to info every roster line whose field 1 equals studentNumber, the lines separated by a line break.
void extractStudentLines(RecordStream& roster, std::string_view studentNumber, std::string& info);

// Fills name and moduleCodes from the first line of info (its name and module fields); empties them first.
void loadStudentRecord(RecordStream& info, StudentRecord& record);

// Fills moduleTotals from the lines of modulesTotal.txt whose field 0 is a code of the record; the last line wins.
void loadModuleTotals(RecordStream& totals, StudentRecord& record);

// Counts per module slot the log records of studentNumber in that slot's module.
StudentCounts tallyStudentLog(RecordStream& log, std::string_view studentNumber, const StudentRecord& record);

// The absence percentage cell: absent against total with two decimals, or "N/A" when total is 0.
std::string absencePercentage(std::int32_t absent, int total);

// Puts into report the text of StudentReport.xls: the name, the student number, the header and the module rows.
void writeStudentReport(std::string_view studentNumber, const StudentRecord& record, const StudentCounts& counts,
                        std::string& report);

struct [[nodiscard]] StudentReportOutcome {
    Status failure;     // the file that could not be written, which ends the report
    Status unreadable;  // the input that could not be read, which stops the report before any write
    std::string name;   // the student's name from the roster; empty when no roster line has the number
};

// Makes the student report in the working folder: ReportStudentInfo.txt from studentList.txt, then
// StudentReport.xls from it, modulesTotal.txt and AttendanceRecord.txt. Every input is read before
// anything is written; an unreadable one leaves both files as they were. A failed ReportStudentInfo.txt
// stops before the report.
StudentReportOutcome makeStudentReport(std::string_view studentNumber);

// What the window's status line says after "Get Student Report": "StudentReport.xls written: S1001,
// Zoë Rossi", or why it was not.
std::string studentReportLine(std::string_view studentNumber, const StudentReportOutcome& outcome);
