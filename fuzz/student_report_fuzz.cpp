// Makes the student report in a scratch class folder and checks ReportStudentInfo.txt and
// StudentReport.xls against a plain reading of the rules: the student's roster lines, the name and
// module codes of the first (its strand in the last field not among them), the last lesson total of
// each code, per module the log records of the student, and an absence percentage that is "N/A" for
// a total of 0 and otherwise absent / total * 100 with two decimals (never a nan or inf text).
// Input: student number, 0x1e, studentList.txt, 0x1e, modulesTotal.txt, 0x1e, AttendanceRecord.txt.
#include "fuzz_support.h"
#include "reports/student_report.h"
#include "rollcall/record_format.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

constexpr std::size_t slots = 8;

// A lesson total read as atoi reads it: blanks, a sign, digits up to the first other character,
// held within the range of an int.
long long referenceTotal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return value > -static_cast<long long>(INT_MIN) ? INT_MIN : -value;
    return value > INT_MAX ? INT_MAX : value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
    std::size_t from = 0, to = text.size();
    while (from < to && isBlank(text[from])) ++from;
    while (to > from && isBlank(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// The percentage cell: digits, a point and two decimals, close to absent / total * 100.
void checkPercentage(const std::string& cell, long absent, long long total) {
    if (total == 0) {
        expect(cell == "N/A", "a total of 0 does not give N/A");
        return;
    }
    std::size_t point = cell.find('.');
    expect(point != std::string::npos && point + 3 == cell.size() && point > (cell[0] == '-' ? 1u : 0u),
           "the percentage is not written with two decimals");
    for (std::size_t i = cell[0] == '-' ? 1 : 0; i < cell.size(); ++i)
        expect(i == point || (cell[i] >= '0' && cell[i] <= '9'), "the percentage holds other characters");
    double expected = static_cast<double>(absent) / static_cast<double>(total) * 100.0;
    double written = std::strtod(cell.c_str(), nullptr);
    expect(std::fabs(written - expected) <= 0.0051 + std::fabs(expected) * 1e-6, "the percentage is not absent / total");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratchFolder scratch;
    std::vector<std::string> parts = fuzz::splitInput(data, size, 4);
    const std::string& number = parts[0];
    fuzz::emptyWorkingFolder();
    fuzz::putFile("studentList.txt", parts[1]);
    fuzz::putFile("modulesTotal.txt", parts[2]);
    fuzz::putFile("AttendanceRecord.txt", parts[3]);

    std::string info;
    std::vector<std::string> first;
    for (const std::string& line : fuzz::referenceLines(parts[1], rosterLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        if (fields.size() < 2 || fields[1] != number) continue;
        if (!info.empty() || !first.empty()) info += "\r\n";
        if (first.empty()) first = fields;
        info += line;
    }
    // A first line that starts with a byte-order mark keeps it behind a mark of the file's own.
    if (info.compare(0, 3, "\xEF\xBB\xBF") == 0) info.insert(0, "\xEF\xBB\xBF");
    std::string name = first.empty() ? "" : first[0];
    // A line of at most twelve fields that ends in a strand code has its strand there, not a module.
    std::size_t codeFields = first.size();
    if (codeFields > 4 && codeFields <= 12 &&
        (first.back() == "E" || first.back() == "CP" || first.back() == "C"))
        --codeFields;
    std::array<std::string, slots> codes;
    for (std::size_t slot = 0; slot < slots && slot + 4 < codeFields; ++slot) codes[slot] = first[slot + 4];

    std::array<std::string, slots> totals;
    for (const std::string& line : fuzz::referenceLines(parts[2], modulesTotalLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        if (fields.size() < 2) continue;
        for (std::size_t slot = 0; slot < slots; ++slot)
            if (codes[slot] == fields[0]) totals[slot] = fields[1];
    }
    std::array<std::array<long, 4>, slots> counts{};
    for (const std::string& line : fuzz::referenceLines(parts[3], logLineMax)) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        if (fields.size() < 3 || fields[0] != number) continue;
        const std::string& status = fields[2];
        if (status.size() != 1 || status[0] < '1' || status[0] > '4') continue;
        for (std::size_t slot = 0; slot < slots; ++slot)
            if (codes[slot] == fields[1]) ++counts[slot][status[0] - '1'];
    }

    StudentReportOutcome outcome = makeStudentReport(number);
    expect(outcome.failure.ok(), "a report file of the scratch folder could not be written");
    expect(fuzz::readFile("ReportStudentInfo.txt") == info, "ReportStudentInfo.txt is not the student's roster lines");

    const std::string report = fuzz::readFile("StudentReport.xls");
    const std::string top = "                          Student Name: " + name + "\r\n\r\n                          StudentID    :  " +
                            number + "\r\n\r\n\r\n\t\tModule \t Present \t  Absent \t Late \t Excused\t  Absentism % \r\n";
    expect(report.compare(0, top.size(), top) == 0, "the name, number or header of StudentReport.xls differs");

    // One row per slot 1 to 4 and per filled slot 5 to 8: the code, then four counts and the percentage.
    std::size_t at = top.size();
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (slot >= 4 && codes[slot].empty()) continue;
        std::size_t end = report.find("\r\n", at);
        expect(end != std::string::npos, "StudentReport.xls has too few rows");
        std::string row = report.substr(at, end - at);
        at = end + 2;
        std::vector<std::string> cells;
        std::size_t stop = row.size();
        for (int cell = 0; cell < 5; ++cell) {
            while (stop > 0 && isBlank(row[stop - 1])) --stop;
            std::size_t start = stop;
            while (start > 0 && !isBlank(row[start - 1])) --start;
            cells.insert(cells.begin(), row.substr(start, stop - start));
            stop = start;
        }
        expect(trimmed(row.substr(0, stop)) == trimmed(codes[slot]), "a row shows another module code");
        for (int status = 0; status < 4; ++status)
            expect(cells[status] == std::to_string(counts[slot][status]), "a row shows another count");
        checkPercentage(cells[4], counts[slot][1], referenceTotal(totals[slot]));
    }
    expect(at == report.size(), "StudentReport.xls has more rows than module slots");
    return 0;
}
