// The summary's workbook as attendance-cli writes it, read back from its XML: how each sheet prints,
// the About sheet's list of the class files' problems, the roll-call chart's lines, and the texts of
// the class files kept as text wherever they stand.
#include "classprep/photo_import.h"
#include "reports/summary_workbook.h"
#include "scratch_folder.h"
#include "test_os.h"
#include "tool_run.h"
#include "workbook_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a class folder: its roster, lesson totals, log and (when not empty) journal.
void putClass(const std::string& roster, const std::string& totals, const std::string& log,
              const std::string& journal = "") {
    fs::create_directory("class");
    ScratchFolder::put("class/studentList.txt", roster);
    ScratchFolder::put("class/modulesTotal.txt", totals);
    ScratchFolder::put("class/AttendanceRecord.txt", log);
    if (!journal.empty()) ScratchFolder::put("class/RollCallJournal.txt", journal);
}

// Puts a photo of ID S1 into the class folder, so that the check finds none missing.
void putPhoto() {
    RgbImage image;
    image.width = 2;
    image.height = 2;
    image.pixels.assign(12, 128);
    ScratchFolder::put("class/S1.bmp", encodeBitmap(image));
}

// Runs the summary into book.xlsx, failing the test when it does not succeed.
void writeBook() {
    ToolRun run = runTool({"summary", "--xlsx", "book.xlsx", "class"});
    ASSERT_EQ(run.status, 0) << run.err;
}

// A journal line of a roll call started on the given day of December 2026 at nine.
std::string journalLine(int day, const std::string& module, const std::string& group, int place, const std::string& id,
                        char status) {
    const std::string date = std::string("2026-12-") + (day < 10 ? "0" : "") + std::to_string(day);
    return date + "T09:00:00+01:00," + module + "," + group + "," + std::to_string(place) + "," + id + "," + status +
           "," + date + "T09:01:00+01:00\r\n";
}

// The width of a column of a sheet, as its <col> element gives it; 0 when none does.
double columnWidth(const std::string& sheet, int column) {
    for (const std::string& col : startTags(sheet, "col"))
        if (std::stoi(attribute(col, "min")) <= column && column <= std::stoi(attribute(col, "max")))
            return std::stod(attribute(col, "width"));
    return 0;
}

TEST(SummaryWorkbook, EverySheetPrintsLandscapeWithItsHeaderRowOnEveryPage) {
    ScratchFolder folder;
    putClass("Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,1,A,M1\r\n", "M1,2\r\nM2,2\r\n", "S1,M1,1\r\nS2,M1,2\r\nS1,M2,3\r\n",
             journalLine(1, "M1", "1", 1, "S1", '1') + journalLine(1, "M1", "1", 2, "S2", '2'));
    writeBook();
    const std::string workbook = unzipped("book.xlsx", "xl/workbook.xml");
    std::vector<WorkbookSheet> sheets = workbookSheets("book.xlsx");
    std::vector<std::string> names;
    for (const WorkbookSheet& sheet : sheets) names.push_back(sheet.name);
    ASSERT_EQ(names,
              (std::vector<std::string>{"Summary", "Module M1", "Module M2", "Lessons", "Roll-call chart", "About"}));
    // The header row of each table sheet on every page; About has none.
    const std::map<std::string, std::string> printTitles = {
        {"Summary", "Summary!$1:$1"},
        {"Module M1", "'Module M1'!$1:$1"},
        {"Module M2", "'Module M2'!$1:$1"},
        {"Lessons", "Lessons!$1:$1"},
    };

    for (std::size_t k = 0; k < sheets.size(); ++k) {
        const std::string xml = unzipped("book.xlsx", sheets[k].part);
        SCOPED_TRACE(sheets[k].name);
        const std::vector<std::string> pageSetup = startTags(xml, "pageSetup");
        ASSERT_EQ(pageSetup.size(), 1u) << xml;
        EXPECT_EQ(attribute(pageSetup[0], "orientation"), "landscape");
        EXPECT_NE(xml.find("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>"), std::string::npos) << xml;
        if (sheets[k].name == "Roll-call chart") continue;  // a chart is one page by itself
        if (sheets[k].name.rfind("Module ", 0) == 0) {
            // The table at four fifths of its size, then its chart on a page of its own (the break
            // before column E, where the chart stands).
            EXPECT_EQ(attribute(pageSetup[0], "scale"), "80");
            EXPECT_NE(xml.find("<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"4\""), std::string::npos)
                << xml;
            const std::string part = sheets[k].part;
            const std::string relations =
                unzipped("book.xlsx", "xl/worksheets/_rels/" + part.substr(part.rfind('/') + 1) + ".rels");
            std::vector<std::string> drawing = between(relations, "Target=\"../drawings/", "\"");
            ASSERT_EQ(drawing.size(), 1u) << relations;
            EXPECT_NE(unzipped("book.xlsx", "xl/drawings/" + drawing[0]).find("<xdr:from><xdr:col>4</xdr:col>"),
                      std::string::npos);
        } else {
            EXPECT_NE(xml.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos) << xml;
            EXPECT_EQ(attribute(pageSetup[0], "fitToHeight"), "0");
        }
        const std::string titlesOfSheet =
            "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(k) + "\">";
        auto titles = printTitles.find(sheets[k].name);
        if (titles != printTitles.end())
            EXPECT_NE(workbook.find(titlesOfSheet + titles->second + "</definedName>"), std::string::npos) << workbook;
        else
            EXPECT_EQ(workbook.find(titlesOfSheet), std::string::npos) << workbook;
    }
}

