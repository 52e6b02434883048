// A table of texts for the Import photos page: a header row, resizable columns, rows drawn as they
// come on screen (no widget per row), each row with a tint of its own.
#pragma once

#include <FL/Fl_Table_Row.H>

#include <string>
#include <vector>

class OutcomeTable : public Fl_Table_Row {
public:
    // headers name the columns; widths are their first widths, the last column taking what is left.
    OutcomeTable(int x, int y, int w, int h, std::vector<std::string> headers, std::vector<int> widths);

    void clearRows();
    // A row of one text a column; tint (FL_BACKGROUND2_COLOR: none) colours its background.
    void addRow(std::vector<std::string> cells, Fl_Color tint = FL_BACKGROUND2_COLOR);

    const std::vector<std::vector<std::string>>& texts() const { return cells_; }

    void resize(int x, int y, int w, int h) override;

protected:
    void draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) override;

private:
    void fillLastColumn();

    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<Fl_Color> tints_;
};
