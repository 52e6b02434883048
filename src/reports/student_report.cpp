/*
 * Turns one student number into a tab-aligned text report. The student's roster lines are picked
 * out first, the name and module codes come from the first of them, and the lesson totals and log
 * marks are then matched against those codes, so the roster step has to run before the other two.
 * One slot index ties a module's code, total, counts and row blanks together throughout.
 * makeStudentReport runs the steps and writes its two files after the last input has been read
 * through.
 */
#include "reports/student_report.h"

#include "reports/log_marks.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/roster_format.h"

#include <charconv>

namespace {

// The spaces and tabs around the cells of one module row of StudentReport.xls.
struct RowSeparators {
    const char* lead;
    const char* beforePresent;
    const char* beforeAbsent;
    const char* beforeLate;
    const char* beforeExcused;
    const char* beforePercentage;
    const char* tail;
};

// Each row has its own blanks; the tabs put every value under its heading.
const RowSeparators rowSeparators[studentModuleSlots] = {
    {"\t\t  ", "\t ", "\t", "  \t  ", "\t ", " \t              ", "          "},
    {"\t\t  ", " \t ", " \t    ", "  \t  ", "\t  ", "\t", "\t"},
    {" \t\t ", " \t ", " \t", " \t  ", "\t  ", " \t ", " \t"},
    {" \t\t", "\t ", " \t ", " \t", "\t ", "\t", "        \t"},
    {" \t\t", " \t ", "  \t ", "    \t ", "   \t ", "   \t ", "         \t"},
    {"\t\t  ", " \t ", "  \t    ", "  \t ", "  \t", "   \t    ", "       \t"},
    {"\t\t ", " \t ", "  \t  ", "  \t", " \t  ", "  \t      ", "      \t"},
    {"\t\t", " \t ", "   \t", "  \t", "  \t", "  \t     ", "  \t"},
};

// Slots 1 to 4 always have a row; slots 5 to 8 only when they hold a module.
constexpr std::size_t alwaysShownSlots = 4;

}  // namespace

// The ID field decides, and a matching line is copied whole. The break goes before each match but
// the first, so none is added after the last.
void extractStudentLines(RecordStream& roster, std::string_view studentNumber, std::string& info) {
    bool first = true;
    std::string_view line;
    while (readRecordLine(roster, rosterLineMax, line)) {
        std::string_view id;
        if (!rosterField(line, rosterIdField, id) || !fieldEquals(id, studentNumber)) continue;
        if (!first) info += lineBreak;
        keepByteOrderMarkOfFirstLine(info, line);
        info += line;
        first = false;
    }
}

// Name and codes are emptied first because a short roster line sets just the slots it has; the
// rest would otherwise keep the codes of a student loaded earlier. The slot is not bounded here,
// so modules() has to give at most studentModuleSlots codes.
void loadStudentRecord(RecordStream& info, StudentRecord& record) {
    record.name.clear();
    for (std::string& code : record.moduleCodes) code.clear();
    std::string_view line;
    readRecordLine(info, studentInfoLineMax, line);
    RosterFields fields(line);
    if (fields.size() > rosterNameField) record.name = fields[rosterNameField];
    std::size_t slot = 0;
    for (std::string_view code : fields.modules()) record.moduleCodes[slot++] = code;
}

void loadModuleTotals(RecordStream& totals, StudentRecord& record) {
    for (std::string& total : record.moduleTotals) total.clear();
    std::string_view line;
    while (readRecordLine(totals, modulesTotalLineMax, line)) {
        std::string_view code, total;
        if (!splitLessonTotal(line, code, total)) continue;
        // All slots are compared, so a code the roster lists twice gets its total in both.
        for (std::size_t slot = 0; slot < studentModuleSlots; ++slot) {
            if (record.moduleCodes[slot] == code) record.moduleTotals[slot] = total;
        }
    }
}

StudentCounts tallyStudentLog(RecordStream& log, std::string_view studentNumber, const StudentRecord& record) {
    StudentCounts counts{};
    forEachRecordLine(log, logLineMax, [&](std::string_view line) {
        // Most records are another student's: passed over after comparing their first field.
        std::size_t pos = 0;
        if (!nextFieldEquals(line, pos, studentNumber)) return;
        std::string_view id, module;
        // Points at the count that the record's status belongs to; countedMark sets it, so the
        // single increment below serves every status.
        std::int32_t StatusCounts::*counter;
        if (!countedMark(line, id, module, counter)) return;
        for (std::size_t slot = 0; slot < studentModuleSlots; ++slot) {
            if (fieldEquals(record.moduleCodes[slot], module)) ++(counts[slot].*counter);
        }
    });
    return counts;
}

