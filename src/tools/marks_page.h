// The "Marks" page of Attendance Tools: every mark of the log with its roll call, filtered and sorted,
// and the lecturer's corrections of them (a new status, or removal) through the correction of the CLI.
#pragma once

#include "rollcall/mark_index.h"
#include "tools/tools_page.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Table_Row.H>

#include <memory>
#include <string>
#include <vector>

// What the table shows: the index, the names of its IDs and the marks shown, in their order.
struct MarksView {
    std::shared_ptr<const MarkIndex> index;
    std::shared_ptr<const std::vector<std::string>> names;  // of each ID number; empty when not on the roster
    std::vector<std::uint32_t> rows;                        // places in index->marks
};

// The columns of the table, in order.
enum MarksColumn { lineColumn, nameColumn, idColumn, moduleColumn, statusColumn, rollCallColumn, groupColumn,
                   markedColumn, marksColumns };

class MarksTable;

class MarksPage : public ToolsPage {
public:
    MarksPage(int x, int y, int w, int h, ToolsContext& context);
    ~MarksPage() override;
    void load() override;

    // What a cell shows, as drawn.
    std::string cellText(int row, int column) const;
    int rowCount() const { return static_cast<int>(view_.rows.size()); }

    // The widgets, for the window's keys and for tests that drive them.
    Fl_Table_Row* table() const;
    Fl_Input *nameFilter() const { return nameFilter_; }
    Fl_Input *idFilter() const { return idFilter_; }
    Fl_Input *dateFilter() const { return dateFilter_; }
    Fl_Choice *moduleFilter() const { return moduleFilter_; }
    Fl_Choice *statusFilter() const { return statusFilter_; }
    Fl_Choice *newStatus() const { return newStatus_; }
    Fl_Button *clearButton() const { return clearButton_; }
    Fl_Button *changeButton() const { return changeButton_; }
    Fl_Button *removeButton() const { return removeButton_; }
    Fl_Button *removeRollCallButton() const { return removeRollCallButton_; }

    // Shows the marks in order by column (as a click on its header does); a second time reverses it.
    void sortBy(MarksColumn column);
    // Shows the marks that the filter fields pick.
    void applyFilter();

    // The lecturer's actions on the marks selected in the table.
    void changeSelected();
    void removeSelected();
    void removeRollCallOfSelected();

private:
    static void filterTyped(void* page);
    std::vector<const IndexedMark*> selectedMarks() const;  // in the order of the log
    // Reads the marks' lines again, asks over them with question, and makes the changes through the
    // correction of the CLI: status '1' to '4', or 0 to remove them.
    void correct(const std::vector<const IndexedMark*>& marks, char status, const std::string& question,
                 const char* yesLabel);
    void showView(MarksView view, bool sameIndex);
    std::string describe(const IndexedMark& mark) const;

    MarksTable* table_;
    Fl_Input *nameFilter_, *idFilter_, *dateFilter_;
    Fl_Choice *moduleFilter_, *statusFilter_, *newStatus_;
    Fl_Button *clearButton_, *changeButton_, *removeButton_, *removeRollCallButton_;
    Fl_Box* shownBox_;
    std::string shownText_;
    std::string sayAfterLoad_;  // what a correction did, said once the marks are read again
    std::vector<std::string> moduleLabels_;  // the module filter's codes after "All modules"
    MarksView view_;
    MarksColumn order_ = lineColumn;
    bool descending_ = false;
};

ToolsPage* makeMarksPage(int x, int y, int w, int h, ToolsContext& context);
