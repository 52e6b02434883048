// The table of texts shared by Attendance Tools' pages: its column widths, its keys, its copy and its
// row tints, on a window of the test's own.
#include "tools/text_table.h"

#include "gui_driver.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/fl_draw.H>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pastes the clipboard into a throwaway input and returns its text. The 1 picks the clipboard
// rather than the mouse selection, and the event loop has to run before reading because the paste
// may arrive as a later event. A multi-line input keeps the line ends between and after the copied
// rows, which the comparisons count on.
std::string clipboardText() {
    Fl_Multiline_Input input(0, 0, 10, 10);
    Fl::paste(input, 1);
    gui::settle();
    return input.value();
}

// A shown window holding one table that fills it but for a margin.
struct Shown {
    std::unique_ptr<Fl_Double_Window> window;
    // Owned by the window, as its child; valid only as long as the window is.
    TextTable* table;

    Shown(int w, int h, std::vector<std::string> headings) {
        // A new window becomes the current group, so the table made next is added to it. end()
        // closes the group, which keeps widgets made later, such as clipboardText()'s input, out
        // of this window.
        window = std::make_unique<Fl_Double_Window>(w + 20, h + 20);
        table = new TextTable(10, 10, w, h, std::move(headings));
        window->end();
        window->resizable(table);
        window->show();
        gui::settle();
    }

    // The colour drawn at window coordinates x, y.
    Fl_Color pixel(int x, int y) {
        // The redraw must be on screen before the pixel is read, and make_current() points
        // fl_read_image() at this window. The result is an RGB colour, never a palette index, so
        // compare it only with colours from fl_rgb_color().
        window->redraw();
        gui::settle();
        Fl::flush();
        window->make_current();
        uchar rgb[3] = {0, 0, 0};
        fl_read_image(rgb, x, y, 1, 1);
        return fl_rgb_color(rgb[0], rgb[1], rgb[2]);
    }
};

int totalWidth(TextTable& table) {
    int total = 0;
    for (int column = 0; column < table.cols(); ++column) total += table.col_width(column);
    return total;
}

std::vector<std::vector<std::string>> numberedRows(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < count; ++row) rows.push_back({"a" + std::to_string(row), "b" + std::to_string(row)});
    return rows;
}

}  // namespace

TEST(TextTableColumns, SharesMinimumsHeadingsAndTheLastColumnFilling) {
    // atLeast and atMost bound the width of the one column looked at; equal bounds ask for an
    // exact width.
    struct Case {
        const char* what;
        int tableWidth;
        std::vector<std::string> headings;
        std::vector<ColumnWidth> widths;
        int column, atLeast, atMost;
    };
    // At a width of 600 a share of 50 gives at most 300, less whatever the frame takes. A share of
    // 5 is at most 30, so the minimum of 150 wins. In the last case 150 + 100 exceeds 200, and the
    // last column still gets its 100.
    const Case cases[] = {
        {"a share is hundredths of the width", 600, {"A", "B"}, {{50, 0}, {0, 0}}, 0, 270, 300},
        {"a minimum beats a small share", 600, {"A", "B"}, {{5, 150}, {0, 0}}, 0, 150, 150},
        {"pixels alone, share 0", 600, {"A", "B", "C"}, {{0, 170}, {0, 118}, {0, 80}}, 1, 118, 118},
        {"a column may be kept as wide as its heading",
         600,
         {"A heading longer than its share", "B"},
         {{1, ColumnWidth::fitHeading}, {0, 0}},
         0,
         150,
         600},
        {"else a heading may be cut", 600, {"A heading longer than its share", "B"}, {{1, 10}, {0, 0}}, 0, 10, 10},
        {"the last column keeps its minimum when there is no room", 200, {"A", "B"}, {{0, 150}, {0, 100}}, 1, 100, 100},
    };
    for (const Case& c : cases) {
        Shown shown(c.tableWidth, 200, c.headings);
        shown.table->setColumnWidths(c.widths);
        const int width = shown.table->col_width(c.column);
        EXPECT_GE(width, c.atLeast) << c.what;
        EXPECT_LE(width, c.atMost) << c.what;
    }
}

