/*
 * Turns summary rows and roll calls into two FLTK tables whose cell text is made from the stored
 * rows when a cell is drawn. Headings are split from the header lines that the summary's writers
 * produce, so the column count follows them, while the widths, the cases of cellText and the
 * right-aligned columns go by index and must be kept in step. New data replaces the stored rows,
 * then the row count, then clears the selection. Each table widens its columns once, at the start
 * of a drawing, and SummaryTable hands heading clicks to a registered function.
 */
#include "tools/summary_table.h"

#include "tools/text_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <utility>

namespace {

// FLTK takes a colour with a zero low byte as red, green and blue, here 255, 199 and 206; a
// nonzero low byte would matter as a palette index.
constexpr Fl_Color highlightColor = 0xFFC7CE00;  // the workbook's highlight

// The column widths at start: the names and notes wide, the numbers narrow.
constexpr int startWidths[] = {150, 70, 72, 70, 64, 46, 72, 104, 84, 88, 136, 210};

constexpr int rollCallWidths[] = {90, 170, 60, 72, 66, 50, 74};

// The cells of a table's header line, as the summary writes it.
std::vector<std::string> headingsOf(std::string header) {
    // With nothing but line ends, the search gives npos, and npos + 1 wraps to 0, so the header
    // becomes empty and yields one empty heading.
    header.resize(header.find_last_not_of("\r\n") + 1);
    std::vector<std::string> headings;
    for (std::size_t at = 0;;) {
        const std::size_t tab = header.find('\t', at);
        // "Name\tID" gives "Name" from tab 4, then continues at 5; there the tab is npos, and
        // substr cuts the oversized length down to the remaining "ID".
        headings.push_back(header.substr(at, tab - at));
        if (tab == std::string::npos) return headings;
        at = tab + 1;
    }
}

std::vector<std::string> summaryHeadings() {
    std::string header;
    writeSummaryHeader(header);
    return headingsOf(header);
}

std::vector<std::string> rollCallHeadings() {
    std::string header;
    // No roll calls are passed, since headingsOf splits at tabs alone and would fuse a heading
    // with the row after it.
    writeLessonTable({}, header);
    return headingsOf(header);
}

// Sets up a table of the summary: a header row, columns resizable, rows selectable.
void setUpTable(Fl_Table_Row& table, std::size_t columns, const int* widths, std::size_t widthCount) {
    table.cols(static_cast<int>(columns));
    // Bounded by both counts: columns beyond the width list keep FLTK's default width.
    for (std::size_t column = 0; column < columns && column < widthCount; ++column)
        table.col_width(static_cast<int>(column), widths[column]);
    table.col_header(1);
    table.col_header_height(26);
    table.col_resize(1);
    table.row_header(0);
    table.row_height_all(24);
    table.rows(0);
    table.type(Fl_Table_Row::SELECT_MULTI);
    // An FLTK table stays the current group after construction; without this, widgets created next
    // would become its children.
    table.end();
}

// Widens the columns too narrow for their headings; called as a page is drawn, when fonts can be measured.
void fitHeadings(Fl_Table_Row& table, const std::vector<std::string>& headings, bool& fitted) {
    // Runs once per table, so that a column the user narrows later is not widened again.
    if (fitted) return;
    fitted = true;
    for (std::size_t column = 0; column < headings.size(); ++column) {
        const int needed = headingWidth(headings[column]);
        if (table.col_width(static_cast<int>(column)) < needed) table.col_width(static_cast<int>(column), needed);
    }
}

// A cell of the summary, boxed as in the workbook: a number to the right.
void drawCell(const std::string& text, bool number, Fl_Color background, bool selected, int x, int y, int w, int h) {
    drawTextCell(text, number ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT, background, selected, x, y, w, h, FL_LIGHT2, true);
}

}  // namespace

SummaryTable::SummaryTable(int x, int y, int w, int h) : Fl_Table_Row(x, y, w, h), headings_(summaryHeadings()) {
    setUpTable(*this, headings_.size(), startWidths, std::size(startWidths));
    callback(clicked);
    when(FL_WHEN_RELEASE);
}

