// The table of the "Lessons held" page: each module's lesson total beside the roll calls held by each
// group, with the totals the lecturer changed and has not saved yet.
#pragma once

#include "reports/lesson_totals.h"

#include <FL/Fl_Table_Row.H>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A module as read from the class folder, and the total the lecturer gave it that is not saved yet.
struct LessonsRow {
    ModuleLessons lessons;
    std::optional<int> unsaved;
};

class LessonsTable : public Fl_Table_Row {
public:
    enum Column { moduleColumn, totalColumn, rollCallsColumn, groupsColumn, noteColumn, columnCount };

    LessonsTable(int x, int y, int w, int h);
    void resize(int x, int y, int w, int h) override;

    void setRows(std::vector<LessonsRow> rows);
    const std::vector<LessonsRow>& lessonRows() const { return rows_; }
    // Gives row (an index of lessonRows()) the unsaved total, or none when total is what the file has.
    void setUnsaved(int row, std::optional<int> total);

    // The row the lecturer last clicked or moved to with the keys; -1 when there is none.
    int currentRow() const { return current_; }
    // The rows selected, in table order.
    std::vector<int> selectedRows();
    // Selects row alone and makes it the current one.
    void selectOnly(int row);

    // Where a cell is on screen, for driving the table from a test; 0 when it is shown.
    using Fl_Table_Row::find_cell;

    // The text a cell shows.
    std::string cellText(int row, int column) const;

    // Called when the current row changed (a click, the arrow keys), and when Enter is pressed on it.
    std::function<void()> onCurrentRow, onEnter;

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override;
    int handle(int event) override;

private:
    void fitNoteColumn();

    std::vector<LessonsRow> rows_;
    int current_ = -1;
};
