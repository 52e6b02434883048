/*
 * Shows the marks of the log in a table and lets the lecturer filter, sort and pick them. load()
 * reads the index and the roster's names in a job and hands them to showView() as a MarksView;
 * applyFilter() then makes further views that share that index and those names and differ only in
 * their rows. The table keeps no marks of its own: it asks the page's cellText() for each cell it
 * draws, so view_ and the table's row count must change together, which showView() sees to. A
 * click on a heading goes through sortBy() to applyFilter(), so sorting and filtering take the
 * same path.
 */
#include "tools/marks_page.h"

#include "classprep/roster_file.h"
#include "rollcall/data_files.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_corrections.h"
#include "tools/label_text.h"
#include "tools/marks_text.h"
#include "tools/text_table.h"
#include "tools/tools_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Flex.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

constexpr double typingPause = 0.4;  // seconds after the last key before a filter field filters

// Both arrays are indexed by MarksColumn, so their entries must stay in the order of that enum.
const char* const columnTitles[marksColumns] = {"Line", "Name", "ID", "Module", "Status", "Roll call", "Group", "Marked"};
const int columnWidths[marksColumns] = {60, 170, 100, 90, 75, 130, 60, 90};

// Roll call, Group and Marked share one order: a click on any of them sorts alike, and only the
// triangle's place differs.
MarkOrder orderOf(MarksColumn column) {
    switch (column) {
    case nameColumn: return MarkOrder::name;
    case idColumn: return MarkOrder::id;
    case moduleColumn: return MarkOrder::module;
    case statusColumn: return MarkOrder::status;
    case rollCallColumn:
    case groupColumn:
    case markedColumn: return MarkOrder::rollCall;
    default: return MarkOrder::line;
    }
}

}  // namespace

// The table of marks: draws the cells on screen only, from the page's view.
class MarksTable : public Fl_Table_Row {
public:
    MarksTable(int x, int y, int w, int h, MarksPage& page) : Fl_Table_Row(x, y, w, h), page_(page) {
        type(SELECT_MULTI);
        cols(marksColumns);
        col_header(1);
        col_header_height(24);
        col_resize(1);
        row_height_all(22);
        for (int column = 0; column < marksColumns; ++column) col_width(column, columnWidths[column]);
        // Comes after the loop because it adds up the widths set there.
        fitNameColumn();
        when(FL_WHEN_RELEASE);
        callback(
            [](Fl_Widget* widget, void* page) {
                auto* table = static_cast<MarksTable*>(widget);
                // The callback also runs for other parts of the table, so only a release on a
                // column heading may sort.
                if (table->callback_context() == CONTEXT_COL_HEADER && Fl::event() == FL_RELEASE)
                    static_cast<MarksPage*>(page)->sortBy(static_cast<MarksColumn>(table->callback_col()));
            },
            &page);
        // Closes the group, so that widgets made later do not become children of the table.
        end();
    }

    // Changes only the triangle in the heading; the rows themselves are put in order by the page's
    // applyFilter().
    void shownOrder(MarksColumn column, bool descending) {
        order_ = column;
        descending_ = descending;
        redraw();
    }

    // The name column takes the width the others leave, so that the table fills the page.
    void fitNameColumn() {
        // The other columns start at 605 pixels together. With an inner width of 900 the name
        // column gets 295; with 700 only 95 would be left, so it keeps its 170 and the table is
        // wider than its view.
        int others = 0;
        for (int column = 0; column < marksColumns; ++column)
            if (column != nameColumn) others += col_width(column);
        const int wanted = std::max(columnWidths[nameColumn], tiw - others);
        if (wanted != col_width(nameColumn)) col_width(nameColumn, wanted);
    }

    // The base class works out tiw for the new size, so it has to run before the name column is
    // fitted.
    void resize(int x, int y, int w, int h) override {
        Fl_Table_Row::resize(x, y, w, h);
        fitNameColumn();
    }

