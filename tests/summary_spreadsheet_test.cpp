// The summary's workbook opened in LibreOffice Calc (headless) and saved sheet by sheet as text:
// every number equals the tab-separated summary of the same folder, and the charts, the table and
// the highlighting are in the file.
#include "libreoffice.h"
#include "scratch_folder.h"
#include "tool_run.h"
#include "workbook_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The summary's table, and the roll calls after the empty line, from the tab-separated output.
void splitOutput(const std::string& out, Table& summary, Table& lessons) {
    std::size_t gap = out.find("\r\n\r\n");
    summary = parseCalcText(out.substr(0, gap == std::string::npos ? out.size() : gap + 2));
    lessons = gap == std::string::npos ? Table{} : parseCalcText(out.substr(gap + 4));
}

TEST(SummaryWorkbook, CalcShowsTheNumbersOfTheTableAndTheChartsAreThere) {
    REQUIRE_LIBREOFFICE();
    ScratchFolder folder;
    fs::create_directory("class");
    ScratchFolder::put("class/studentList.txt",
                       "Ann Bell,S1,1,A,M1,EE/2\r\nBob Cole,S2,1,A,M1,M3\r\nCat Dunn,S3,2,B,M1,EE/2\r\n");
    ScratchFolder::put("class/modulesTotal.txt", "M1,3\r\nEE/2,32\r\n");
    ScratchFolder::put("class/AttendanceRecord.txt",
                       "S1,M1,2\r\nS1,M1,1\r\nS2,M1,2\r\nS2,M1,2\r\nS2,M1,2\r\nS3,M1,3\r\n"
                       "S1,EE/2,2\r\nS3,EE/2,4\r\nS2,M3,2\r\n");
    ScratchFolder::put("class/RollCallJournal.txt",
                       "2026-12-01T09:00:00+01:00,M1,1,1,S1,2,2026-12-01T09:00:05+01:00\r\n"
                       "2026-12-01T09:00:00+01:00,M1,1,2,S2,2,2026-12-01T09:00:09+01:00\r\n"
                       "2026-12-08T09:00:00+01:00,M1,1,1,S1,1,2026-12-08T09:00:05+01:00\r\n"
                       "2026-12-08T09:00:00+01:00,M1,1,2,S2,2,2026-12-08T09:00:07+01:00\r\n"
                       "2026-12-03T14:00:00+01:00,EE/2,A,1,S1,2,2026-12-03T14:00:04+01:00\r\n");
    ToolRun table = runTool({"summary", "class"});
    ASSERT_EQ(table.status, 0) << table.err;
    ToolRun book = runTool({"summary", "--absent-over", "40", "--xlsx", "book.xlsx", "class"});
    ASSERT_EQ(book.status, 0) << book.err;

    const std::string filter = "\"Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true,false,false,-1\"";
    std::string command = sofficeCommand(folder.path()) + " --convert-to csv:" + filter + " --outdir csv book.xlsx";
    ASSERT_EQ(std::system((command + " >calc.log 2>&1").c_str()), 0) << ScratchFolder::read("calc.log");

    Table summary, lessons;
    splitOutput(table.out, summary, lessons);
    ASSERT_EQ(summary.size(), 7u);  // the header and six rows
    ASSERT_EQ(lessons.size(), 4u);

    // The Summary sheet: the percentages shown as percentages, every other cell as the table has it.
    Table sheet = parseCalcText(ScratchFolder::read("csv/book-Summary.csv"));
    ASSERT_EQ(sheet.size(), summary.size());
    const std::size_t absenceColumn = 9;
    for (std::size_t row = 0; row < summary.size(); ++row) {
        std::vector<std::string> expected = summary[row];
        if (row > 0 && expected[absenceColumn] != "N/A") expected[absenceColumn] += "%";
        EXPECT_EQ(sheet[row], expected) << "row " << row;
    }

    // Lessons: the same roll calls, their start shown to the minute, and the share of each one's
    // students that were there (Present or Late).
    sheet = parseCalcText(ScratchFolder::read("csv/book-Lessons.csv"));
    ASSERT_EQ(sheet.size(), lessons.size());
    const char* const shares[] = {"Share present", "0%", "0%", "50%"};
    for (std::size_t row = 0; row < lessons.size(); ++row) {
        std::vector<std::string> expected = lessons[row];
        if (row > 0) expected[1] = expected[1].substr(0, 16);
        expected.push_back(shares[row]);
        EXPECT_EQ(sheet[row], expected) << "row " << row;
    }

    // One sheet per module, its students from the highest absence down; EE/2 gets a name Excel allows.
    std::map<std::string, std::vector<std::vector<std::string>>> moduleSheets{
        {"Module M1", {{"Name", "ID", "Absence %", "Threshold"},
                {"Bob Cole", "S2", "100.00%", "40.00%"},
                {"Ann Bell", "S1", "33.33%", "40.00%"},
                {"Cat Dunn", "S3", "0.00%", "40.00%"}}},
        {"Module EE_2", {{"Name", "ID", "Absence %", "Threshold"},
                  {"Ann Bell", "S1", "3.12%", "40.00%"},  // 1 of 32 is 3.125, shown 3.12 as in the table
                  {"Cat Dunn", "S3", "0.00%", "40.00%"}}},
        {"Module M3", {{"Name", "ID", "Absence %", "Threshold"}, {"Bob Cole", "S2", "N/A", "40.00%"}}},
    };
    for (const auto& [name, rows] : moduleSheets)
        EXPECT_EQ(parseCalcText(ScratchFolder::read("csv/book-" + name + ".csv")), rows) << "sheet " << name;

    std::string about = ScratchFolder::read("csv/book-About.csv");
    EXPECT_NE(about.find(folder.path() + "/class"), std::string::npos) << about;
    EXPECT_NE(about.find("AttendanceRecord.txt\t9"), std::string::npos) << about;
    EXPECT_NE(about.find("RollCallJournal.txt\t5"), std::string::npos) << about;

    // The charts: a bar chart with the threshold line for each module, a line chart of the roll calls.
    std::string parts = unzipped("book.xlsx");
    std::string charts;
    for (int n = 1; n <= 4; ++n) {
        std::string part = "xl/charts/chart" + std::to_string(n) + ".xml";
        ASSERT_NE(parts.find(part), std::string::npos) << parts;
        charts += unzipped("book.xlsx", part);
    }
    EXPECT_EQ(parts.find("xl/charts/chart5.xml"), std::string::npos) << parts;
    EXPECT_EQ(occurrences(charts, "<c:barChart>"), 3u);
    EXPECT_EQ(occurrences(charts, "<c:trendline>"), 3u);
    EXPECT_EQ(occurrences(charts, "<c:scatterChart>"), 1u);
    std::string summarySheet = unzipped("book.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(summarySheet.find("<conditionalFormatting"), std::string::npos);
    EXPECT_NE(summarySheet.find("<pane ySplit=\"1\""), std::string::npos);
    EXPECT_NE(unzipped("book.xlsx", "xl/tables/table1.xml").find("<autoFilter"), std::string::npos);
}

TEST(SummaryWorkbook, CalcShowsTextsStartingLikeAFormulaAsText) {
    REQUIRE_LIBREOFFICE();
    ScratchFolder folder;
    fs::create_directory("class");
    const std::string dde = "=cmd|' /C calc'!A0";
    ScratchFolder::put("class/studentList.txt", "@SUM(1),S1,1,A," + dde + "\r\n-2+3,+S2,1,A," + dde + "\r\n");
    ScratchFolder::put("class/modulesTotal.txt", dde + ",2\r\n");
    ScratchFolder::put("class/AttendanceRecord.txt", "S1," + dde + ",1\r\n+S2," + dde + ",2\r\n");
    ScratchFolder::put("class/RollCallJournal.txt",
                       "2026-12-01T09:00:00+01:00," + dde + ",=B1,1,S1,1,2026-12-01T09:00:05+01:00\r\n");
    ToolRun book = runTool({"summary", "--xlsx", "book.xlsx", "class"});
    ASSERT_EQ(book.status, 0) << book.err;

    const std::string filter = "\"Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true,false,false,-1\"";
    std::string command = sofficeCommand(folder.path()) + " --convert-to csv:" + filter + " --outdir csv book.xlsx";
    ASSERT_EQ(std::system((command + " >calc.log 2>&1").c_str()), 0) << ScratchFolder::read("calc.log");
    Table summary = parseCalcText(ScratchFolder::read("csv/book-Summary.csv"));
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1][0], "@SUM(1)");
    EXPECT_EQ(summary[1][2], dde);
    EXPECT_EQ(summary[2][0], "-2+3");
    EXPECT_EQ(summary[2][1], "+S2");
    Table lessons = parseCalcText(ScratchFolder::read("csv/book-Lessons.csv"));
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[1][0], dde);
    EXPECT_EQ(lessons[1][2], "=B1");
    // The module's sheet keeps the code as its name, the slash made an underscore; its highest absence first.
    Table module = parseCalcText(ScratchFolder::read("csv/book-Module =cmd|' _C calc'!A0.csv"));
    ASSERT_EQ(module.size(), 3u);
    EXPECT_EQ(module[1][0], "-2+3");
    EXPECT_EQ(module[2][0], "@SUM(1)");
}

}  // namespace
