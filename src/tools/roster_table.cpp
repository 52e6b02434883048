/*
 * Shows rows of strings in an FLTK table that itself knows just the counts and sizes; the texts
 * stay in rows_ and are fetched when a cell is drawn. setRows and resize both end in
 * fitRowHeights, because a wrapped row's height depends on its text and on the width of its
 * column. Measuring and drawing use the same font and side margins and must be changed together.
 */
#include "tools/roster_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int rowHeight = 22, fontSize = 14;

}  // namespace

RosterTextTable::RosterTextTable(int x, int y, int w, int h, std::vector<std::string> headings)
    : Fl_Table_Row(x, y, w, h), headings_(std::move(headings)) {
    cols(static_cast<int>(headings_.size()));
    col_header(1);
    col_header_height(24);
    col_resize(1);
    row_height_all(rowHeight);
    type(SELECT_SINGLE);
    rows(0);
    // A table is a group and stays open after its construction; without end(), widgets made later
    // would become its children.
    end();
}

void RosterTextTable::setRows(std::vector<std::vector<std::string>> rows) {
    rows_ = std::move(rows);
    // The selection is dropped first, or a row number picked in the old list would highlight an
    // unrelated row of the new one.
    select_all_rows(0);
    this->rows(static_cast<int>(rows_.size()));
    fitRowHeights();
    redraw();
}

void RosterTextTable::setColumnShares(const std::vector<double>& shares) {
    shares_ = shares;
    // Resizing to the present size changes nothing but the columns, which resize works out from
    // the shares.
    resize(x(), y(), w(), h());
}

void RosterTextTable::resize(int x, int y, int w, int h) {
    Fl_Table_Row::resize(x, y, w, h);
    if (shares_.empty()) return;
    // The width inside the frame and the scrollbar, shared out as asked.
    const int inner = w - Fl::box_dw(box()) - Fl::scrollbar_size();
    // No column narrower than its heading; the table scrolls sideways when they do not fit.
    fl_font(FL_HELVETICA, fontSize);
    // With 400 pixels inside and shares of a quarter for the first two of three columns, they get
    // 100 each and the last 200. If the first heading needs 130, the last gets 170.
    int used = 0;
    for (int c = 0; c < cols(); ++c) {
        const bool last = c + 1 == cols();
        const int share = static_cast<int>(inner * (c < static_cast<int>(shares_.size()) ? shares_[c] : 0.1));
        const int heading = static_cast<int>(fl_width(headings_[static_cast<std::size_t>(c)].c_str())) + 12;
        const int width = std::max(heading, last ? inner - used : share);
        col_width(c, width);
        used += width;
    }
    fitRowHeights();
}

void RosterTextTable::fitRowHeights() {
    if (wrapColumn_ < 0 || wrapColumn_ >= cols()) {
        row_height_all(rowHeight);
        return;
    }
    fl_font(FL_HELVETICA, fontSize);
    // Takes off the 4 pixels that draw_cell leaves on either side of the text.
    const int width = col_width(wrapColumn_) - 8;
    for (int r = 0; r < rows(); ++r) {
        // fl_measure takes the wrapping width in textW and overwrites it with the width found, so
        // it is set anew for each row.
        int textW = width, textH = 0;
        const std::vector<std::string>& cells = rows_[static_cast<std::size_t>(r)];
        if (static_cast<std::size_t>(wrapColumn_) < cells.size())
            fl_measure(cells[static_cast<std::size_t>(wrapColumn_)].c_str(), textW, textH, 0);
        row_height(r, std::max(rowHeight, textH + 6));
    }
}

void RosterTextTable::draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) {
    switch (context) {
    case CONTEXT_STARTPAGE:
        fl_font(FL_HELVETICA, fontSize);
        return;
    case CONTEXT_COL_HEADER:
        fl_push_clip(x, y, w, h);
        fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
        fl_color(FL_FOREGROUND_COLOR);
        if (col >= 0 && col < static_cast<int>(headings_.size()))
            fl_draw(headings_[col].c_str(), x + 4, y, w - 8, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP, nullptr, 0);
        fl_pop_clip();
        return;
    case CONTEXT_CELL: {
        fl_push_clip(x, y, w, h);
        const bool selected = row_selected(row);
        fl_color(selected ? FL_SELECTION_COLOR : FL_BACKGROUND2_COLOR);
        fl_rectf(x, y, w, h);
        fl_color(selected ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR) : FL_FOREGROUND_COLOR);
        // A row with fewer cells than there are columns shows blanks in the rest.
        if (row >= 0 && row < static_cast<int>(rows_.size()) && col < static_cast<int>(rows_[row].size()))
            fl_draw(rows_[row][col].c_str(), x + 4, y, w - 8, h,
                    FL_ALIGN_LEFT | FL_ALIGN_CLIP | (col == wrapColumn_ ? FL_ALIGN_WRAP : 0), nullptr, 0);
        fl_color(FL_LIGHT2);
        fl_line(x, y + h - 1, x + w - 1, y + h - 1);
        fl_pop_clip();
        return;
    }
    default:
        return;
    }
}