    int handle(int event) override {
        // Delete removes the marks selected, after the confirmation.
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Delete) {
            page_.removeSelected();
            return 1;
        }
        return Fl_Table_Row::handle(event);
    }

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override {
        switch (context) {
        case CONTEXT_COL_HEADER: {
            drawHeadingCell(columnTitles[column], x, y, w, h, 13, 10);
            if (column == order_) {
                fl_push_clip(x, y, w, h);
                // A small triangle: up for the ascending order, down for the descending.
                const int cx = x + w - 10, cy = y + h / 2;
                // Screen y grows downwards, so the tip at cy + 3 points down and the one at cy - 3
                // points up.
                if (descending_) fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 3);
                else fl_polygon(cx - 4, cy + 2, cx + 4, cy + 2, cx, cy - 3);
                fl_pop_clip();
            }
            return;
        }
        case CONTEXT_CELL: {
            // The selection colour wins over the stripes, which are white for even rows and light
            // grey for odd ones.
            const bool selected = row_selected(row) == 1;
            fl_font(FL_HELVETICA, 13);
            drawTextCell(page_.cellText(row, column), FL_ALIGN_LEFT,
                         selected ? FL_SELECTION_COLOR : (row % 2 ? fl_rgb_color(245, 245, 245) : FL_WHITE), selected, x,
                         y, w, h, fl_rgb_color(220, 220, 220));
            return;
        }
        default:
            return;
        }
    }

private:
    MarksPage& page_;
    // Mirrors the page's order_ and descending_, with the same starting values; shownOrder() keeps
    // them in step.
    int order_ = lineColumn;
    bool descending_ = false;
};

