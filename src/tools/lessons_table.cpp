/*
 * Draws the modules with their totals and roll calls, and keeps both FLTK's selection and a
 * current row of its own. The selection may hold many rows, while current_ is the one last clicked
 * or moved to, or -1. Cells are worked out from rows_ at each draw, so a changed total needs only
 * a redraw. onCurrentRow is called after keys, clicks and selectOnly, but not after setRows or
 * setUnsaved, whose callers refresh what depends on them.
 */
#include "tools/lessons_table.h"

#include "rollcall/log_format.h"
#include "tools/text_table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

namespace {

// Indexed by column number, like widths, so both lists must keep the order of the column
// constants.
const char* const headers[LessonsTable::columnCount] = {"Module", "Lessons held", "Roll calls held", "By group",
                                                        "Note"};
// Starting widths. The last one holds only until fitNoteColumn first runs.
const int widths[LessonsTable::columnCount] = {120, 112, 122, 200, 280};
constexpr int narrowestNote = 140;

// A total of modulesTotal.txt as the reports read it; "-" when the module has none.
std::string totalAsRead(const ModuleLessons& module) {
    return module.hasTotal ? std::to_string(lessonTotal(module.total)) : "-";
}

}  // namespace

LessonsTable::LessonsTable(int x, int y, int w, int h) : Fl_Table_Row(x, y, w, h) {
    cols(columnCount);
    col_header(1);
    col_resize(1);
    col_header_height(26);
    row_height_all(24);
    for (int column = 0; column < columnCount; ++column) col_width(column, widths[column]);
    type(SELECT_MULTI);
    end();
}

void LessonsTable::resize(int x, int y, int w, int h) {
    Fl_Table_Row::resize(x, y, w, h);
    fitNoteColumn();
}

void LessonsTable::fitNoteColumn() {
    // The Note column takes the width the others leave, so that a wide window shows no empty strip.
    int others = 0;
    for (int column = 0; column < noteColumn; ++column) others += col_width(column);
    const int scrollbar = vscrollbar->visible() ? vscrollbar->w() : 0;
    // The other columns start at 554 pixels: a table 800 wide with a frame of 2 and no scroll bar
    // leaves 242 for the Note. At 650 only 92 would be left, so it stays at 140 and the table
    // scrolls sideways.
    col_width(noteColumn, std::max(narrowestNote, w() - 2 * Fl::box_dx(box()) - others - scrollbar));
}

void LessonsTable::setRows(std::vector<LessonsRow> rows) {
    rows_ = std::move(rows);
    current_ = -1;
    select_all_rows(0);
    Fl_Table_Row::rows(static_cast<int>(rows_.size()));
    row_height_all(24);
    // Comes after the row count and heights, as these decide whether the vertical scroll bar takes
    // some of the width.
    fitNoteColumn();
    redraw();
}

// Marks row with a total to save, or clears the mark when total is empty. A row outside the table
// throws, through at().
void LessonsTable::setUnsaved(int row, std::optional<int> total) {
    LessonsRow& changed = rows_.at(static_cast<std::size_t>(row));
    // Setting what the file already has is no change. The texts are compared, so 12 over "12"
    // clears the mark, while 12 over "012" stays a change.
    if (total && changed.lessons.hasTotal && changed.lessons.total == std::to_string(*total)) total.reset();
    changed.unsaved = total;
    redraw();
}

std::vector<int> LessonsTable::selectedRows() {
    std::vector<int> selected;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        if (row_selected(row) == 1) selected.push_back(row);
    return selected;
}

// Makes row the only selected one and the current one; a row outside the table clears both.
// onCurrentRow is called either way.
void LessonsTable::selectOnly(int row) {
    select_all_rows(0);
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        current_ = -1;
    } else {
        select_row(row, 1);
        current_ = row;
        if (row < toprow || row > botrow) row_position(row);
    }
    if (onCurrentRow) onCurrentRow();
}

