#include "reports/summary_workbook.h"

#include "rollcall/journal.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace {

const char* const summaryHeadings[] = {"Name",       "ID",        "Module",           "Present",
                                       "Absent",     "Late",      "Excused",          "Lessons held",
                                       "Roll calls", "Absence %", "Unmarked lessons", "Note"};
constexpr lxw_col_t summaryColumns = 12;
constexpr lxw_col_t absenceColumn = 9;

const char* const lessonHeadings[] = {"Module", "Roll call", "Group", "Present", "Absent", "Late", "Excused"};
constexpr lxw_col_t lessonColumns = 7;

constexpr lxw_color_t highlightColor = 0xFFC7CE;
constexpr lxw_color_t thresholdColor = 0xC00000;

struct Formats {
    lxw_format* percent;
    lxw_format* dateTime;
    lxw_format* bold;
    lxw_format* highlight;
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
        worksheet_write_string(sheet, row, column, summaryRow.absence.c_str(), nullptr);
    else
        worksheet_write_number(sheet, row, column, summaryRow.absenceValue / 100, formats.percent);
}

void writeCounts(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t first, const StatusCounts& counts) {
    lxw_col_t column = first;
    for (std::int32_t count : {counts.present, counts.absent, counts.late, counts.excused})
        worksheet_write_number(sheet, row, column++, count, nullptr);
}

// Prints a sheet across, one page wide, as many pages long as it needs.
void fitPageWidth(lxw_worksheet* sheet) {
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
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

// A sheet name for a module code that Excel accepts: no []:*?/\, at most 31 characters, unlike
// every name already used (letter case aside).
std::string sheetNameFor(const std::string& code, std::set<std::string>& used) {
    std::string base;
    for (char c : code) base += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
    while (!base.empty() && base.front() == '\'') base.erase(base.begin());
    while (!base.empty() && base.back() == '\'') base.pop_back();
    if (base.size() > 27) base.resize(27);
    if (base.empty()) base = "Module";
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string name = base;
    for (int suffix = 2; used.count(lower(name)) || lower(name) == "history"; ++suffix)
        name = base + "~" + std::to_string(suffix);
    used.insert(lower(name));
    return name;
}

void writeSummarySheet(lxw_workbook* workbook, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                       const Formats& formats) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Summary");
    fitPageWidth(sheet);
    addTable(sheet, "Summary", summaryHeadings, summaryColumns, rows.size());
    lxw_row_t row = 1;
    for (const SummaryRow& summaryRow : rows) {
        worksheet_write_string(sheet, row, 0, summaryRow.name.c_str(), nullptr);
        worksheet_write_string(sheet, row, 1, summaryRow.id.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, summaryRow.module.c_str(), nullptr);
        writeCounts(sheet, row, 3, summaryRow.counts);
        writeNumberText(sheet, row, 7, summaryRow.lessonsHeld);
        writeNumberText(sheet, row, 8, summaryRow.rollCalls);
        writeAbsence(sheet, row, absenceColumn, summaryRow, formats);
        writeNumberText(sheet, row, 10, summaryRow.unmarked);
        if (!summaryRow.note.empty()) worksheet_write_string(sheet, row, 11, summaryRow.note.c_str(), nullptr);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 24, nullptr);
    worksheet_set_column(sheet, 1, summaryColumns - 1, 12, nullptr);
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
                      std::vector<const SummaryRow*> rows, const SummaryOptions& options, const Formats& formats) {
    std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow* a, const SummaryRow* b) {
        if (std::isnan(b->absenceValue)) return !std::isnan(a->absenceValue);
        return a->absenceValue > b->absenceValue;
    });
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    fitPageWidth(sheet);
    worksheet_write_string(sheet, 0, 0, "Name", formats.bold);
    worksheet_write_string(sheet, 0, 1, "ID", formats.bold);
    worksheet_write_string(sheet, 0, 2, "Absence %", formats.bold);
    if (options.absenceFilter) worksheet_write_string(sheet, 0, 3, "Threshold", formats.bold);
    lxw_row_t row = 1;
    for (const SummaryRow* summaryRow : rows) {
        worksheet_write_string(sheet, row, 0, summaryRow->name.c_str(), nullptr);
        worksheet_write_string(sheet, row, 1, summaryRow->id.c_str(), nullptr);
        writeAbsence(sheet, row, 2, *summaryRow, formats);
        if (options.absenceFilter) worksheet_write_number(sheet, row, 3, options.absentOver / 100, formats.percent);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 24, nullptr);
    worksheet_set_column(sheet, 1, 3, 12, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);

    const lxw_row_t last = static_cast<lxw_row_t>(rows.size());
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    std::string title = "Absence in " + module;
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
    lxw_chart_options placement{};
    placement.x_scale = std::min(6.0, std::max(1.5, rows.size() / 12.0));
    placement.y_scale = 1.5;
    worksheet_insert_chart_opt(sheet, 1, options.absenceFilter ? 5 : 4, chart, &placement);
}

