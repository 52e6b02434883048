/*
 * Shows rows of texts in an FLTK table, fits the columns to its width and turns keys and clicks
 * into a selection. The texts live in rows_ while FLTK holds the row count and the selection, so
 * setRows changes texts and count together, and drawing and copying index rows_ by FLTK's row
 * numbers. A moving key goes through handle to selectOnly, a click through FLTK's own handling to
 * the static callback, and both end in onSelect.
 */
#include "tools/class_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int rowHeight = 24, headerHeight = 26, cellPadding = 4;

}  // namespace

TextTable::TextTable(int x, int y, int w, int h, std::vector<std::string> headings)
    : Fl_Table_Row(x, y, w, h), headings_(std::move(headings)) {
    cols(static_cast<int>(headings_.size()));
    col_header(1);
    col_header_height(headerHeight);
    col_resize(1);
    col_resize_min(30);
    row_height_all(rowHeight);
    type(SELECT_MULTI);
    selection_color(FL_SELECTION_COLOR);
    color(FL_BACKGROUND2_COLOR);
    callback(selected);
    when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
    end();
}

void TextTable::setRows(std::vector<std::vector<std::string>> texts) {
    // rows_ and FLTK's row count must agree by the next draw, as draw_cell looks a row up without
    // checking it. onSelect is not told that the selection was cleared.
    rows_ = std::move(texts);
    select_all_rows(0);
    rows(0);  // drops the old rows' selection and row heights before the new count
    rows(static_cast<int>(rows_.size()));
    row_height_all(rowHeight);
    redraw();
}

void TextTable::setColumnShares(std::vector<int> shares, std::vector<int> minimums) {
    shares_ = std::move(shares);
    minimums_ = std::move(minimums);
    fitColumns();
}

void TextTable::resize(int x, int y, int w, int h) {
    Fl_Table_Row::resize(x, y, w, h);
    fitColumns();
}

void TextTable::fitColumns() {
    // The width inside the frame and the vertical scroll bar, so that no horizontal one is needed.
    const int width = w() - Fl::box_dw(box()) - Fl::scrollbar_size() - 1;
    if (width <= 0) return;
    int used = 0;
    // The last heading's column takes what the others leave, rounding included: 605 pixels with
    // shares 33, 33 and 34 give 199, 199 and 207. A minimum can push the sum past the table's
    // width.
    for (std::size_t column = 0; column < shares_.size() && column < headings_.size(); ++column) {
        const bool last = column + 1 == headings_.size();
        const int minimum = column < minimums_.size() ? minimums_[column] : 30;
        const int columnWidth = std::max(last ? width - used : width * shares_[column] / 100, minimum);
        col_width(static_cast<int>(column), columnWidth);
        used += columnWidth;
    }
}

std::vector<int> TextTable::selectedRows() {
    std::vector<int> selection;
    for (int row = 0; row < rows(); ++row)
        if (row_selected(row) == 1) selection.push_back(row);
    return selection;
}

std::string TextTable::rowsText(const std::vector<int>& chosen) const {
    std::string text;
    for (int row : chosen) {
        const std::vector<std::string>& cells = rows_[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column > 0) text += '\t';
            text += cells[column];
        }
        text += '\n';
    }
    return text;
}

int TextTable::handle(int event) {
    if (event == FL_KEYBOARD && Fl::event_key() == 'c' && (Fl::event_state() & FL_COMMAND) != 0) {
        const std::vector<int> chosen = selectedRows();
        if (chosen.empty()) return 1;
        const std::string text = rowsText(chosen);
        // The final 1 picks the clipboard rather than the selection buffer.
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
        if (onCopied) onCopied(chosen.size());
        return 1;
    }
    if (event == FL_KEYBOARD && rows() > 0) {
        const int key = Fl::event_key();
        const int page = std::max(1, tih / rowHeight - 1);
        int step = 0;
        if (key == FL_Up) step = -1;
        if (key == FL_Down) step = 1;
        if (key == FL_Page_Up) step = -page;
        if (key == FL_Page_Down) step = page;
        if (key == FL_Home) step = -rows();
        if (key == FL_End) step = rows();
        if (step != 0) {
            const std::vector<int> chosen = selectedRows();
            // A move starts from the edge of the selection it heads for: with rows 3 to 5
            // selected, Down goes to 6 and Up to 2. With none selected, Down starts at -1 and
            // reaches row 0, Up starts at rows() and reaches the last row. Home and End step by
            // the whole count and rely on the clamp.
            const int from = chosen.empty() ? (step > 0 ? -1 : rows()) : (step > 0 ? chosen.back() : chosen.front());
            selectOnly(std::clamp(from + step, 0, rows() - 1));
            return 1;
        }
    }
    return Fl_Table_Row::handle(event);
}

void TextTable::selectOnly(int row) {
    select_all_rows(0);
    select_row(row, 1);
    // botrow may be cut off at the lower edge, so the last rows in view scroll too. The row lands
    // near the middle: with rows 10 to 20 in view, row 19 makes 14 the top one.
    if (row < toprow || row >= botrow - 1) row_position(std::max(0, row - (botrow - toprow) / 2));
    if (onSelect) onSelect(row);
}

void TextTable::draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) {
    switch (context) {
    case CONTEXT_COL_HEADER:
        fl_push_clip(x, y, w, h);
        fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
        fl_color(FL_FOREGROUND_COLOR);
        fl_font(FL_HELVETICA_BOLD, labelsize());
        fl_draw(headings_[static_cast<std::size_t>(column)].c_str(), x + cellPadding, y, w - 2 * cellPadding, h,
                FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_pop_clip();
        return;
    case CONTEXT_CELL: {
        fl_push_clip(x, y, w, h);
        const bool chosen = row_selected(row) == 1;
        fl_color(chosen ? selection_color() : FL_BACKGROUND2_COLOR);
        fl_rectf(x, y, w, h);
        fl_color(chosen ? fl_contrast(FL_FOREGROUND_COLOR, selection_color()) : FL_FOREGROUND_COLOR);
        fl_font(FL_HELVETICA, labelsize());
        const std::vector<std::string>& cells = rows_[static_cast<std::size_t>(row)];
        // A row with fewer texts than headings draws blank cells. The conditional yields a
        // temporary, which the const reference keeps alive until the drawing is done.
        const std::string& text =
            static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
        // The final 0 turns FLTK's symbols off, so an '@' in a text is drawn as it stands.
        fl_draw(text.c_str(), x + cellPadding, y, w - 2 * cellPadding, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_color(FL_LIGHT2);
        fl_line(x, y + h - 1, x + w - 1, y + h - 1);
        fl_pop_clip();
        return;
    }
    default: return;
    }
}

void TextTable::selected(Fl_Widget* widget, void*) {
    auto* table = static_cast<TextTable*>(widget);
    // Clicks on a heading come here as well, and they choose no row.
    if (table->onSelect && table->callback_context() == CONTEXT_CELL) table->onSelect(table->callback_row());
}