std::string absencePercentage(std::int32_t absent, int total) {
    if (total == 0) return "N/A";
    // The count in single precision, the division and the multiplication in double, rounded once to single.
    float percentage = static_cast<float>(static_cast<double>(static_cast<float>(absent)) / total * 100.0);
    // Room for the largest result: about 2.1 billion absences over a total of 1 is 12 digits, a
    // point and two decimals. 1 absent of 8 gives 12.5, written as "12.50". to_chars writes a
    // point whatever the locale, which shownPercentage in summary.cpp counts on.
    char digits[64];
    auto written = std::to_chars(digits, digits + sizeof digits, static_cast<double>(percentage),
                                 std::chars_format::fixed, 2);
    return std::string(digits, written.ptr);
}

void writeStudentReport(std::string_view studentNumber, const StudentRecord& record, const StudentCounts& counts,
                        std::string& report) {
    report.clear();
    report += "                          Student Name: ";
    report += record.name;
    report += lineBreak;
    report += lineBreak;
    report += "                          StudentID    :  ";
    report += studentNumber;
    report += lineBreak;
    report += lineBreak;
    report += lineBreak;
    report += "\t\tModule \t Present \t  Absent \t Late \t Excused\t  Absentism % ";
    report += lineBreak;
    for (std::size_t slot = 0; slot < studentModuleSlots; ++slot) {
        // Codes in slots 1, 2 and 6 give rows for slots 1 to 4 and 6; slots 5, 7 and 8 are passed
        // over.
        if (slot >= alwaysShownSlots && record.moduleCodes[slot].empty()) continue;
        const RowSeparators& blanks = rowSeparators[slot];
        const StatusCounts& row = counts[slot];
        report += blanks.lead;
        report += record.moduleCodes[slot];
        report += blanks.beforePresent;
        report += std::to_string(row.present);
        report += blanks.beforeAbsent;
        report += std::to_string(row.absent);
        report += blanks.beforeLate;
        report += std::to_string(row.late);
        report += blanks.beforeExcused;
        report += std::to_string(row.excused);
        report += blanks.beforePercentage;
        report += absencePercentage(row.absent, lessonTotal(record.moduleTotals[slot]));
        report += blanks.tail;
        report += lineBreak;
    }
}

StudentReportOutcome makeStudentReport(std::string_view studentNumber) {
    // An interrupted correction is completed first; one that cannot be leaves the files as they are read.
    settleCorrections("").status.ignore();
    StudentReportOutcome outcome;
    std::string info;
    {
        RecordStream roster = openRecordStream(rosterFile);
        extractStudentLines(roster, studentNumber, info);
        // The read loop stops alike at the end of the file and at a read error, so this check
        // keeps a half-read roster from passing as a complete one.
        if (outcome.unreadable = readCleanly(roster, rosterFile); !outcome.unreadable.ok()) return outcome;
    }
    StudentRecord record;
    RecordStream infoLines = recordStreamFromText(info);
    loadStudentRecord(infoLines, record);
    // Set before the remaining steps, so the outcome carries the name even when a later one fails.
    outcome.name = record.name;
    {
        RecordStream totals = openRecordStream(modulesTotalFile);
        loadModuleTotals(totals, record);
        if (outcome.unreadable = readCleanly(totals, modulesTotalFile); !outcome.unreadable.ok()) return outcome;
    }
    StudentCounts counts;
    {
        RecordStream log = openRecordStream(attendanceLogFile);
        counts = tallyStudentLog(log, studentNumber, record);
        if (outcome.unreadable = readCleanly(log, attendanceLogFile); !outcome.unreadable.ok()) return outcome;
    }
    // A number that no roster line has still gets here: info is then empty, and both files are
    // written, the report without a name.
    if (outcome.failure = replaceFileContents(studentInfoFile, info); !outcome.failure.ok()) return outcome;
    std::string report;
    writeStudentReport(studentNumber, record, counts, report);
    outcome.failure = replaceFileContents(studentReportFile, report);
    return outcome;
}

std::string studentReportLine(std::string_view studentNumber, const StudentReportOutcome& outcome) {
    // makeStudentReport returns at the first failure, so at most one of the two is set.
    if (!outcome.unreadable.ok()) return reportNotReadMessage("student report", outcome.unreadable);
    if (!outcome.failure.ok()) return reportNotWrittenMessage("student report", outcome.failure);
    std::string line = std::string(studentReportFile) + " written: ";
    line += studentNumber;
    line += outcome.name.empty() ? std::string(", who is not in ") + rosterFile : ", " + outcome.name;
    return line;
}