// The roll calls of the journal with a chart of how many were present at each, one line per module.
void writeLessonsSheet(lxw_workbook* workbook, const std::vector<LessonRow>& lessons, const Formats& formats) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Lessons");
    fitPageWidth(sheet);
    addTable(sheet, "Lessons", lessonHeadings, lessonColumns, lessons.size());
    std::map<std::string, std::pair<lxw_row_t, lxw_row_t>> moduleRows;  // first and last row of each module
    lxw_row_t row = 1;
    for (const LessonRow& lesson : lessons) {
        worksheet_write_string(sheet, row, 0, lesson.module.c_str(), nullptr);
        JournalTime time;
        if (parseJournalTime(lesson.started, time)) {
            lxw_datetime started = {time.year, static_cast<unsigned char>(time.month), static_cast<unsigned char>(time.day),
                                    static_cast<unsigned char>(time.hour), static_cast<unsigned char>(time.minute),
                                    static_cast<double>(time.second)};
            worksheet_write_datetime(sheet, row, 1, &started, formats.dateTime);
        } else {
            worksheet_write_string(sheet, row, 1, lesson.started.c_str(), nullptr);
        }
        worksheet_write_string(sheet, row, 2, lesson.group.c_str(), nullptr);
        writeCounts(sheet, row, 3, lesson.counts);
        auto found = moduleRows.find(lesson.module);
        if (found == moduleRows.end()) moduleRows[lesson.module] = {row, row};
        else found->second.second = row;
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 12, nullptr);
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_set_column(sheet, 2, lessonColumns - 1, 10, nullptr);
    if (lessons.empty()) return;

    // Lines over real time: each module's roll calls stand at their own dates.
    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS);
    chart_title_set_name(chart, "Present at each roll call");
    for (const auto& [module, span] : moduleRows) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, "Lessons", span.first, 1, span.second, 1);
        chart_series_set_values(series, "Lessons", span.first, 3, span.second, 3);
        chart_series_set_name(series, module.c_str());
    }
    chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd");
    chart_axis_set_name(chart->y_axis, "Present");
    chart_axis_set_min(chart->y_axis, 0);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chart_options placement{};
    placement.x_scale = 2;
    placement.y_scale = 1.5;
    worksheet_insert_chart_opt(sheet, 1, lessonColumns + 1, chart, &placement);
}

void writeAboutSheet(lxw_workbook* workbook, const FolderSummary& summary, const WorkbookAbout& about,
                     const Formats& formats) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "About");
    fitPageWidth(sheet);
    lxw_row_t row = 0;
    auto line = [&](const std::string& label, const std::string& text) {
        worksheet_write_string(sheet, row, 0, label.c_str(), formats.bold);
        worksheet_write_string(sheet, row, 1, text.c_str(), nullptr);
        ++row;
    };
    line("Class folder", about.folder);
    line("Made", about.madeAt);
    if (!about.period.empty()) line("Period", about.period);
    ++row;
    worksheet_write_string(sheet, row, 0, "File read", formats.bold);
    worksheet_write_string(sheet, row, 1, "Lines", formats.bold);
    ++row;
    for (const ReadFile& file : summary.files) {
        worksheet_write_string(sheet, row, 0, file.name.c_str(), nullptr);
        if (file.missing) worksheet_write_string(sheet, row, 1, "not there", nullptr);
        else worksheet_write_number(sheet, row, 1, static_cast<double>(file.lines), nullptr);
        ++row;
    }
    ++row;
    if (!summary.journalFound)
        line("Dates", "The folder has no RollCallJournal.txt: the dates of lessons are unknown.");
    if (about.problems > 0)
        line("Problems", std::to_string(about.problems) + (about.problems == 1 ? " problem" : " problems") +
                             " in the class files keep students, marks or lesson totals out of these numbers: "
                             "run attendance-cli check on the folder to see them.");
    worksheet_set_column(sheet, 0, 0, 24, nullptr);
    worksheet_set_column(sheet, 1, 1, 60, nullptr);
}

}  // namespace

Status writeSummaryWorkbook(const std::string& file, const std::vector<SummaryRow>& rows, const SummaryOptions& options,
                            const FolderSummary& summary, const WorkbookAbout& about) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (workbook == nullptr) return Status::described("the workbook could not be started", file);
    Formats formats;
    formats.percent = workbook_add_format(workbook);
    format_set_num_format(formats.percent, "0.00%");
    formats.dateTime = workbook_add_format(workbook);
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm");
    formats.bold = workbook_add_format(workbook);
    format_set_bold(formats.bold);
    formats.highlight = workbook_add_format(workbook);
    format_set_bg_color(formats.highlight, highlightColor);

    writeSummarySheet(workbook, rows, options, formats);

    // The modules in the order they first appear among the rows.
    std::vector<std::string> modules;
    std::map<std::string, std::vector<const SummaryRow*>> rowsOfModule;
    for (const SummaryRow& row : rows) {
        std::vector<const SummaryRow*>& moduleRows = rowsOfModule[row.module];
        if (moduleRows.empty()) modules.push_back(row.module);
        moduleRows.push_back(&row);
    }
    std::set<std::string> usedNames{"summary", "lessons", "about"};
    for (const std::string& module : modules)
        writeModuleSheet(workbook, sheetNameFor(module, usedNames), module, rowsOfModule[module], options, formats);
    if (summary.journalFound) writeLessonsSheet(workbook, summary.lessons, formats);
    writeAboutSheet(workbook, summary, about, formats);

    lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) return Status::described(lxw_strerror(error), file);
    return {};
}
