// The summary as an Excel workbook, written with libxlsxwriter: a sheet "Summary" with the table,
// one sheet per module with a chart of its absence percentages, "Lessons" with the roll calls of
// the journal and a chart of them over time, and "About" telling where the numbers come from.
#pragma once

#include "reports/summary.h"

#include <cstddef>
#include <string>
#include <vector>

// What the About sheet tells besides the files read.
struct WorkbookAbout {
    std::string folder;        // the class folder
    std::string madeAt;        // when the summary was made
    std::size_t problems = 0;  // what attendance-cli check would report
    std::string period;        // the roll calls counted and the marks left out; empty when all count
};

// Writes the workbook to file. rows are the summary's rows unfiltered by absence: with
// options.absenceFilter the rows over the threshold are highlighted and the module charts draw the
// threshold as a line. Fails, saying why, when the workbook cannot be written.
Status writeSummaryWorkbook(const std::string& file, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                            const FolderSummary& summary, const WorkbookAbout& about);