TEST(SummaryWorkbook, NameColumnsAreAsWideAsTheLongestNameUpToALimit) {
    const std::string longName(45, 'x');
    const std::string accented = [] {
        std::string text;
        for (int i = 0; i < 30; ++i) text += "\xc3\xa9";  // 30 characters, 60 bytes
        return text;
    }();
    struct Case {
        std::string name;
        double width;
    } cases[] = {
        {"Ann", 7},  // the heading "Name" and room for its filter button
        {longName, 46},
        {accented, 31},               // characters count, not bytes
        {std::string(120, 'y'), 60},  // a longer name is cut off in print rather than shrink the page
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        putClass(c.name + ",S1,1,A,M1\r\n", "M1,2\r\n", "S1,M1,1\r\n");
        writeBook();
        SCOPED_TRACE(c.name);
        // The file holds the width with the padding of the font's digits added.
        EXPECT_EQ(std::floor(columnWidth(sheetXml("book.xlsx", "Summary"), 1)), c.width);
        EXPECT_EQ(std::floor(columnWidth(sheetXml("book.xlsx", "Module M1"), 1)), c.width);
    }
}

// The About sheet's rows from the heading "File" on: file, line and problem of each.
std::vector<std::vector<std::string>> problemRows(const std::map<std::string, std::string>& about) {
    std::vector<std::vector<std::string>> rows;
    int headingRow = 0;
    for (int row = 1; row < 5000 && headingRow == 0; ++row) {
        auto found = about.find("A" + std::to_string(row));
        if (found != about.end() && found->second == "File") headingRow = row;
    }
    if (headingRow == 0) return rows;
    for (int row = headingRow;; ++row) {
        const std::string n = std::to_string(row);
        if (!about.count("A" + n)) break;
        rows.push_back({about.at("A" + n), about.count("B" + n) ? about.at("B" + n) : "",
                        about.count("C" + n) ? about.at("C" + n) : ""});
    }
    return rows;
}

// The text of the About sheet's "Problems" line.
std::string problemsLine(const std::map<std::string, std::string>& about) {
    for (const auto& [reference, text] : about)
        if (reference[0] == 'A' && text == "Problems") return about.at("B" + reference.substr(1));
    return "";
}

