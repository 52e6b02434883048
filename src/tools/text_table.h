// A read-only table of texts for Attendance Tools' pages: a header row, resizable columns, rows drawn
// as they come on screen (no widget a row), each with an optional tint; rows selected with the mouse
// or the keys (Up, Down, Page Up, Page Down, Home, End), and Ctrl+C copying the selected rows as
// tab-separated lines. Also the heading and cell drawing that the pages' own tables share.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Table_Row.H>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Draws a column's heading (in bold unless font says otherwise) on a raised cell; room is left unused
// at the right for a mark.
void drawHeadingCell(const std::string& heading, int x, int y, int w, int h, int fontSize = 14, int room = 0,
                     Fl_Font font = FL_HELVETICA_BOLD);

// The width a column needs for drawHeadingCell to show its heading whole.
int headingWidth(const std::string& heading, int fontSize = 14, Fl_Font font = FL_HELVETICA_BOLD);

// Draws a cell's text in the current font on its background, '@' as it stands, with a line under it
// (around it when boxed); with contrasting (a selected cell) the text takes a colour that shows on the
// background, else the foreground colour.
void drawTextCell(const std::string& text, Fl_Align align, Fl_Color background, bool contrasting, int x, int y, int w,
                  int h, Fl_Color lineColor = FL_LIGHT2, bool boxed = false);

// A column's width: share hundredths of the table's width, but no less than minimum pixels (or than its
// heading's width, with fitHeading); the last column takes what the others leave.
struct ColumnWidth {
    static constexpr int fitHeading = -1;

    int share;
    int minimum;
};

class TextTable : public Fl_Table_Row {
public:
    TextTable(int x, int y, int w, int h, std::vector<std::string> headings, int rowHeight = 24, int headerHeight = 26);

    // Replaces every row, untinted; each row holds one text a column.
    void setRows(std::vector<std::vector<std::string>> texts);
    // Adds a row at the end; tint (FL_BACKGROUND2_COLOR: none) colours its background.
    void addRow(std::vector<std::string> cells, Fl_Color tint = FL_BACKGROUND2_COLOR);
    // Tints the rows shown, one colour a row in order; the rows beyond tints have none.
    void setTints(std::vector<Fl_Color> tints);
    const std::vector<std::vector<std::string>>& tableRows() const { return rows_; }

    void setColumnWidths(std::vector<ColumnWidth> widths);
    // Wraps the texts of column at its width, each row as tall as its text.
    void wrapColumn(int column);
    // The headings' font, bold at first.
    void headingFont(Fl_Font font) { headingFont_ = font; }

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
    void fitRowHeights();

    std::vector<std::string> headings_;
    std::vector<ColumnWidth> widths_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<Fl_Color> tints_;
    int rowHeight_, wrapColumn_ = -1;
    Fl_Font headingFont_ = FL_HELVETICA_BOLD;
};
