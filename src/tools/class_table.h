// A read-only table of texts for the Class page: a header row, resizable columns, rows selected with
// the mouse or the keys (Up, Down, Page Up, Page Down, Home, End), and Ctrl+C copying the selected
// rows as tab-separated lines. It draws only the cells on screen: no widget a row.
#pragma once

#include <FL/Fl_Table_Row.H>

#include <functional>
#include <string>
#include <vector>

class TextTable : public Fl_Table_Row {
public:
    TextTable(int x, int y, int w, int h, std::vector<std::string> headings);

    // Replaces every row; each row holds one text a column.
    void setRows(std::vector<std::vector<std::string>> texts);
    const std::vector<std::vector<std::string>>& tableRows() const { return rows_; }

    // Gives each column its share (in hundredths) of the table's width, but no less than its minimum
    // in pixels, kept as the table is resized.
    void setColumnShares(std::vector<int> shares, std::vector<int> minimums);

    // Selects row alone, scrolls it into view and tells onSelect.
    void selectOnly(int row);

    // The selected rows, in order.
    std::vector<int> selectedRows();
    // The rows given as tab-separated lines, each ending with a line break.
    std::string rowsText(const std::vector<int>& chosen) const;

    // Called when the selection changes, with the row last clicked or moved to (-1 when none).
    std::function<void(int)> onSelect;
    // Called after Ctrl+C, with the number of rows copied.
    std::function<void(std::size_t)> onCopied;

    int handle(int event) override;
    void resize(int x, int y, int w, int h) override;

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override;

private:
    static void selected(Fl_Widget* widget, void*);

    void fitColumns();

    std::vector<std::string> headings_;
    std::vector<int> shares_, minimums_;
    std::vector<std::vector<std::string>> rows_;
};