MarksPage::MarksPage(int x, int y, int w, int h, ToolsContext& context) : ToolsPage(x, y, w, h, "Marks", context) {
    const int margin = 6, labelHeight = 18, rowHeight = 26;
    // The labels stand above the fields, hence the extra labelHeight. Fl_Flex sets the children's
    // places and sizes, so they are made with zeros; the name field has no fixed width and takes
    // what the others leave.
    auto* filters = new Fl_Flex(x + margin, y + margin + labelHeight, w - 2 * margin, rowHeight, Fl_Flex::ROW);
    filters->gap(8);
    nameFilter_ = new Fl_Input(0, 0, 0, 0, "Name");
    idFilter_ = new Fl_Input(0, 0, 0, 0, "ID");
    moduleFilter_ = new Fl_Choice(0, 0, 0, 0, "Module");
    statusFilter_ = new Fl_Choice(0, 0, 0, 0, "Status");
    dateFilter_ = new Fl_Input(0, 0, 0, 0, "Roll call date");
    clearButton_ = new Fl_Button(0, 0, 0, 0, "Show all");
    filters->fixed(idFilter_, 100);
    filters->fixed(moduleFilter_, 120);
    filters->fixed(statusFilter_, 100);
    filters->fixed(dateFilter_, 110);
    filters->fixed(clearButton_, 80);
    // Must come before the table is made, or the table would become a child of this row.
    filters->end();
    nameFilter_->tooltip("Part of the student's name");
    idFilter_->tooltip("Part of the student's ID");
    dateFilter_->tooltip("The day the roll call started, YYYY-MM-DD (or its start: YYYY-MM for a month)");
    // A field's text filters a moment after the typing stops, or at once with Enter (never when the
    // field loses the keyboard, which also happens while the window closes).
    auto filtered = [](Fl_Widget*, void* page) {
        // Dropping the pending timer makes each key restart the pause: keys at 0, 0.2 and 0.3
        // seconds lead to one filter run at 0.7. The timer is found again by the same function and
        // page pointer.
        Fl::remove_timeout(filterTyped, page);
        if (Fl::callback_reason() == FL_REASON_CHANGED) Fl::add_timeout(typingPause, filterTyped, page);
        else static_cast<MarksPage*>(page)->applyFilter();
    };
    for (Fl_Widget* widget : std::initializer_list<Fl_Widget*>{nameFilter_, idFilter_, moduleFilter_, statusFilter_,
                                                                dateFilter_}) {
        widget->align(FL_ALIGN_TOP_LEFT);
        widget->callback(filtered, this);
    }
    // Each edit calls back and starts the pause, and Enter calls back even when the text has not
    // changed.
    for (Fl_Input* input : {nameFilter_, idFilter_, dateFilter_}) input->when(FL_WHEN_ENTER_KEY_ALWAYS | FL_WHEN_CHANGED);
    // Must stay item 0: applyFilter() reads 0 as no filter and item n as the status digit n, so
    // item 2 means '2'.
    statusFilter_->add("Any status");
    for (const char* name : statusNames) statusFilter_->add(name);
    statusFilter_->value(0);
    moduleFilter_->add("All modules");
    moduleFilter_->value(0);
    clearButton_->callback(
        [](Fl_Widget*, void* self) {
            auto* page = static_cast<MarksPage*>(self);
            // Setting values from code runs no callbacks, so the one applyFilter() below does the
            // work for all five fields.
            for (Fl_Input* input : {page->nameFilter_, page->idFilter_, page->dateFilter_}) input->value("");
            page->moduleFilter_->value(0);
            page->statusFilter_->value(0);
            page->applyFilter();
        },
        this);

    // The table gets what the two rows leave. For h = 600 it starts at y + 56, the actions start
    // at y + 568, and the table is 568 - 6 - 56 = 506 high.
    const int tableY = y + margin + labelHeight + rowHeight + margin;
    const int actionsY = y + h - margin - rowHeight;
    table_ = new MarksTable(x + margin, tableY, w - 2 * margin, actionsY - margin - tableY, *this);

    auto* actions = new Fl_Flex(x + margin, actionsY, w - 2 * margin, rowHeight, Fl_Flex::ROW);
    actions->gap(6);
    newStatus_ = new Fl_Choice(0, 0, 0, 0);
    for (const char* name : statusNames) newStatus_->add(name);
    newStatus_->value(0);
    newStatus_->tooltip("The status the marks selected are changed to");
    changeButton_ = new Fl_Button(0, 0, 0, 0, "Change selected");
    shownBox_ = new Fl_Box(0, 0, 0, 0);
    shownBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER | FL_ALIGN_CLIP);
    removeButton_ = new Fl_Button(0, 0, 0, 0, "Remove selected\xE2\x80\xA6");
    removeRollCallButton_ = new Fl_Button(0, 0, 0, 0, "Remove its roll call\xE2\x80\xA6");
    actions->fixed(newStatus_, 100);
    actions->fixed(changeButton_, 130);
    actions->fixed(removeButton_, 140);
    actions->fixed(removeRollCallButton_, 160);
    actions->end();
    changeButton_->callback([](Fl_Widget*, void* page) { static_cast<MarksPage*>(page)->changeSelected(); }, this);
    removeButton_->callback([](Fl_Widget*, void* page) { static_cast<MarksPage*>(page)->removeSelected(); }, this);
    removeRollCallButton_->callback(
        [](Fl_Widget*, void* page) { static_cast<MarksPage*>(page)->removeRollCallOfSelected(); }, this);
    removeRollCallButton_->tooltip("Removes every mark of the roll call that made the first mark selected");
    // The table takes up changes of the page's size, so the rows above and below keep their
    // height.
    resizable(table_);
}

// A pending timer holds a bare pointer to this page and would otherwise fire after the page is
// gone.
MarksPage::~MarksPage() {
    Fl::remove_timeout(filterTyped, this);
}

void MarksPage::filterTyped(void* page) {
    static_cast<MarksPage*>(page)->applyFilter();
}

// Defined here because the header only declares MarksTable, and turning it into its base class
// needs the full definition.
Fl_Table_Row* MarksPage::table() const {
    return table_;
}

