#include "reports/summary_workbook.h"

#include "reports/workbook_file.h"
#include "reports/workbook_text.h"
#include "rollcall/journal.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

const char* const summaryHeadings[] = {"Name",       "ID",        "Module",           "Present",
                                       "Absent",     "Late",      "Excused",          "Lessons held",
                                       "Roll calls", "Absence %", "Unmarked lessons", "Note"};
constexpr lxw_col_t summaryColumns = 12;
constexpr lxw_col_t absenceColumn = 9;

const char* const lessonHeadings[] = {"Module", "Roll call", "Group",   "Present",
                                      "Absent", "Late",      "Excused", "Share present"};
constexpr lxw_col_t lessonColumns = 8;
constexpr lxw_col_t shareColumn = 7;

// The scale a module's sheet prints at: its table (names up to widestColumn characters) and its chart
// each fit across a landscape page of A4 or Letter.
constexpr std::uint16_t modulePrintScale = 80;

constexpr lxw_color_t highlightColor = 0xFFC7CE;
constexpr lxw_color_t thresholdColor = 0xC00000;

struct Formats {
    lxw_format* percent;
    lxw_format* dateTime;
    lxw_format* bold;
    lxw_format* highlight;
    lxw_format* wholePercent;
    lxw_format* wrapped;
    lxw_format* centered;
};

// Writes one cell of a number written as text in the summary, as a number, or blank when empty.
void writeNumberText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& text) {
    if (text.empty()) return;
    worksheet_write_number(sheet, row, column, std::stod(text), nullptr);
}

// The absence percentage as shown in the table (two decimals), held as a fraction under a percent format.
void writeAbsence(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const SummaryRow& summaryRow,
                  const Formats& formats) {
    if (std::isnan(summaryRow.absenceValue))
        writeText(sheet, row, column, summaryRow.absence, nullptr);
    else
        worksheet_write_number(sheet, row, column, summaryRow.absenceValue / 100, formats.percent);
}

void writeCounts(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t first, const StatusCounts& counts) {
    lxw_col_t column = first;
    for (std::int32_t count : {counts.present, counts.absent, counts.late, counts.excused})
        worksheet_write_number(sheet, row, column++, count, nullptr);
}

// Prints a sheet across, one page wide, as many pages long as it needs, with the sheet's name above
// and the page number below each page; with headerRow, the first row is printed on every page.
void setUpPrinting(lxw_worksheet* sheet, bool headerRow) {
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    if (headerRow) worksheet_repeat_rows(sheet, 0, 0);
    worksheet_set_header(sheet, "&L&A");
    worksheet_set_footer(sheet, "&CPage &P of &N");
}

// The characters of a UTF-8 text, as a column width counts them.
std::size_t textWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The widest a column of texts of the class files gets; a longer text is cut off in print.
constexpr std::size_t widestColumn = 60;

// A column as wide as its heading and its longest text, with room for the autofilter's button.
void setColumnWidth(lxw_worksheet* sheet, lxw_col_t column, const char* heading, std::size_t longest) {
    std::size_t width = std::min(std::max(textWidth(heading) + 3, longest + 1), widestColumn);
    worksheet_set_column(sheet, column, column, static_cast<double>(width), nullptr);
}

// An Excel table over the given rows, with its headings, autofilter and banded rows. A table needs a
// row below its header, so an empty one stays blank.
void addTable(lxw_worksheet* sheet, const char* name, const char* const* headings, lxw_col_t columns,
              std::size_t rows) {
    std::vector<lxw_table_column> columnOptions(columns);
    std::vector<lxw_table_column*> columnList;
    for (lxw_col_t column = 0; column < columns; ++column) {
        columnOptions[column].header = const_cast<char*>(headings[column]);
        columnList.push_back(&columnOptions[column]);
    }
    columnList.push_back(nullptr);
    lxw_table_options options{};
    options.name = const_cast<char*>(name);
    options.style_type = LXW_TABLE_STYLE_TYPE_MEDIUM;
    options.style_type_number = 2;
    options.columns = columnList.data();
    worksheet_add_table(sheet, 0, 0, static_cast<lxw_row_t>(std::max<std::size_t>(rows, 1)), columns - 1, &options);
    worksheet_freeze_panes(sheet, 1, 0);
}