TEST(SummaryWorkbook, AboutListsTheProblemsTheCheckFinds) {
    ScratchFolder folder;
    putClass("Ann Bell,S1,1,A,M1,M2\r\n", "M1,2\r\n", "S1,M1,1\r\nS1,M1,9\r\nS9,M1,1\r\n");
    putPhoto();
    writeBook();
    std::map<std::string, std::string> about = sheetCells("book.xlsx", "About");
    EXPECT_EQ(problemsLine(about),
              "3 problems in the class files, as attendance-cli check finds them (each one, but those of photos, "
              "keeps students, marks or lesson totals out of these numbers):");
    std::vector<std::vector<std::string>> rows = problemRows(about);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"File", "Line", "Problem"}));

    // The same problems as attendance-cli check prints them, "FILE:LINE: message".
    ToolRun check = runTool({"check", "class"});
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::string printed = rows[k][0] + ":" + rows[k][1] + ": " + rows[k][2] + "\n";
        EXPECT_NE(check.out.find(printed), std::string::npos) << printed << "\nnot in\n" << check.out;
    }
    EXPECT_EQ(rows[1][0], "class/studentList.txt");
    EXPECT_NE(rows[1][2].find("module 'M2' has no lesson total"), std::string::npos) << rows[1][2];
    EXPECT_EQ(rows[2], (std::vector<std::string>{"class/AttendanceRecord.txt", "2",
                                                 "status '9' is none of 1, 2, 3, 4: no report counts this record"}));
    EXPECT_EQ(rows[3][1], "3");
    EXPECT_NE(rows[3][2].find("ID 'S9' is on no roster line"), std::string::npos) << rows[3][2];
}

TEST(SummaryWorkbook, AboutSaysWhenThereAreNoProblemsAndCountsThoseNotListed) {
    {
        ScratchFolder folder;
        putClass("Ann Bell,S1,1,A,M1\r\n", "M1,2\r\n", "S1,M1,1\r\n");
        putPhoto();
        writeBook();
        std::map<std::string, std::string> about = sheetCells("book.xlsx", "About");
        EXPECT_EQ(problemsLine(about), "No problems found in the class files.");
        EXPECT_TRUE(problemRows(about).empty());
    }
    {
        // More problems than the sheet lists: every one past the first thousand only counted, and a
        // control character of the files escaped as the check prints it.
        ScratchFolder folder;
        std::string log = "S\x1b[2J,M1,1\r\n";
        for (int i = 0; i < 1002; ++i) log += "X" + std::to_string(i) + ",M1,1\r\n";
        putClass("Ann Bell,S1,1,A,M1\r\n", "M1,2\r\n", log);
        putPhoto();
        writeBook();
        std::map<std::string, std::string> about = sheetCells("book.xlsx", "About");
        EXPECT_EQ(
            problemsLine(about),
            "1003 problems in the class files, as attendance-cli check finds them (each one, but those of photos, "
            "keeps students, marks or lesson totals out of these numbers):");
        std::vector<std::vector<std::string>> rows = problemRows(about);
        ASSERT_EQ(rows.size(), 1 + 1000 + 1u);
        EXPECT_NE(rows[1][2].find("ID 'S\\x1b[2J'"), std::string::npos) << rows[1][2];
        EXPECT_EQ(rows[1000][1], "1000");
        EXPECT_EQ(rows.back(), (std::vector<std::string>{"and 3 more", "", ""}));
    }
}

// The charts of the workbook's chart sheet "Roll-call chart".
std::string rollCallChart(const std::string& archive) {
    std::string part;
    for (const WorkbookSheet& sheet : workbookSheets(archive))
        if (sheet.name == "Roll-call chart") part = sheet.part;
    if (part.empty()) {
        ADD_FAILURE() << "no Roll-call chart sheet";
        return "";
    }
    const std::string relations =
        unzipped(archive, "xl/chartsheets/_rels/" + part.substr(part.rfind('/') + 1) + ".rels");
    std::vector<std::string> drawing = between(relations, "Target=\"../drawings/", "\"");
    if (drawing.empty()) return "";
    const std::string drawingRelations = unzipped(archive, "xl/drawings/_rels/" + drawing[0] + ".rels");
    std::vector<std::string> chart = between(drawingRelations, "Target=\"../charts/", "\"");
    return chart.empty() ? "" : unzipped(archive, "xl/charts/" + chart[0]);
}

struct ChartSeries {
    std::string name, xRange, yRange;
};