void SummaryTable::setRows(std::vector<SummaryRow> rows) {
    rows_ = std::move(rows);
    // The parameter hides the member function rows, hence this->. Rows that survive a change of
    // count keep their selection flags, so the selection is cleared afterwards.
    this->rows(static_cast<int>(rows_.size()));
    select_all_rows(0);
    redraw();
}

void SummaryTable::setThreshold(std::optional<double> threshold) {
    threshold_ = threshold;
    redraw();
}

std::string SummaryTable::cellText(int row, int column) const {
    const SummaryRow& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
    case 0: return r.name;
    case 1: return r.id;
    case 2: return r.module;
    case 3: return std::to_string(r.counts.present);
    case 4: return std::to_string(r.counts.absent);
    case 5: return std::to_string(r.counts.late);
    case 6: return std::to_string(r.counts.excused);
    case 7: return r.lessonsHeld;
    case 8: return r.rollCalls;
    case 9: return r.absence;
    case 10: return r.unmarked;
    case 11: return r.note;
    default: return std::string();
    }
}

bool SummaryTable::highlighted(int row) const {
    // The row is not checked here: with a threshold set, it must be an index into rows_, as
    // draw_cell ensures first.
    return threshold_ && isAbsentOver(rows_[static_cast<std::size_t>(row)], *threshold_);
}

void SummaryTable::draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) {
    if (context == CONTEXT_STARTPAGE) {
        fitHeadings(*this, headings_, headingsFitted_);
        // Measuring headings changes the current font, and drawTextCell draws with whatever font
        // is set, so this follows fitHeadings.
        fl_font(FL_HELVETICA, 14);
    }
    if (context == CONTEXT_COL_HEADER) drawHeadingCell(headings_[static_cast<std::size_t>(column)], x, y, w, h);
    if (context != CONTEXT_CELL || row >= static_cast<int>(rows_.size())) return;
    const bool selected = row_selected(row);
    // Selection wins over the highlight, and only a selected row gets contrasting text.
    const Fl_Color background = selected ? FL_SELECTION_COLOR : highlighted(row) ? highlightColor : FL_BACKGROUND2_COLOR;
    drawCell(cellText(row, column), column >= 3 && column <= 10, background, selected, x, y, w, h);
}

void SummaryTable::clicked(Fl_Widget* widget, void*) {
    auto* table = static_cast<SummaryTable*>(widget);
    // Other table events reach this callback too; just the release over a column heading is passed
    // on.
    if (table->callback_context() == CONTEXT_COL_HEADER && Fl::event() == FL_RELEASE && table->headingClicked_ != nullptr)
        table->headingClicked_(table->callback_col(), table->headingData_);
}

RollCallTable::RollCallTable(int x, int y, int w, int h) : Fl_Table_Row(x, y, w, h), headings_(rollCallHeadings()) {
    setUpTable(*this, headings_.size(), rollCallWidths, std::size(rollCallWidths));
}

void RollCallTable::setRollCalls(std::vector<LessonRow> rollCalls) {
    rollCalls_ = std::move(rollCalls);
    rows(static_cast<int>(rollCalls_.size()));
    select_all_rows(0);
    redraw();
}

std::string RollCallTable::cellText(int row, int column) const {
    const LessonRow& r = rollCalls_[static_cast<std::size_t>(row)];
    switch (column) {
    case 0: return r.module;
    case 1: return lessonTime(r.started);
    case 2: return r.group;
    case 3: return std::to_string(r.counts.present);
    case 4: return std::to_string(r.counts.absent);
    case 5: return std::to_string(r.counts.late);
    case 6: return std::to_string(r.counts.excused);
    default: return std::string();
    }
}

void RollCallTable::draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) {
    if (context == CONTEXT_STARTPAGE) {
        fitHeadings(*this, headings_, headingsFitted_);
        fl_font(FL_HELVETICA, 14);
    }
    if (context == CONTEXT_COL_HEADER) drawHeadingCell(headings_[static_cast<std::size_t>(column)], x, y, w, h);
    if (context != CONTEXT_CELL || row >= static_cast<int>(rollCalls_.size())) return;
    const bool selected = row_selected(row);
    // The counts start at column 3 and run to the last column, so no upper bound is needed.
    drawCell(cellText(row, column), column >= 3, selected ? FL_SELECTION_COLOR : FL_BACKGROUND2_COLOR, selected, x, y, w,
             h);
}
