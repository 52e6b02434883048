// Opens a module report and a student report in LibreOffice Calc, headless, has it save them as
// tab-separated text, and checks that every count and percentage stands in the column of its heading.
#include "reports/module_report.h"
#include "reports/student_report.h"

#include "libreoffice.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Strips blanks alone from both ends; tabs and other white space stay. A text of nothing but
// blanks gives the empty string, so a padded empty cell and a truly empty one compare equal.
std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Rows of the converted table may differ in length. A column past the end of a row reads as an
// empty cell instead of indexing out of range.
std::string cellAt(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? trimmed(row[column]) : "";
}

// The column of each heading in the first row that holds all of them.
std::map<std::string, std::size_t> headingColumns(const Table& table, const std::vector<std::string>& headings,
                                                  std::size_t& headerRow) {
    // The loop counter is the caller's variable, so on success it holds the heading row's index,
    // and the data rows start one below it. When nothing is found it ends at table.size().
    for (headerRow = 0; headerRow < table.size(); ++headerRow) {
        std::map<std::string, std::size_t> columns;
        // Should the same text stand twice in a row, the later column replaces the earlier one.
        for (std::size_t column = 0; column < table[headerRow].size(); ++column)
            columns[trimmed(table[headerRow][column])] = column;
        // A row with extra cells still qualifies; what counts is that none of the wanted headings
        // is absent. Title lines above the headings are passed over this way.
        bool all = true;
        for (const std::string& heading : headings) all = all && columns.count(heading);
        if (all) return columns;
    }
    // This records a failure but does not stop the test, so the callers assert that the returned
    // map is not empty before they use its columns.
    ADD_FAILURE() << "no row holds every heading";
    return {};
}

// Whether a cell shows the number written as expected (Calc shows 125.00 as 125) or the same text.
bool showsValue(const std::string& cell, const std::string& expected) {
    // Equal text settles it first. That is how "N/A" matches, since strtod cannot read it.
    if (cell == expected) return true;
    char* end = nullptr;
    double shown = std::strtod(cell.c_str(), &end);
    // strtod reads an empty cell as 0 with nothing left over, so without the test for emptiness a
    // blank cell would pass for an expected "0". Text left after the number, as in "12x", is
    // refused too.
    if (cell.empty() || *end != '\0') return false;
    // Comparing values lets 125 match "125.00" and 10 match "10.00". The margin is well under the
    // 0.01 that separates two neighbouring percentages.
    return std::fabs(shown - std::strtod(expected.c_str(), nullptr)) < 0.001;
}

// Has Calc read the files as tab-separated text and save them as such, in csv/.
void convertWithCalc(const std::string& folder, const std::vector<std::string>& files) {
    // The quotation marks are for the shell that std::system starts: the filter's name contains
    // blanks and parentheses. The same filter serves for reading and for writing.
    const std::string filter = "\"Text - txt - csv (StarCalc):9,34,76,1\"";
    // The report names, csv and calc.log are relative, so the command depends on the scratch
    // folder being the current directory.
    std::string command =
        sofficeCommand(folder) + " --infilter=" + filter + " --convert-to csv:" + filter + " --outdir csv";
    for (const std::string& file : files) command += " " + file;
    command += " >calc.log 2>&1";
    // A fatal assertion needs a function that returns void, and it leaves this function only, not
    // the test that called it. Calc's own output goes into the failure text.
    ASSERT_EQ(std::system(command.c_str()), 0) << ScratchFolder::read("calc.log");
}

struct StudentRow {
    std::string code;
    std::vector<std::string> values;  // Present, Absent, Late, Excused, Absentism %
};