// The sheet name of a module, "Module CODE" (uniqueSheetName). Its space has every reference to the
// sheet (chart ranges, print titles) quoted, which a code that looks like a cell (CS101), starts with a
// digit or holds an apostrophe needs, so that any character of the code is only text.
std::string moduleSheetName(const std::string& code, std::set<std::string>& used) {
    return uniqueSheetName("Module " + code, used);
}

// What the About sheet says was left out of the other sheets, a sentence each.
using LeftOut = std::vector<std::string>;

// The rows of a table that fit below its heading row; the rest are left out and said so.
std::size_t rowsListed(std::size_t rows, const std::string& sheet, LeftOut& leftOut) {
    if (rows <= workbookSheetRows) return rows;
    leftOut.push_back("The sheet " + xmlSafeText(sheet) + " lists the first " + std::to_string(workbookSheetRows) +
                      " of " + std::to_string(rows) + " rows, as many as a sheet holds.");
    return workbookSheetRows;
}

void writeSummarySheet(lxw_workbook* workbook, const std::vector<SummaryRow>& allRows, const SummaryOptions& options,
                       const Formats& formats, LeftOut& leftOut) {
    const std::size_t listed = rowsListed(allRows.size(), "Summary", leftOut);
    const auto rows = std::vector<std::reference_wrapper<const SummaryRow>>(allRows.begin(), allRows.begin() + listed);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Summary");
    setUpPrinting(sheet, true);
    addTable(sheet, "Summary", summaryHeadings, summaryColumns, rows.size());
    lxw_row_t row = 1;
    for (const SummaryRow& summaryRow : rows) {
        writeText(sheet, row, 0, summaryRow.name, nullptr);
        writeText(sheet, row, 1, summaryRow.id, nullptr);
        writeText(sheet, row, 2, summaryRow.module, nullptr);
        writeCounts(sheet, row, 3, summaryRow.counts);
        writeNumberText(sheet, row, 7, summaryRow.lessonsHeld);
        writeNumberText(sheet, row, 8, summaryRow.rollCalls);
        writeAbsence(sheet, row, absenceColumn, summaryRow, formats);
        writeNumberText(sheet, row, 10, summaryRow.unmarked);
        if (!summaryRow.note.empty()) writeText(sheet, row, 11, summaryRow.note, nullptr);
        ++row;
    }
    // Name, ID and module as wide as their longest text, the numbers as their headings.
    std::vector<std::size_t> longest(summaryColumns);
    for (const SummaryRow& summaryRow : rows) {
        longest[0] = std::max(longest[0], textWidth(summaryRow.name));
        longest[1] = std::max(longest[1], textWidth(summaryRow.id));
        longest[2] = std::max(longest[2], textWidth(summaryRow.module));
    }
    for (lxw_col_t column = 0; column < summaryColumns; ++column)
        setColumnWidth(sheet, column, summaryHeadings[column], longest[column]);
    if (options.absenceFilter && !rows.empty()) {
        // The whole row lights up when its percentage (a number; "N/A" never) is over the threshold.
        const std::string cell = std::string("$") + static_cast<char>('A' + absenceColumn) + "2";
        std::string rule = "=AND(ISNUMBER(" + cell + ")," + cell + ">" + std::to_string(options.absentOver / 100) + ")";
        lxw_conditional_format format{};
        format.type = LXW_CONDITIONAL_TYPE_FORMULA;
        format.value_string = const_cast<char*>(rule.c_str());
        format.format = formats.highlight;
        worksheet_conditional_format_range(sheet, 1, 0, static_cast<lxw_row_t>(rows.size()), summaryColumns - 1, &format);
    }
}

