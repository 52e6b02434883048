/*
 * Draws text cells and headings, and keeps a table of strings with a tint for each row. The stored
 * rows, their tints and FLTK's row count have to change together, because drawing and measuring
 * index them by the same row number. A change of rows or size refits the column widths first and
 * the row heights after them, since wrapped text depends on its column's width. Keyboard moves and
 * mouse clicks both report the row through onSelect, and the copy shortcut puts the selected rows
 * on the clipboard as tab-separated lines.
 */
#include "tools/text_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

namespace {

constexpr int cellPadding = 4, fontSize = 14;

}  // namespace

void drawHeadingCell(const std::string& heading, int x, int y, int w, int h, int size, int room, Fl_Font font) {
    fl_push_clip(x, y, w, h);
    fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
    fl_color(FL_FOREGROUND_COLOR);
    fl_font(font, size);
    // The room is kept free at the right end of the heading. The last argument turns off FLTK's
    // symbols, so an "@" is drawn as typed.
    fl_draw(heading.c_str(), x + cellPadding, y, w - 2 * cellPadding - room, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr,
            0);
    // Back to the plain font, because cells drawn afterwards use the current one.
    fl_font(FL_HELVETICA, size);
    fl_pop_clip();
}

int headingWidth(const std::string& heading, int size, Fl_Font font) {
    fl_font(font, size);
    // Two paddings are what drawHeadingCell takes off; the third is spare and covers the fraction
    // cut by the cast. A text of 61.7 gets 61 + 12 = 73, leaving 65 to draw in.
    const int width = static_cast<int>(fl_width(heading.c_str())) + 3 * cellPadding;
    fl_font(FL_HELVETICA, size);
    return width;
}

void drawTextCell(const std::string& text, Fl_Align align, Fl_Color background, bool contrasting, int x, int y, int w,
                  int h, Fl_Color lineColor, bool boxed) {
    fl_push_clip(x, y, w, h);
    fl_color(background);
    fl_rectf(x, y, w, h);
    fl_color(contrasting ? fl_contrast(FL_FOREGROUND_COLOR, background) : FL_FOREGROUND_COLOR);
    fl_draw(text.c_str(), x + cellPadding, y, w - 2 * cellPadding, h, align | FL_ALIGN_CLIP, nullptr, 0);
    fl_color(lineColor);
    if (boxed)
        fl_rect(x, y, w, h);
    else
        fl_line(x, y + h - 1, x + w - 1, y + h - 1);
    fl_pop_clip();
}

TextTable::TextTable(int x, int y, int w, int h, std::vector<std::string> headings, int rowHeight, int headerHeight)
    : Fl_Table_Row(x, y, w, h), headings_(std::move(headings)), rowHeight_(rowHeight) {
    cols(static_cast<int>(headings_.size()));
    col_header(1);
    col_header_height(headerHeight);
    col_resize(1);
    col_resize_min(30);
    row_height_all(rowHeight_);
    type(SELECT_MULTI);
    selection_color(FL_SELECTION_COLOR);
    callback(selected);
    when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
    end();
}

void TextTable::setRows(std::vector<std::vector<std::string>> texts) {
    rows_ = std::move(texts);
    tints_.assign(rows_.size(), FL_BACKGROUND2_COLOR);
    select_all_rows(0);
    rows(0);  // drops the old rows' selection and row heights before the new count
    rows(static_cast<int>(rows_.size()));
    fitColumns();  // the vertical scroll bar may have come or gone
    redraw();
}

void TextTable::addRow(std::vector<std::string> cells, Fl_Color tint) {
    // Short rows are padded with empty cells and long ones cut to the headings. setRows stores its
    // rows as given, so code reading cells still checks their count.
    cells.resize(headings_.size());
    rows_.push_back(std::move(cells));
    tints_.push_back(tint);
    rows(static_cast<int>(rows_.size()));
    fitColumns();
    redraw();
}

void TextTable::setTints(std::vector<Fl_Color> tints) {
    // Rows without a tint get the default background, and surplus tints are dropped, keeping one
    // per row.
    tints.resize(rows_.size(), FL_BACKGROUND2_COLOR);
    tints_ = std::move(tints);
    redraw();
}

void TextTable::setColumnWidths(std::vector<ColumnWidth> widths) {
    widths_ = std::move(widths);
    fitColumns();
}

void TextTable::wrapColumn(int column) {
    wrapColumn_ = column;
    fitRowHeights();
}

void TextTable::resize(int x, int y, int w, int h) {
    // The base class goes first, so that fitColumns sees the new width.
    Fl_Table_Row::resize(x, y, w, h);
    fitColumns();
}