// Both reports are made from one set of input files, converted in one run of Calc, and then read
// back by heading and not by fixed position. A count that slips one tab to the side therefore
// fails here even if the report's text looks right.
TEST(Spreadsheet, EveryCountAndPercentageStandsUnderItsHeading) {
    REQUIRE_LIBREOFFICE();
    ScratchFolder folder;
    // C1 is Ann's first module but Bob's second, so the module report has to find its students
    // whatever slot the code stands in.
    folder.put("studentList.txt", "Ann Bell,S1001,1,A,C1,C2,C3,C4,C5,C6,C7,C8\r\nBob Cole,S1002,2,B,X1,C1\r\n");
    // The totals are chosen for the percentages: 3 gives a fraction that must be rounded, 12 makes
    // 6 absences exactly half, and 0 has no percentage at all.
    folder.put("modulesTotal.txt", "C1,10\r\nC2,10\r\nC3,3\r\nC4,10\r\nC5,10\r\nC6,10\r\nC7,12\r\nC8,0\r\n");
    std::string log;
    auto mark = [&log](const std::string& id, const std::string& module, const char* status, int times) {
        for (int i = 0; i < times; ++i) log += id + "," + module + "," + status + "\r\n";
    };
    // In module Cs the student has s present, s - 1 absent, 8 - s late and one excused mark.
    for (int slot = 1; slot <= 8; ++slot) {
        std::string code = "C" + std::to_string(slot);
        mark("S1001", code, "1", slot);
        mark("S1001", code, "2", slot - 1);
        mark("S1001", code, "3", 8 - slot);
        mark("S1001", code, "4", 1);
    }
    // Four different counts, so that two swapped columns cannot go unnoticed in Bob's row.
    mark("S1002", "C1", "1", 3);
    mark("S1002", "C1", "2", 2);
    mark("S1002", "C1", "3", 1);
    mark("S1002", "C1", "4", 4);
    folder.put("AttendanceRecord.txt", log);
    ASSERT_TRUE(makeModuleReport("C1").failure.ok());
    ASSERT_TRUE(makeStudentReport("S1001").failure.ok());

    convertWithCalc(folder.path(), {"ModuleReport.xls", "StudentReport.xls"});

    Table module = parseCalcText(folder.read("csv/ModuleReport.csv"));
    std::size_t header = 0;
    auto columns = headingColumns(module, {"Student ID", "Present", "Absent", "Late", "Excused"}, header);
    ASSERT_FALSE(columns.empty());
    // The empty ID stands for the report's filler rows, which carry four zeros and no student.
    std::map<std::string, std::vector<std::string>> expectedRows{{"S1001", {"1", "0", "7", "1"}},
                                                                 {"S1002", {"3", "2", "1", "4"}},
                                                                 {"", {"0", "0", "0", "0"}}};
    std::size_t rows = 0;
    for (std::size_t r = header + 1; r < module.size(); ++r) {
        std::string id = cellAt(module[r], columns["Student ID"]);
        if (id.empty() && cellAt(module[r], columns["Present"]).empty()) continue;  // the empty line between rows
        ++rows;
        // This has to stop the test before the lookup below: operator[] would add an empty vector
        // for an unknown ID, and values[i] would then read past its end.
        ASSERT_TRUE(expectedRows.count(id)) << "row " << r << " has the unknown ID '" << id << "'";
        const std::vector<std::string>& values = expectedRows[id];
        const char* headings[] = {"Present", "Absent", "Late", "Excused"};
        for (int i = 0; i < 4; ++i) {
            std::string cell = cellAt(module[r], columns[headings[i]]);
            EXPECT_TRUE(showsValue(cell, values[i]))
                << "row " << r << " (" << id << "): '" << cell << "' under " << headings[i] << ", expected "
                << values[i];
        }
    }
    // With one row each for S1001 and S1002, the other 68 are filler rows of zeros.
    EXPECT_EQ(rows, 70u);

    Table student = parseCalcText(folder.read("csv/StudentReport.csv"));
    columns = headingColumns(student, {"Module", "Present", "Absent", "Late", "Excused", "Absentism %"}, header);
    ASSERT_FALSE(columns.empty());
    // The last value is absences over the module's total: C2 has 1 of 10, 10.00; C3 has 2 of 3,
    // 66.67; C7 has 6 of 12, 50.00. C8 has 7 absences but a total of 0, hence N/A.
    const std::vector<StudentRow> expectedModules{
        {"C1", {"1", "0", "7", "1", "0.00"}},   {"C2", {"2", "1", "6", "1", "10.00"}},
        {"C3", {"3", "2", "5", "1", "66.67"}},  {"C4", {"4", "3", "4", "1", "30.00"}},
        {"C5", {"5", "4", "3", "1", "40.00"}},  {"C6", {"6", "5", "2", "1", "50.00"}},
        {"C7", {"7", "6", "1", "1", "50.00"}},  {"C8", {"8", "7", "0", "1", "N/A"}},
    };
    // The rows must follow the headings directly and end the table. The exact size also keeps the
    // index header + 1 + m in range in the loop below.
    ASSERT_EQ(student.size(), header + 1 + expectedModules.size());
    const char* headings[] = {"Present", "Absent", "Late", "Excused", "Absentism %"};
    for (std::size_t m = 0; m < expectedModules.size(); ++m) {
        const std::vector<std::string>& row = student[header + 1 + m];
        EXPECT_EQ(cellAt(row, columns["Module"]), expectedModules[m].code) << "row of slot " << m + 1;
        for (int i = 0; i < 5; ++i) {
            std::string cell = cellAt(row, columns[headings[i]]);
            EXPECT_TRUE(showsValue(cell, expectedModules[m].values[i]))
                << "slot " << m + 1 << ": '" << cell << "' under " << headings[i] << ", expected "
                << expectedModules[m].values[i];
        }
    }
}

}  // namespace