TEST(TextTableColumns, TheLastColumnReachesTheRightEdgeAsTheTableIsResized) {
    Shown shown(600, 200, {"File", "Outcome", "Why"});
    shown.table->setColumnWidths({{0, 170}, {0, 118}, {0, 80}});
    // Growing, then shrinking. The table follows the window as its resizable child, and even at
    // 450 the first two columns take 288, which leaves the last more than its minimum of 80.
    for (int width : {600, 900, 450}) {
        shown.window->resize(shown.window->x(), shown.window->y(), width + 20, 220);
        gui::settle();
        const int inside = shown.table->w() - Fl::box_dw(shown.table->box());
        EXPECT_LE(totalWidth(*shown.table), inside) << width << ": no horizontal scroll bar is needed";
        // The slack is the room a vertical scroll bar may take, plus a pixel of rounding.
        EXPECT_GE(totalWidth(*shown.table), inside - Fl::scrollbar_size() - 1) << width << ": the last column fills";
        EXPECT_EQ(shown.table->col_width(0), 170) << width;
    }
}

TEST(TextTableKeys, MoveTheSelectionAndCtrlCCopiesTheChosenRows) {
    Shown shown(300, 200, {"A", "B"});
    shown.table->setColumnWidths({{50, 0}, {0, 0}});
    shown.table->setRows(numberedRows(40));
    // -2 is no row index, so the first step passes only if onSelect was called.
    int told = -2;
    std::size_t copied = 0;
    shown.table->onSelect = [&](int row) { told = row; };
    shown.table->onCopied = [&](std::size_t rows) { copied = rows; };
    // Key presses go to the widget with the focus.
    Fl::focus(shown.table);

    struct Step {
        int key;
        int atLeast, atMost;
    };
    // Each step starts from the row the one before it left, so their order matters. Page Down gets
    // a range because the rows in a page depend on the row height.
    const Step steps[] = {
        {FL_Up, 39, 39},                 // nothing chosen: Up starts from the end
        {FL_Home, 0, 0}, {FL_Up, 0, 0},  // no row before the first
        {FL_Down, 1, 1}, {FL_Page_Down, 3, 20}, {FL_End, 39, 39}, {FL_Down, 39, 39},
    };
    for (const Step& step : steps) {
        gui::pressKey(shown.window.get(), step.key);
        const std::vector<int> chosen = shown.table->selectedRows();
        ASSERT_EQ(chosen.size(), 1u) << step.key;
        EXPECT_GE(chosen[0], step.atLeast) << step.key;
        EXPECT_LE(chosen[0], step.atMost) << step.key;
        EXPECT_EQ(told, chosen[0]) << step.key;
    }

    // Row 3 is chosen before row 1, yet the copy must come out in table order.
    shown.table->select_all_rows(0);
    shown.table->select_row(3, 1);
    shown.table->select_row(1, 1);
    gui::pressKey(shown.window.get(), 'c', "c", FL_CTRL);
    EXPECT_EQ(clipboardText(), "a1\tb1\na3\tb3\n");
    EXPECT_EQ(copied, 2u);

    // With nothing chosen the clipboard keeps what it had.
    shown.table->select_all_rows(0);
    // Reset, so that a count left from the first copy can't be taken for a new one.
    copied = 0;
    gui::pressKey(shown.window.get(), 'c', "c", FL_CTRL);
    EXPECT_EQ(clipboardText(), "a1\tb1\na3\tb3\n");
    EXPECT_EQ(copied, 0u);
}

TEST(TextTableTints, ATintedRowShowsItsTintUntilTheRowsAreReplaced) {
    Shown shown(300, 200, {"A", "B"});
    shown.table->setColumnWidths({{50, 0}, {0, 0}});
    const Fl_Color red = fl_rgb_color(255, 220, 220);
    shown.table->addRow({"plain"});
    shown.table->addRow({"tinted"}, red);
    // A spot of the second column, right of any text, in each row.
    const int x = 10 + shown.table->col_width(0) + shown.table->col_width(1) - 10;
    // Table top, an allowance of 2 for the frame, the heading row, then 10 pixels into the first
    // row.
    const int firstRow = 10 + 2 + shown.table->col_header_height() + 10;
    const int secondRow = firstRow + shown.table->row_height(0);
    EXPECT_EQ(shown.pixel(x, secondRow), red);
    EXPECT_NE(shown.pixel(x, firstRow), red);

    // Same number of rows, so the spot measured above still falls in the second row.
    shown.table->setRows({{"x", "y"}, {"z", "w"}});
    EXPECT_NE(shown.pixel(x, secondRow), red) << "new rows start without the old rows' tints";

    // One colour per row, in row order.
    shown.table->setTints({FL_BACKGROUND2_COLOR, red});
    EXPECT_EQ(shown.pixel(x, secondRow), red);
    shown.table->select_row(1, 1);
    EXPECT_NE(shown.pixel(x, secondRow), red) << "a selected row shows the selection, not its tint";
}