// A sheet of one module: its students by absence, highest first, with a bar chart of the percentages
// and, when a threshold was given, the threshold as a line across it.
void writeModuleSheet(lxw_workbook* workbook, const std::string& sheetName, const std::string& module,
                      std::vector<const SummaryRow*> rows, const SummaryOptions& options, const Formats& formats,
                      LeftOut& leftOut) {
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow* a, const SummaryRow* b) {
        if (std::isnan(b->absenceValue)) return !std::isnan(a->absenceValue);
        return a->absenceValue > b->absenceValue;
    });
    rows.resize(rowsListed(rows.size(), sheetName, leftOut));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    setUpPrinting(sheet, true);
    worksheet_write_string(sheet, 0, 0, "Name", formats.bold);
    worksheet_write_string(sheet, 0, 1, "ID", formats.bold);
    worksheet_write_string(sheet, 0, 2, "Absence %", formats.bold);
    if (options.absenceFilter) worksheet_write_string(sheet, 0, 3, "Threshold", formats.bold);
    lxw_row_t row = 1;
    for (const SummaryRow* summaryRow : rows) {
        writeText(sheet, row, 0, summaryRow->name, nullptr);
        writeText(sheet, row, 1, summaryRow->id, nullptr);
        writeAbsence(sheet, row, 2, *summaryRow, formats);
        if (options.absenceFilter) worksheet_write_number(sheet, row, 3, options.absentOver / 100, formats.percent);
        ++row;
    }
    std::size_t longestName = 0, longestId = 0;
    for (const SummaryRow* summaryRow : rows) {
        longestName = std::max(longestName, textWidth(summaryRow->name));
        longestId = std::max(longestId, textWidth(summaryRow->id));
    }
    setColumnWidth(sheet, 0, "Name", longestName);
    setColumnWidth(sheet, 1, "ID", longestId);
    worksheet_set_column(sheet, 2, 3, 12, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);

    const lxw_row_t last = static_cast<lxw_row_t>(rows.size());
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    const std::string title = xmlSafeText("Absence in " + module);
    chart_title_set_name(chart, title.c_str());
    lxw_chart_series* bars = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(bars, sheetName.c_str(), 1, 0, last, 0);
    chart_series_set_values(bars, sheetName.c_str(), 1, 2, last, 2);
    chart_series_set_name(bars, "Absence %");
    if (options.absenceFilter) {
        // The threshold column drawn as a straight line: its own bars are left invisible and
        // overlap the percentages, and its trend line (of equal values, so flat) shows.
        lxw_chart_series* threshold = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(threshold, sheetName.c_str(), 1, 0, last, 0);
        chart_series_set_values(threshold, sheetName.c_str(), 1, 3, last, 3);
        chart_series_set_name(threshold, "Threshold");
        lxw_chart_fill noFill{};
        noFill.none = LXW_TRUE;
        chart_series_set_fill(threshold, &noFill);
        lxw_chart_line noLine{};
        noLine.none = LXW_TRUE;
        chart_series_set_line(threshold, &noLine);
        chart_series_set_trendline(threshold, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
        std::string thresholdName = "Threshold " + std::to_string(options.absentOver) + "%";
        thresholdName.erase(thresholdName.find_last_not_of("0%") + 1);
        if (thresholdName.back() == '.') thresholdName.pop_back();
        thresholdName += "%";
        chart_series_set_trendline_name(threshold, thresholdName.c_str());
        lxw_chart_line red{};
        red.color = thresholdColor;
        red.width = 2;
        red.dash_type = LXW_CHART_LINE_DASH_DASH;
        chart_series_set_trendline_line(threshold, &red);
        chart_set_series_overlap(chart, 100);
    }
    chart_axis_set_num_format(chart->y_axis, "0%");
    chart_axis_set_min(chart->y_axis, 0);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    // Every student's name stands under its bar, turned upright in a small font.
    lxw_chart_font names{};
    names.size = 8;
    names.rotation = -90;
    chart_axis_set_num_font(chart->x_axis, &names);
    chart_axis_set_interval_unit(chart->x_axis, 1);
    lxw_chart_options placement{};
    // 768 by 720 pixels: at modulePrintScale within a page, with room to spare for a spreadsheet
    // whose fonts draw the columns it is anchored to wider.
    placement.x_scale = 1.6;
    placement.y_scale = 2.5;
    const lxw_col_t chartColumn = options.absenceFilter ? 5 : 4;
    worksheet_insert_chart_opt(sheet, 1, chartColumn, chart, &placement);
    // The table's pages first, then the chart on a page of its own, both at one scale rather than
    // fitted together to one page's width, which would shrink a class of 60 to half size.
    worksheet_set_print_scale(sheet, modulePrintScale);
    lxw_col_t pageBreaks[] = {chartColumn, 0};
    worksheet_set_v_pagebreaks(sheet, pageBreaks);
}

// The share of a roll call's marked students who were there: Present or Late.
double sharePresent(const StatusCounts& counts) {
    const double marked = counts.present + counts.absent + counts.late + counts.excused;
    return marked > 0 ? (counts.present + counts.late) / marked : 0;
}