// Gives an empty text before the first load and for a row outside the view; the negative test has
// to precede the cast to an unsigned type. A missing name or roll call shows as "-".
std::string MarksPage::cellText(int row, int column) const {
    if (!view_.index || row < 0 || static_cast<std::size_t>(row) >= view_.rows.size()) return {};
    const MarkIndex& index = *view_.index;
    const IndexedMark& mark = index.marks[view_.rows[static_cast<std::size_t>(row)]];
    const IndexedRollCall* rollCall = index.rollCallOf(mark);
    switch (column) {
    case lineColumn: return std::to_string(mark.line);
    case nameColumn: {
        const std::string& name = (*view_.names)[mark.id];
        return name.empty() ? "-" : name;
    }
    case idColumn: return std::string(index.idOf(mark));
    case moduleColumn: return std::string(index.moduleOf(mark));
    case statusColumn: {
        const char status = mark.status();
        return statusName(std::string_view(&status, 1));
    }
    case rollCallColumn: return rollCall ? shownStart(rollCall->started) : "-";
    case groupColumn: return rollCall ? rollCall->group : "-";
    case markedColumn: return rollCall ? shownMarked(index.markedOf(mark), rollCall->started) : "-";
    default: return {};
    }
}

// The job writes only to Loaded, and the page's own members change in the callback, once the read
// has succeeded. After a failure or a cancel the previous view stays in the table.
void MarksPage::load() {
    struct Loaded {
        MarksView view;
        std::size_t withoutJournal = 0;
    };
    auto loaded = std::make_shared<Loaded>();
    context().work().start(
        "Reading the marks",
        [loaded](WorkProgress& progress) {
            auto index = std::make_shared<MarkIndex>();
            if (Status read = readMarkIndex("", *index, &progress); !read.ok()) return read;
            // One name for each entry of index->ids, so the roster is searched once per ID and not
            // once per mark. IDs that are not on it keep an empty name.
            auto names = std::make_shared<std::vector<std::string>>(index->ids.size());
            const RosterNames roster = rosterNames("");
            for (std::size_t id = 0; id < names->size(); ++id)
                if (auto found = roster.find(index->ids[id]); found != roster.end()) (*names)[id] = found->second;
            for (const IndexedMark& mark : index->marks) loaded->withoutJournal += mark.journal == noJournalLine;
            loaded->view.rows.resize(index->marks.size());
            // The unfiltered view: row n is simply mark n of the index.
            for (std::uint32_t at = 0; at < loaded->view.rows.size(); ++at) loaded->view.rows[at] = at;
            loaded->view.index = std::move(index);
            loaded->view.names = std::move(names);
            return Status();
        },
        [this, loaded](const Status& status) {
            if (!status.ok()) {
                markStale();  // read again when next shown
                if (status.code() == os::cancelled) {
                    context().say("Reading the marks was cancelled; they are read again when you come back to this page.");
                } else {
                    toolsAlert("The marks could not be read: " + status.message() + ".");
                    context().say("The marks could not be read.");
                }
                return;
            }
            const MarkIndex& index = *loaded->view.index;
            // The module filter lists the log's modules; the one chosen stays chosen when it is still there.
            const std::string chosen = moduleFilter_->value() > 0 ? moduleLabels_[moduleFilter_->value() - 1] : "";
            // Entry n of moduleLabels_ belongs to menu item n + 1, so the list is sorted before
            // the items are added. The old choice is read from the old list, which is why that
            // comes first.
            moduleLabels_.assign(index.modules.begin(), index.modules.end());
            std::sort(moduleLabels_.begin(), moduleLabels_.end());
            moduleFilter_->clear();
            moduleFilter_->add("All modules");
            for (const std::string& module : moduleLabels_) {
                // add() gives characters such as '/' a meaning of their own, while replace() takes
                // the label as one item, so the real text is put in afterwards.
                const int item = moduleFilter_->add("x");
                moduleFilter_->replace(item, menuLabel(module).c_str());
            }
            auto kept = std::find(moduleLabels_.begin(), moduleLabels_.end(), chosen);
            // A module found at place 2 becomes item 3; one that has left the log falls back to
            // "All modules".
            moduleFilter_->value(kept == moduleLabels_.end() || chosen.empty() ? 0 : 1 + static_cast<int>(kept - moduleLabels_.begin()));
            const std::size_t withoutJournal = loaded->withoutJournal;
            std::string said = marksText(index.marks.size()) + " in " + attendanceLogFile;
            if (withoutJournal > 0) said += "; " + withThousands(withoutJournal) + " without a journal line (Roll call \"-\")";
            if (index.notMarks > 0)
                said += "; " + withThousands(index.notMarks) + (index.notMarks == 1 ? " line is" : " lines are") +
                        " no mark (the Class page lists them)";
            if (index.journalWithoutMark > 0)
                said += "; " + withThousands(index.journalWithoutMark) + " journal lines have no mark in the log";
            // The view just loaded has all marks in the index's order, so a second pass is needed
            // only when a field is filled in or another order was chosen.
            const bool filtered = moduleFilter_->value() > 0 || statusFilter_->value() > 0 || *nameFilter_->value() ||
                                  *idFilter_->value() || *dateFilter_->value() || order_ != lineColumn || descending_;
            showView(std::move(loaded->view), false);
            // What a correction did stays on the status line when the marks are read again after it.
            context().say(sayAfterLoad_.empty() ? said + "." : sayAfterLoad_);
            sayAfterLoad_.clear();
            // Has to follow showView(), because applyFilter() works on the index in view_.
            if (filtered) applyFilter();
        });
}

