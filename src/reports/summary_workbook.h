// The summary as an Excel workbook, written with libxlsxwriter: a sheet "Summary" with the table,
// one sheet per module with a chart of its absence percentages, "Lessons" with the roll calls of
// the journal, "Roll-call chart" with the share present at each of them over time, and "About"
// telling where the numbers come from and what the check of the class files found. Every sheet
// prints landscape, its header row on every page; every text of the class files is written as
// text, never as a formula.
#pragma once

#include "reports/summary.h"
#include "rollcall/file_problem.h"

#include <cstddef>
#include <string>
#include <vector>

// How many of the check's problems the About sheet lists; the rest are counted.
constexpr std::size_t workbookProblemsListed = 1000;

// How many module and group lines the roll-call chart draws at most; the Lessons sheet has them all.
constexpr std::size_t rollCallChartLines = 50;

// How many modules get a sheet of their own at most, the first in the order of the rows; the Summary
// sheet has the rows of every module. A spreadsheet of thousands of sheets can hardly be opened.
constexpr std::size_t workbookModuleSheets = 250;

// The rows a sheet holds below its heading row (a spreadsheet's 1,048,576 rows, less one).
constexpr std::size_t workbookSheetRows = 1048575;

// What the About sheet tells besides the files read.
struct WorkbookAbout {
    std::string folder;                 // the class folder
    std::string madeAt;                 // when the summary was made
    std::vector<FileProblem> problems;  // the first problems of the class files, as attendance-cli check finds them
    std::size_t problemCount = 0;       // every problem found, listed or not
    std::string period;                 // the roll calls counted and the marks left out; empty when all count
};

// Writes the workbook to file. rows are the summary's rows unfiltered by absence: with
// options.absenceFilter the rows over the threshold are highlighted and the module charts draw the
// threshold as a line. What the bounds above leave out, the About sheet says. The file is replaced as
// every replaced file is (workbook_file.h). Fails, saying why, when the workbook cannot be written.
Status writeSummaryWorkbook(const std::string& file, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                            const FolderSummary& summary, const WorkbookAbout& about);

// What the About sheet tells of the summary of folder made now: the folder's full path (as given when
// it cannot be made one), the local time and, with a period, the roll calls counted and the marks left
// out. The check's problems are for the caller to add.
WorkbookAbout summaryAboutOf(const std::string& folder, const FolderSummary& summary);

// Writes the workbook of a folder's summary as writeSummaryWorkbook does, with every row of the
// options' module in their order: the threshold highlights rows and leaves none out.
Status writeFolderSummaryWorkbook(const std::string& file, const FolderSummary& summary, const SummaryOptions& options,
                                  const WorkbookAbout& about);