// The rows of the Lessons sheet that one line of the roll-call chart reads: a module and group's roll calls.
struct RollCallLine {
    std::string module, group;
    lxw_row_t first, last;
};

// The days the roll calls span, as spreadsheet dates (days since 1900).
struct DaySpan {
    double first = 0, last = 0;
    bool known = false;
};

// The roll calls of the journal, grouped by module and group, each group in the order of its start,
// with the share of its students present.
std::vector<RollCallLine> writeLessonsSheet(lxw_workbook* workbook, std::vector<LessonRow> lessons,
                                            const Formats& formats, DaySpan& days, LeftOut& leftOut) {
    std::stable_sort(lessons.begin(), lessons.end(), [](const LessonRow& a, const LessonRow& b) {
        return std::tie(a.module, a.group, a.started) < std::tie(b.module, b.group, b.started);
    });
    lessons.erase(lessons.begin() + static_cast<std::ptrdiff_t>(rowsListed(lessons.size(), "Lessons", leftOut)),
                  lessons.end());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Lessons");
    setUpPrinting(sheet, true);
    addTable(sheet, "Lessons", lessonHeadings, lessonColumns, lessons.size());
    std::vector<RollCallLine> lines;
    std::size_t longestModule = 0, longestGroup = 0;
    lxw_row_t row = 1;
    for (const LessonRow& lesson : lessons) {
        writeText(sheet, row, 0, lesson.module, nullptr);
        JournalTime time;
        if (parseJournalTime(lesson.started, time)) {
            lxw_datetime started = {time.year, static_cast<unsigned char>(time.month), static_cast<unsigned char>(time.day),
                                    static_cast<unsigned char>(time.hour), static_cast<unsigned char>(time.minute),
                                    static_cast<double>(time.second)};
            worksheet_write_datetime(sheet, row, 1, &started, formats.dateTime);
            const double day = lxw_datetime_to_excel_datetime(&started);
            days.first = days.known ? std::min(days.first, day) : day;
            days.last = days.known ? std::max(days.last, day) : day;
            days.known = true;
        } else {
            writeText(sheet, row, 1, lesson.started, nullptr);
        }
        writeText(sheet, row, 2, lesson.group, nullptr);
        writeCounts(sheet, row, 3, lesson.counts);
        worksheet_write_number(sheet, row, shareColumn, sharePresent(lesson.counts), formats.wholePercent);
        if (lines.empty() || lines.back().module != lesson.module || lines.back().group != lesson.group)
            lines.push_back({lesson.module, lesson.group, row, row});
        lines.back().last = row;
        longestModule = std::max(longestModule, textWidth(lesson.module));
        longestGroup = std::max(longestGroup, textWidth(lesson.group));
        ++row;
    }
    setColumnWidth(sheet, 0, lessonHeadings[0], longestModule);
    setColumnWidth(sheet, 1, lessonHeadings[1], textWidth("yyyy-mm-dd hh:mm"));
    setColumnWidth(sheet, 2, lessonHeadings[2], longestGroup);
    for (lxw_col_t column = 3; column < lessonColumns; ++column)
        setColumnWidth(sheet, column, lessonHeadings[column], 0);
    return lines;
}