// The fields and the order are copied before the job starts, so the job touches neither widgets
// nor page, and later typing cannot change a run under way.
void MarksPage::applyFilter() {
    if (!view_.index) return;
    MarkFilter filter;
    filter.name = nameFilter_->value();
    filter.id = idFilter_->value();
    filter.date = dateFilter_->value();
    if (moduleFilter_->value() > 0) filter.module = moduleLabels_[moduleFilter_->value() - 1];
    if (statusFilter_->value() > 0) filter.status = static_cast<char>('0' + statusFilter_->value());
    auto shown = std::make_shared<MarksView>();
    shown->index = view_.index;
    shown->names = view_.names;
    const MarkOrder order = orderOf(order_);
    const bool descending = descending_;
    context().work().start(
        "Finding the marks",
        [shown, filter, order, descending](WorkProgress&) {
            // Filtering first leaves fewer rows to sort.
            shown->rows = filterMarks(*shown->index, *shown->names, filter);
            sortMarks(*shown->index, *shown->names, shown->rows, order, descending);
            return Status();
        },
        [this, shown](const Status&) {
            // A filter of an index that a later read replaced is of no use.
            if (shown->index != view_.index) return;
            showView(std::move(*shown), true);
        });
}

// The same column again turns the order round, another one starts ascending: Name, Name, ID gives
// name up, name down, ID up. descending_ is worked out first because it needs the old order_.
void MarksPage::sortBy(MarksColumn column) {
    descending_ = column == order_ ? !descending_ : false;
    order_ = column;
    table_->shownOrder(order_, descending_);
    applyFilter();
}

// view_ is replaced before the row count, so that a cell drawn from then on finds its row in the
// new view.
void MarksPage::showView(MarksView view, bool sameIndex) {
    view_ = std::move(view);
    table_->rows(static_cast<int>(view_.rows.size()));
    table_->fitNameColumn();
    // Row numbers now stand for other marks, so a selection left over could send the wrong ones to
    // a change or removal.
    table_->select_all_rows(0);
    // Only a newly read index goes back to the top; filtering and sorting do not ask for it.
    if (!sameIndex) table_->row_position(0);
    const std::size_t all = view_.index ? view_.index->marks.size() : 0;
    shownText_ = view_.rows.size() == all ? marksText(all) : withThousands(view_.rows.size()) + " of " + marksText(all) + " shown";
    // label() keeps the pointer and does not copy the text, so the string has to live in a member.
    shownBox_->label(shownText_.c_str());
    table_->redraw();
}

ToolsPage* makeMarksPage(int x, int y, int w, int h, ToolsContext& context) {
    return new MarksPage(x, y, w, h, context);
}