std::vector<ChartSeries> chartSeries(const std::string& chart) {
    std::vector<ChartSeries> series;
    for (const std::string& ser : between(chart, "<c:ser>", "</c:ser>")) {
        ChartSeries s;
        std::vector<std::string> name = between(ser, "<c:tx><c:v>", "</c:v></c:tx>");
        std::vector<std::string> x = between(ser, "<c:xVal><c:numRef><c:f>", "</c:f>");
        std::vector<std::string> y = between(ser, "<c:yVal><c:numRef><c:f>", "</c:f>");
        s.name = name.empty() ? "" : xmlText(name[0]);
        s.xRange = x.empty() ? "" : x[0];
        s.yRange = y.empty() ? "" : y[0];
        series.push_back(s);
    }
    return series;
}

TEST(SummaryWorkbook, RollCallChartDrawsTheSharePresentOfEachModuleAndGroupOverTheDates) {
    ScratchFolder folder;
    // Group 1 of M1 has four students, group 2 two; their counts zig-zag, their shares are comparable.
    std::string journal;
    const char week1Group1[] = {'1', '1', '2', '3'}, week2Group1[] = {'1', '2', '2', '4'};
    for (int place = 1; place <= 4; ++place) {
        journal += journalLine(1, "M1", "1", place, "S" + std::to_string(place), week1Group1[place - 1]);
        journal += journalLine(8, "M1", "1", place, "S" + std::to_string(place), week2Group1[place - 1]);
    }
    journal += journalLine(2, "M1", "2", 1, "S5", '1') + journalLine(2, "M1", "2", 2, "S6", '2');
    journal += journalLine(3, "M2", "A", 1, "S1", '3');
    std::string roster;
    for (int s = 1; s <= 6; ++s) roster += "Student " + std::to_string(s) + ",S" + std::to_string(s) + ",1,A,M1,M2\r\n";
    putClass(roster, "M1,2\r\nM2,1\r\n", "", journal);
    writeBook();

    std::map<std::string, std::string> lessons = sheetCells("book.xlsx", "Lessons");
    EXPECT_EQ(lessons.at("H1"), "Share present");
    // The rows by module, group and start: each line of the chart reads rows of its own.
    struct Row {
        std::string module, group, share;
    } expected[] = {
        {"M1", "1", "0.75"},  // Present, Present, Absent, Late
        {"M1", "1", "0.25"},  // Present, Absent, Absent, Excused
        {"M1", "2", "0.5"},
        {"M2", "A", "1"},
    };
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 2);
        EXPECT_EQ(lessons.at("A" + n), expected[k].module) << n;
        EXPECT_EQ(lessons.at("C" + n), expected[k].group) << n;
        EXPECT_EQ(lessons.at("H" + n), expected[k].share) << n;
    }
    EXPECT_EQ(lessons.at("B2"), "46357.375");  // 2026-12-01 09:00 as a spreadsheet date

    const std::string chart = rollCallChart("book.xlsx");
    std::vector<ChartSeries> series = chartSeries(chart);
    ASSERT_EQ(series.size(), 3u) << chart;
    EXPECT_EQ(series[0].name, "Module M1, group 1");
    EXPECT_EQ(series[0].xRange, "Lessons!$B$2:$B$3");
    EXPECT_EQ(series[0].yRange, "Lessons!$H$2:$H$3");
    EXPECT_EQ(series[1].name, "Module M1, group 2");
    EXPECT_EQ(series[1].yRange, "Lessons!$H$4");
    EXPECT_EQ(series[2].name, "Module M2, group A");
    EXPECT_EQ(series[2].yRange, "Lessons!$H$5");
    // Dates along the bottom, from the first roll call's day, a day a step over these eight days; shares up the side.
    EXPECT_NE(chart.find("<c:numFmt formatCode=\"yyyy-mm-dd\""), std::string::npos) << chart;
    EXPECT_NE(chart.find("<c:min val=\"46357\"/>"), std::string::npos) << chart;
    EXPECT_NE(chart.find("<c:numFmt formatCode=\"0%\""), std::string::npos) << chart;
    EXPECT_NE(chart.find("Present or Late"), std::string::npos) << chart;
}

