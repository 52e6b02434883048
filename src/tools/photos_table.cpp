/*
 * Draws a table from stored strings rather than from a widget for each cell. addRow and clearRows
 * change cells_ and tints_ together, so the two stay the same length, and then give FLTK the new
 * row count; draw_cell reads both whenever a cell is painted. A change of size or of the number of
 * rows is followed by fillLastColumn, since either can alter the room left.
 */
#include "tools/photos_table.h"

#include <FL/fl_draw.H>

#include <utility>

namespace {

constexpr int rowHeight = 24, headerHeight = 26, padding = 4, lastColumnMin = 80;

}  // namespace

OutcomeTable::OutcomeTable(int x, int y, int w, int h, std::vector<std::string> headers, std::vector<int> widths)
    : Fl_Table_Row(x, y, w, h), headers_(std::move(headers)) {
    cols(static_cast<int>(headers_.size()));
    col_header(1);
    col_header_height(headerHeight);
    col_resize(1);
    row_height_all(rowHeight);
    type(SELECT_MULTI);
    for (int c = 0; c < cols() && c < static_cast<int>(widths.size()); ++c) col_width(c, widths[c]);
    fillLastColumn();
    // The table is an FLTK group; left open, it would take the widgets created next as its
    // children.
    end();
}

void OutcomeTable::clearRows() {
    cells_.clear();
    tints_.clear();
    rows(0);
    fillLastColumn();
    redraw();
}

void OutcomeTable::addRow(std::vector<std::string> cells, Fl_Color tint) {
    // Pads a short row with empty texts and cuts a long one, so that draw_cell can index every
    // column.
    cells.resize(headers_.size());
    cells_.push_back(std::move(cells));
    tints_.push_back(tint);
    rows(static_cast<int>(cells_.size()));
    fillLastColumn();  // the vertical scrollbar may have come and taken room
    redraw();
}

void OutcomeTable::resize(int x, int y, int w, int h) {
    Fl_Table_Row::resize(x, y, w, h);
    fillLastColumn();
}

// The last column reaches the table's right edge, so that its texts (the reasons) have the room there is.
void OutcomeTable::fillLastColumn() {
    const int last = cols() - 1;
    if (last < 0) return;
    int used = 0;
    for (int c = 0; c < last; ++c) used += col_width(c);
    // With 600 inside and 288 used, the last column gets 312; with 300 inside, 12 would be left,
    // so it gets 80 and the table scrolls sideways.
    const int room = tiw - used, width = room > lastColumnMin ? room : lastColumnMin;
    if (col_width(last) != width) col_width(last, width);
}

void OutcomeTable::draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) {
    switch (context) {
    case CONTEXT_STARTPAGE:
        fl_font(FL_HELVETICA, 14);
        return;
    case CONTEXT_COL_HEADER:
        fl_push_clip(x, y, w, h);
        fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
        fl_color(FL_FOREGROUND_COLOR);
        fl_font(FL_HELVETICA_BOLD, 14);
        fl_draw(headers_[static_cast<std::size_t>(col)].c_str(), x + padding, y, w - 2 * padding, h,
                FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_font(FL_HELVETICA, 14);
        fl_pop_clip();
        return;
    case CONTEXT_CELL: {
        if (row < 0 || row >= static_cast<int>(cells_.size())) return;
        fl_push_clip(x, y, w, h);
        const bool selected = row_selected(row) != 0;
        // The selection colour hides the row's tint, and the text colour below is chosen to
        // contrast with it.
        fl_color(selected ? selection_color() : tints_[static_cast<std::size_t>(row)]);
        fl_rectf(x, y, w, h);
        fl_color(selected ? fl_contrast(FL_FOREGROUND_COLOR, selection_color()) : FL_FOREGROUND_COLOR);
        fl_draw(cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].c_str(), x + padding, y,
                w - 2 * padding, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_color(FL_LIGHT2);
        fl_line(x, y + h - 1, x + w - 1, y + h - 1);
        fl_pop_clip();
        return;
    }
    default:
        return;
    }
}