// The share present at each roll call over time, one line for each module and group (the first
// rollCallChartLines of them), on a sheet of its own that prints as one landscape page.
void writeRollCallChart(lxw_workbook* workbook, const std::vector<RollCallLine>& lines, const DaySpan& days,
                        LeftOut& leftOut) {
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    const std::size_t drawn = std::min(lines.size(), rollCallChartLines);
    std::string title = "Share present (Present or Late, of the students marked) at each roll call";
    if (drawn < lines.size()) {
        const std::string shown = "the first " + std::to_string(drawn) + " of " + std::to_string(lines.size()) +
                                  " modules and groups";
        title += ": " + shown + "; the Lessons sheet has every roll call";
        leftOut.push_back("The Roll-call chart draws " + shown + " (a line each); the Lessons sheet has every roll call.");
    }
    chart_title_set_name(chart, title.c_str());
    lxw_chart_font titleFont{};
    titleFont.size = 12;
    titleFont.bold = LXW_TRUE;
    chart_title_set_name_font(chart, &titleFont);
    for (std::size_t k = 0; k < drawn; ++k) {
        const RollCallLine& line = lines[k];
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, "Lessons", line.first, 1, line.last, 1);
        chart_series_set_values(series, "Lessons", line.first, shareColumn, line.last, shareColumn);
        // A name that starts with "=" would be taken for a reference; this one starts with a word of our own.
        const std::string name = xmlSafeText("Module " + line.module + ", group " + line.group);
        chart_series_set_name(series, name.c_str());
    }
    // Dates along the bottom from the day of the first roll call, a week a step (more when the weeks are many).
    chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd");
    if (days.known) {
        const double first = std::floor(days.first), last = std::floor(days.last) + 1;
        chart_axis_set_min(chart->x_axis, first);
        chart_axis_set_max(chart->x_axis, last);
        const double weeks = std::ceil((last - first) / 7);
        chart_axis_set_major_unit(chart->x_axis, last - first <= 14 ? 1 : 7 * std::ceil(weeks / 16));
    }
    lxw_chart_font dates{};
    dates.size = 9;
    dates.rotation = -45;
    chart_axis_set_num_font(chart->x_axis, &dates);
    chart_axis_set_name(chart->x_axis, "Roll call");
    chart_axis_set_name(chart->y_axis, "Present or Late");
    chart_axis_set_num_format(chart->y_axis, "0%");
    chart_axis_set_min(chart->y_axis, 0);
    chart_axis_set_max(chart->y_axis, 1);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT);
    lxw_chart_font legend{};
    legend.size = 9;
    chart_legend_set_font(chart, &legend);
    lxw_chartsheet* sheet = workbook_add_chartsheet(workbook, "Roll-call chart");
    chartsheet_set_chart(sheet, chart);
    chartsheet_set_landscape(sheet);
    chartsheet_set_header(sheet, "&L&A");
    chartsheet_set_footer(sheet, "&CPage &P of &N");
}

// The About sheet: the class folder, when the summary was made, the files read and their lines,
// and the problems the check finds in the class files (the first workbookProblemsListed of them).
void writeAboutSheet(lxw_workbook* workbook, const FolderSummary& summary, const WorkbookAbout& about,
                     const LeftOut& leftOut, const Formats& formats) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "About");
    setUpPrinting(sheet, false);
    lxw_row_t row = 0;
    auto line = [&](const std::string& label, const std::string& text) {
        writeText(sheet, row, 0, label, formats.bold);
        writeText(sheet, row, 1, text, nullptr);
        ++row;
    };
    line("Class folder", about.folder);
    line("Made", about.madeAt);
    if (!about.period.empty()) line("Period", about.period);
    for (const std::string& sentence : leftOut) line("Left out", sentence);
    ++row;
    worksheet_write_string(sheet, row, 0, "File read", formats.bold);
    worksheet_write_string(sheet, row, 1, "Lines", formats.bold);
    ++row;
    std::size_t longestFile = 0;
    for (const ReadFile& file : summary.files) {
        writeText(sheet, row, 0, file.name, nullptr);
        if (file.missing) worksheet_write_string(sheet, row, 1, "not there", nullptr);
        else worksheet_write_number(sheet, row, 1, static_cast<double>(file.lines), nullptr);
        longestFile = std::max(longestFile, textWidth(file.name));
        ++row;
    }
    ++row;
    if (!summary.journalFound)
        line("Dates", "The folder has no RollCallJournal.txt: the dates of lessons are unknown.");

    if (about.problemCount == 0) {
        line("Problems", "No problems found in the class files.");
    } else {
        line("Problems", std::to_string(about.problemCount) + (about.problemCount == 1 ? " problem" : " problems") +
                             " in the class files, as attendance-cli check finds them (each one, but those of "
                             "photos, keeps students, marks or lesson totals out of these numbers):");
        ++row;
        worksheet_write_string(sheet, row, 0, "File", formats.bold);
        worksheet_write_string(sheet, row, 1, "Line", formats.bold);
        worksheet_write_string(sheet, row, 2, "Problem", formats.bold);
        ++row;
        for (const FileProblem& problem : about.problems) {
            writeText(sheet, row, 0, problem.file, nullptr);
            if (problem.line > 0)
                worksheet_write_number(sheet, row, 1, static_cast<double>(problem.line), formats.centered);
            writeText(sheet, row, 2, problem.message, formats.wrapped);
            longestFile = std::max(longestFile, textWidth(problem.file));
            ++row;
        }
        if (about.problemCount > about.problems.size())
            worksheet_write_string(sheet, row, 0,
                                   ("and " + std::to_string(about.problemCount - about.problems.size()) + " more")
                                       .c_str(),
                                   nullptr);
    }
    setColumnWidth(sheet, 0, "Class folder", longestFile);
    worksheet_set_column(sheet, 1, 1, 10, nullptr);
    worksheet_set_column(sheet, 2, 2, 100, nullptr);
}