TEST(SummaryWorkbook, RollCallChartDrawsAtMostFiftyLinesAndSaysSo) {
    ScratchFolder folder;
    std::string roster = "Ann Bell,S1,1,A";
    std::string journal;
    for (int m = 0; m < 51; ++m) {
        const std::string module = "M" + std::string(m < 10 ? "0" : "") + std::to_string(m);
        journal += journalLine(1 + m % 28, module, "1", 1, "S1", '1');
    }
    putClass(roster + ",M00\r\n", "M00,1\r\n", "", journal);
    writeBook();
    const std::string chart = rollCallChart("book.xlsx");
    std::vector<ChartSeries> series = chartSeries(chart);
    ASSERT_EQ(series.size(), 50u);
    EXPECT_EQ(series.back().name, "Module M49, group 1");
    EXPECT_NE(chart.find("the first 50 of 51 modules and groups; the Lessons sheet has every roll call"),
              std::string::npos)
        << chart;
    EXPECT_EQ(sheetCells("book.xlsx", "Lessons").at("A52"), "M50");
}

// The sheet named at the start of a formula reference, its quotes taken off; empty when the
// reference is not a sheet name (quoted, apostrophes doubled, or a plain word) followed by cells.
std::string referencedSheet(const std::string& reference) {
    std::string name;
    std::size_t at = 0;
    if (!reference.empty() && reference[0] == '\'') {
        // Quoted: every apostrophe of the name doubled, up to the single one that closes it.
        for (at = 1; at < reference.size(); ++at) {
            if (reference[at] != '\'') {
                name += reference[at];
            } else if (at + 1 < reference.size() && reference[at + 1] == '\'') {
                name += '\'';
                ++at;
            } else {
                break;
            }
        }
        if (at++ == reference.size() || name.empty()) return "";
    } else {
        while (at < reference.size() && (std::isalnum(static_cast<unsigned char>(reference[at])) ||
                                         reference[at] == '_' || reference[at] == '.'))
            name += reference[at++];
    }
    if (at == reference.size() || reference[at] != '!') return "";
    // Then $COLUMN$ROW, a range of two of them, or a range of rows $ROW:$ROW.
    auto isCell = [](const std::string& text, bool rowOnly) {
        std::size_t i = 0;
        if (i == text.size() || text[i++] != '$') return false;
        if (!rowOnly) {
            const std::size_t letters = i;
            while (i < text.size() && std::isupper(static_cast<unsigned char>(text[i]))) ++i;
            if (i == letters || i == text.size() || text[i++] != '$') return false;
        }
        const std::size_t digits = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i > digits && i == text.size();
    };
    const std::string cells = reference.substr(at + 1);
    const std::size_t colon = cells.find(':');
    const bool sound = colon == std::string::npos
                           ? isCell(cells, false)
                           : (isCell(cells.substr(0, colon), false) && isCell(cells.substr(colon + 1), false)) ||
                                 (isCell(cells.substr(0, colon), true) && isCell(cells.substr(colon + 1), true));
    return sound ? name : "";
}