std::string LessonsTable::cellText(int row, int column) const {
    const LessonsRow& shown = rows_.at(static_cast<std::size_t>(row));
    const ModuleLessons& module = shown.lessons;
    switch (column) {
    case moduleColumn:
        return module.module;
    case totalColumn:
        // The unsaved total goes before the file's. The page fills its edit field from this text
        // and takes "-" to mean no total.
        return shown.unsaved ? std::to_string(*shown.unsaved) : totalAsRead(module);
    case rollCallsColumn:
        return module.rollCallsByGroup.empty() ? "-" : std::to_string(module.mostRollCalls);
    case groupsColumn: {
        std::string groups;
        // Gives, for instance, "A: 12, B: 11".
        for (const auto& [group, count] : module.rollCallsByGroup)
            groups += (groups.empty() ? "" : ", ") + group + ": " + std::to_string(count);
        return groups.empty() ? "-" : groups;
    }
    case noteColumn:
        // Asked first, so that an unsaved total hides the other notes, which speak of the file's
        // total.
        if (shown.unsaved)
            return "not saved yet; modulesTotal.txt has " + (module.hasTotal ? totalAsRead(module) : std::string("none"));
        if (!module.hasTotal) return "no total in modulesTotal.txt";
        if (module.totalDiffers()) return "not the number of roll calls held";
        return "";
    default:
        return "";
    }
}

void LessonsTable::draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) {
    switch (context) {
    case CONTEXT_STARTPAGE:
        fl_font(FL_HELVETICA, 14);
        return;
    case CONTEXT_COL_HEADER:
        drawHeadingCell(headers[column], x, y, w, h);
        return;
    case CONTEXT_CELL: {
        if (row >= static_cast<int>(rows_.size())) return;
        const LessonsRow& shown = rows_[static_cast<std::size_t>(row)];
        const bool selected = row_selected(row) == 1;
        // A row with an unsaved total stands out in pale yellow, the Note telling what the file still has;
        // a selected one keeps its total's cell yellow.
        const bool unsavedCell = shown.unsaved && (!selected || column == totalColumn);
        const Fl_Color background =
            unsavedCell ? fl_rgb_color(255, 244, 190) : selected ? FL_SELECTION_COLOR : FL_BACKGROUND2_COLOR;
        fl_font(shown.unsaved && column == totalColumn ? FL_HELVETICA_BOLD : FL_HELVETICA, 14);
        const bool number = column == totalColumn || column == rollCallsColumn;
        drawTextCell(cellText(row, column), number ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT, background, true, x, y,
                     w, h);
        return;
    }
    default:
        return;
    }
}

int LessonsTable::handle(int event) {
    if (event == FL_KEYBOARD && !rows_.empty()) {
        const int last = static_cast<int>(rows_.size()) - 1, page = std::max(1, botrow - toprow);
        int row = -2;
        switch (Fl::event_key()) {
        case FL_Enter:
        case FL_KP_Enter:
            // Enter is used up here even without a current row, so it does not reach FLTK's own
            // handling.
            if (current_ >= 0 && onEnter) onEnter();
            return 1;
        case FL_Up: row = current_ - 1; break;
        case FL_Down: row = current_ + 1; break;
        case FL_Page_Up: row = current_ - page; break;
        case FL_Page_Down: row = current_ + page; break;
        case FL_Home: row = 0; break;
        case FL_End: row = last; break;
        default: break;
        }
        if (row != -2) {
            // The clamp holds moves past either end at the first or last row: from row 3 with a
            // page of 10, Page Up goes to row 0.
            selectOnly(std::clamp(row, 0, last));
            return 1;
        }
    }
    int pushedRow = -1;
    if (event == FL_PUSH) {
        int row = -1, column = -1;
        ResizeFlag resizing = RESIZE_NONE;
        // The row under the mouse is looked up before FLTK handles the click, which may scroll or
        // resize the table. Headings and column borders give no row.
        if (cursor2rowcol(row, column, resizing) == CONTEXT_CELL) pushedRow = row;
    }
    const int handled = Fl_Table_Row::handle(event);
    if (event == FL_PUSH && Fl::focus() != this) take_focus();
    if (pushedRow >= 0) {
        // Set after FLTK has changed the selection, so that onCurrentRow finds the new one. A
        // click that deselects a row still makes it current.
        current_ = pushedRow;
        if (onCurrentRow) onCurrentRow();
    }
    return handled;
}
