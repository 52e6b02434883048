// A read-only table of texts for the Import roster page: a header row, resizable columns, rows
// selected with the mouse or the arrow keys; only the cells on screen are drawn.
#pragma once

#include <FL/Fl_Table_Row.H>

#include <string>
#include <vector>

class RosterTextTable : public Fl_Table_Row {
public:
    RosterTextTable(int x, int y, int w, int h, std::vector<std::string> headings);

    // Shows rows (each a cell a column); the columns keep their widths.
    void setRows(std::vector<std::vector<std::string>> rows);
    const std::vector<std::vector<std::string>>& shownRows() const { return rows_; }

    // Sets the columns' widths as parts of the table's width (the last takes the rest).
    void setColumnShares(const std::vector<double>& shares);

    // Wraps the texts of column at its width, each row as tall as its text.
    void wrapColumn(int column) { wrapColumn_ = column; }

protected:
    void draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) override;
    void resize(int x, int y, int w, int h) override;

private:
    std::vector<std::string> headings_;
    std::vector<std::vector<std::string>> rows_;
    void fitRowHeights();

    std::vector<double> shares_;
    int wrapColumn_ = -1;
};