TEST(SummaryWorkbook, TextsOfTheClassFilesAreNeverFormulas) {
    ScratchFolder folder;
    const std::string dde = "=cmd|' /C calc'!A0";
    putClass("@SUM(1),S1,1,A," + dde + ",+A1\r\n-2+3,S2,1,A," + dde + "\r\n", dde + ",2\r\n+A1,2\r\n",
             "S1," + dde + ",1\r\nS2," + dde + ",2\r\nS1,+A1,3\r\n",
             journalLine(1, dde, "=B1", 1, "S1", '1') + journalLine(1, dde, "=B1", 2, "S2", '2') +
                 journalLine(2, "+A1", "@A", 1, "S1", '3'));
    writeBook();

    std::vector<std::string> names;
    for (const WorkbookSheet& sheet : workbookSheets("book.xlsx")) {
        names.push_back(sheet.name);
        // No cell of any sheet holds a formula.
        EXPECT_EQ(unzipped("book.xlsx", sheet.part).find("<f>"), std::string::npos) << sheet.name;
    }
    // The module sheets are named after the codes (the slash made an underscore).
    EXPECT_EQ(names, (std::vector<std::string>{"Summary", "Module =cmd|' _C calc'!A0", "Module +A1", "Lessons",
                                               "Roll-call chart", "About"}));

    std::map<std::string, std::string> summary = sheetCells("book.xlsx", "Summary");
    EXPECT_EQ(summary.at("A2"), "@SUM(1)");
    EXPECT_EQ(summary.at("C2"), dde);
    EXPECT_EQ(summary.at("A4"), "-2+3");
    std::map<std::string, std::string> lessons = sheetCells("book.xlsx", "Lessons");
    EXPECT_EQ(lessons.at("A3"), dde);
    EXPECT_EQ(lessons.at("C3"), "=B1");

    // Every reference of the charts and the print titles names a sheet of the workbook and cells of it,
    // a module's sheet always in quotes.
    std::string references;
    for (int n = 1; n <= 3; ++n) references += unzipped("book.xlsx", "xl/charts/chart" + std::to_string(n) + ".xml");
    std::vector<std::string> formulas = between(references, "<c:f>", "</c:f>");
    for (const std::string& titles :
         between(unzipped("book.xlsx", "xl/workbook.xml"), "<definedName ", "</definedName>"))
        formulas.push_back(titles.substr(titles.find('>') + 1));
    ASSERT_GE(formulas.size(), 10u);
    for (const std::string& formula : formulas) {
        const std::string sheet = referencedSheet(xmlText(formula));
        EXPECT_NE(std::find(names.begin(), names.end(), sheet), names.end()) << formula;
        if (sheet.rfind("Module ", 0) == 0) {
            EXPECT_EQ(formula[0], '\'') << formula;
        }
    }
    // The roll-call chart's lines and the module charts' titles name the codes as text.
    const std::string chart = rollCallChart("book.xlsx");
    std::vector<ChartSeries> series = chartSeries(chart);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].name, "Module +A1, group @A");
    EXPECT_EQ(series[1].name, "Module " + dde + ", group =B1");
    EXPECT_NE(xmlText(references).find("<a:t>Absence in " + dde + "</a:t>"), std::string::npos) << references;
}

TEST(SummaryWorkbook, ModuleSheetNamesAreOnesASpreadsheetAccepts) {
    ScratchFolder folder;
    std::string accented;
    for (int i = 0; i < 30; ++i) accented += "\xc3\xa9";  // 60 bytes
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CS101", "Module CS101"},  // quoted wherever referenced, as a name that looks like a cell must be
        {"cs101", "Module cs101~2"},  // a spreadsheet does not tell the two apart
        {"EE/2", "Module EE_2"},
        {"quoted'", "Module quoted"},                           // no apostrophe last
        {"x" + accented, "Module x" + accented.substr(0, 46)},  // 31 characters, each whole
        {std::string(40, 'k'), "Module " + std::string(24, 'k')},
        {std::string(24, 'k') + "x", "Module " + std::string(22, 'k') + "~2"},  // the same first 31 characters
    };
    std::string roster = "Ann Bell,S1,1,A";
    for (const auto& c : cases) roster += "," + c.first;
    putClass(roster + "\r\n", "", "");
    writeBook();
    std::vector<std::string> names;
    for (const WorkbookSheet& sheet : workbookSheets("book.xlsx")) names.push_back(sheet.name);
    ASSERT_EQ(names.size(), cases.size() + 2) << ::testing::PrintToString(names);
    for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(names[k + 1], cases[k].second) << cases[k].first;
    EXPECT_NE(unzipped("book.xlsx", "xl/workbook.xml").find(">'Module CS101'!$1:$1<"), std::string::npos);
}