// Adds every sheet of the summary to the workbook.
void fillSummaryWorkbook(lxw_workbook* workbook, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                         const FolderSummary& summary, const WorkbookAbout& about) {
    Formats formats;
    formats.percent = workbook_add_format(workbook);
    format_set_num_format(formats.percent, "0.00%");
    formats.dateTime = workbook_add_format(workbook);
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm");
    formats.bold = workbook_add_format(workbook);
    format_set_bold(formats.bold);
    formats.highlight = workbook_add_format(workbook);
    format_set_bg_color(formats.highlight, highlightColor);
    formats.wholePercent = workbook_add_format(workbook);
    format_set_num_format(formats.wholePercent, "0%");
    formats.wrapped = workbook_add_format(workbook);
    format_set_text_wrap(formats.wrapped);
    format_set_align(formats.wrapped, LXW_ALIGN_VERTICAL_TOP);
    formats.centered = workbook_add_format(workbook);
    format_set_align(formats.centered, LXW_ALIGN_CENTER);
    format_set_align(formats.centered, LXW_ALIGN_VERTICAL_TOP);

    LeftOut leftOut;
    writeSummarySheet(workbook, rows, options, formats, leftOut);

    // The modules in the order they first appear among the rows.
    std::vector<std::string> modules;
    std::map<std::string, std::vector<const SummaryRow*>> rowsOfModule;
    for (const SummaryRow& row : rows) {
        std::vector<const SummaryRow*>& moduleRows = rowsOfModule[row.module];
        if (moduleRows.empty()) modules.push_back(row.module);
        moduleRows.push_back(&row);
    }
    if (modules.size() > workbookModuleSheets) {
        leftOut.push_back("The first " + std::to_string(workbookModuleSheets) + " of " + std::to_string(modules.size()) +
                          " modules have a sheet of their own; the other " +
                          std::to_string(modules.size() - workbookModuleSheets) + ", from " +
                          xmlSafeText(modules[workbookModuleSheets]) + " on, are in the Summary sheet only.");
        modules.resize(workbookModuleSheets);
    }
    std::set<std::string> usedNames;
    for (const char* name : {"Summary", "Lessons", "Roll-call chart", "About"}) uniqueSheetName(name, usedNames);
    for (const std::string& module : modules)
        writeModuleSheet(workbook, moduleSheetName(module, usedNames), module, rowsOfModule[module], options, formats,
                         leftOut);
    std::vector<RollCallLine> lines;
    DaySpan days;
    if (summary.journalFound) lines = writeLessonsSheet(workbook, summary.lessons, formats, days, leftOut);
    if (!lines.empty()) writeRollCallChart(workbook, lines, days, leftOut);
    writeAboutSheet(workbook, summary, about, leftOut, formats);
}

}  // namespace

Status writeSummaryWorkbook(const std::string& file, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                            const FolderSummary& summary, const WorkbookAbout& about) {
    return writeWorkbookFile(file, [&](lxw_workbook* workbook) { fillSummaryWorkbook(workbook, rows, options, summary, about); });
}

WorkbookAbout summaryAboutOf(const std::string& folder, const FolderSummary& summary) {
    WorkbookAbout about;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(folder, error);
    about.folder = error ? folder : path.string();
    const std::time_t now = std::time(nullptr);
    char madeAt[64];
    std::strftime(madeAt, sizeof madeAt, "%Y-%m-%d %H:%M:%S %z", std::localtime(&now));
    about.madeAt = madeAt;
    if (summary.period.given()) about.period = periodText(summary.period) + "; " + marksLeftOutText(summary.marksLeftOut);
    return about;
}

Status writeFolderSummaryWorkbook(const std::string& file, const FolderSummary& summary, const SummaryOptions& options,
                                  const WorkbookAbout& about) {
    SummaryOptions rowOptions = options;
    rowOptions.absenceFilter = false;
    return writeSummaryWorkbook(file, summaryRows(summary.tally, rowOptions), options, summary, about);
}