void TextTable::fitColumns() {
    if (!widths_.empty()) {
        // The width inside the frame and the vertical scroll bar, so that no horizontal one is needed.
        const int width = w() - Fl::box_dw(box()) - Fl::scrollbar_size() - 1;
        if (width <= 0) return;
        int used = 0;
        for (std::size_t column = 0; column < headings_.size(); ++column) {
            const bool last = column + 1 == headings_.size();
            const ColumnWidth asked = column < widths_.size() ? widths_[column] : ColumnWidth{0, 30};
            const int minimum = asked.minimum == ColumnWidth::fitHeading
                                    ? headingWidth(headings_[column], fontSize, headingFont_)
                                    : asked.minimum;
            // Shares are percentages rounded down, and the last column takes the rest: a width of
            // 401 with shares 30 and 30 gives 120, 120 and 161. A larger minimum wins, even when
            // the sum then exceeds the width.
            const int columnWidth = std::max(last ? width - used : width * asked.share / 100, minimum);
            if (col_width(static_cast<int>(column)) != columnWidth) col_width(static_cast<int>(column), columnWidth);
            used += columnWidth;
        }
    }
    fitRowHeights();
}

void TextTable::fitRowHeights() {
    if (wrapColumn_ < 0 || wrapColumn_ >= cols()) {
        row_height_all(rowHeight_);
        return;
    }
    // Font and padding must match those of drawing, or the text would wrap at other places than
    // measured.
    fl_font(FL_HELVETICA, fontSize);
    const int width = col_width(wrapColumn_) - 2 * cellPadding;
    for (int row = 0; row < rows(); ++row) {
        // fl_measure reads textW as the wrapping width and overwrites it, so it is set anew for
        // each row.
        int textW = width, textH = 0;
        const std::vector<std::string>& cells = rows_[static_cast<std::size_t>(row)];
        if (static_cast<std::size_t>(wrapColumn_) < cells.size())
            fl_measure(cells[static_cast<std::size_t>(wrapColumn_)].c_str(), textW, textH, 0);
        row_height(row, std::max(rowHeight_, textH + 6));
    }
}

// Gives the rows in ascending order, which handle relies on to find the first and last selected.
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
        // With nothing selected the shortcut is still consumed, and the clipboard keeps its
        // content.
        if (chosen.empty()) return 1;
        const std::string text = rowsText(chosen);
        // The 1 selects the clipboard instead of the selection buffer.
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
        if (onCopied) onCopied(chosen.size());
        return 1;
    }
    if (event == FL_KEYBOARD && rows() > 0) {
        const int key = Fl::event_key();
        // One row less than fits, so a row stays in view as context: a height of 240 with rows of
        // 24 gives 9. Taller wrapped rows make this an estimate.
        const int page = std::max(1, tih / rowHeight_ - 1);
        int step = 0;
        if (key == FL_Up) step = -1;
        if (key == FL_Down) step = 1;
        if (key == FL_Page_Up) step = -page;
        if (key == FL_Page_Down) step = page;
        if (key == FL_Home) step = -rows();
        if (key == FL_End) step = rows();
        if (step != 0) {
            const std::vector<int> chosen = selectedRows();
            // Moves start from the selection's edge in the direction of travel: with rows 3 to 5
            // selected, Down goes to 6 and Up to 2. Without a selection, Down starts before the
            // first row and Up after the last.
            const int from = chosen.empty() ? (step > 0 ? -1 : rows()) : (step > 0 ? chosen.back() : chosen.front());
            // Home and End overshoot on purpose and are clamped here; the range is valid because
            // rows() is above 0.
            selectOnly(std::clamp(from + step, 0, rows() - 1));
            return 1;
        }
    }
    return Fl_Table_Row::handle(event);
}

void TextTable::selectOnly(int row) {
    select_all_rows(0);
    select_row(row, 1);
    // The last visible row may be cut off, so it counts as hidden. With rows 10 to 20 in view, row
    // 25 scrolls to top row 20, near the middle.
    if (row < toprow || row >= botrow - 1) row_position(std::max(0, row - (botrow - toprow) / 2));
    if (onSelect) onSelect(row);
}

void TextTable::draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) {
    switch (context) {
    case CONTEXT_STARTPAGE: fl_font(FL_HELVETICA, fontSize); return;
    case CONTEXT_COL_HEADER:
        drawHeadingCell(headings_[static_cast<std::size_t>(column)], x, y, w, h, fontSize, 0, headingFont_);
        return;
    case CONTEXT_CELL: {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
        const std::size_t at = static_cast<std::size_t>(row);
        const bool chosen = row_selected(row) == 1;
        const std::vector<std::string>& cells = rows_[at];
        // A missing cell reads as empty; the reference keeps the temporary string alive until the
        // end of this case.
        const std::string& text =
            static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
        const Fl_Align align = FL_ALIGN_LEFT | (column == wrapColumn_ ? FL_ALIGN_WRAP : 0);
        drawTextCell(text, align, chosen ? selection_color() : tints_[at], chosen, x, y, w, h);
        return;
    }
    default: return;
    }
}

void TextTable::selected(Fl_Widget* widget, void*) {
    auto* table = static_cast<TextTable*>(widget);
    // Headings and column resizing trigger the table's callback too, so only cell events are
    // reported.
    if (table->onSelect && table->callback_context() == CONTEXT_CELL) table->onSelect(table->callback_row());
}