TEST(SummaryWorkbook, EveryPartIsWellFormedWhateverBytesTheClassFilesHold) {
    ScratchFolder folder;
    const std::string replacement = "\xEF\xBF\xBD";
    std::string accented;
    for (int i = 0; i < 13; ++i) accented += "\xC3\xA9";  // "Module " and 12 of them are 19 characters, 31 bytes
    const std::string control = "Ann\x01" "Bell\x1b[2J", badCode = "M\xFF" "1", group = "G\x02";
    putClass(control + ",S1," + group + ",A," + badCode + "," + accented + "\r\nBob Cole,S2,1,A," + badCode + "\r\n",
             badCode + ",2\r\n" + accented + ",2\r\n", "S1," + badCode + ",1\r\nS2," + badCode + ",2\r\nS1," + accented + ",3\r\n",
             journalLine(1, badCode, group, 1, "S1", '1') + journalLine(1, badCode, group, 2, "S2", '2') +
                 journalLine(2, accented, "1", 1, "S1", '3'));
    writeBook();
    expectWellFormedParts("book.xlsx");

    std::vector<std::string> names;
    for (const WorkbookSheet& sheet : workbookSheets("book.xlsx")) names.push_back(sheet.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Summary", "Module M" + replacement + "1", "Module " + accented, "Lessons",
                                               "Roll-call chart", "About"}));
    std::map<std::string, std::string> summary = sheetCells("book.xlsx", "Summary");
    EXPECT_EQ(summary.at("A2"), "Ann" + replacement + "Bell" + replacement + "[2J");
    EXPECT_EQ(summary.at("C2"), "M" + replacement + "1");
    std::vector<ChartSeries> series = chartSeries(rollCallChart("book.xlsx"));
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].name, "Module M" + replacement + "1, group G" + replacement);
}

TEST(SummaryWorkbook, AtMostSoManyModuleSheetsAndAboutSaysHowManyWereLeftOut) {
    ScratchFolder folder;
    const std::size_t modules = workbookModuleSheets + 3;
    std::string roster, totals;
    for (std::size_t m = 0; m < modules; ++m) {
        const std::string code = "M" + std::to_string(m);
        roster += "Student " + std::to_string(m) + ",S" + std::to_string(m) + ",1,A," + code + "\r\n";
        totals += code + ",1\r\n";
    }
    putClass(roster, totals, "S0,M0,1\r\n");
    writeBook();
    std::vector<WorkbookSheet> sheets = workbookSheets("book.xlsx");
    const std::size_t moduleSheets = static_cast<std::size_t>(std::count_if(
        sheets.begin(), sheets.end(), [](const WorkbookSheet& sheet) { return sheet.name.rfind("Module ", 0) == 0; }));
    EXPECT_EQ(moduleSheets, workbookModuleSheets);
    EXPECT_EQ(sheets.size(), workbookModuleSheets + 2);  // Summary and About besides
    EXPECT_EQ(sheets[workbookModuleSheets].name, "Module M" + std::to_string(workbookModuleSheets - 1));
    std::map<std::string, std::string> about = sheetCells("book.xlsx", "About");
    std::vector<std::string> leftOut;
    for (const auto& [cell, text] : about)
        if (text == "Left out") leftOut.push_back(about["B" + cell.substr(1)]);
    EXPECT_EQ(leftOut, std::vector<std::string>{"The first " + std::to_string(workbookModuleSheets) + " of " +
                                                std::to_string(modules) + " modules have a sheet of their own; the other 3, from M" +
                                                std::to_string(workbookModuleSheets) + " on, are in the Summary sheet only."});
    EXPECT_EQ(sheetCells("book.xlsx", "Summary").at("C" + std::to_string(modules + 1)), "M" + std::to_string(modules - 1));
}

TEST(SummaryWorkbook, ALinkAtTheFileIsReplacedAndAFolderOrPipeThereRefused) {
    ScratchFolder folder;
    putClass("Ann Bell,S1,1,A,M1\r\n", "M1,2\r\n", "S1,M1,1\r\n");
    ScratchFolder::put("victim.txt", "kept");
    ASSERT_EQ(testos::makeSymbolicLink("victim.txt", "linked.xlsx"), 0);
    ASSERT_EQ(testos::makeNamedPipe("pipe.xlsx"), 0);
    fs::create_directory("folder.xlsx");
    ToolRun run = runTool({"summary", "--xlsx", "linked.xlsx", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ScratchFolder::read("victim.txt"), "kept");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("linked.xlsx")));
    expectWellFormedParts("linked.xlsx");
    for (const char* file : {"pipe.xlsx", "folder.xlsx"}) {
        run = runTool({"summary", "--xlsx", file, "class"});  // a pipe opened for writing would wait for ever
        EXPECT_EQ(run.status, 1) << file;
        EXPECT_NE(run.err.find(std::string("attendance-cli: ") + file + ": "), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_fifo("pipe.xlsx"));
    EXPECT_TRUE(fs::is_empty("folder.xlsx"));
}

}  // namespace
