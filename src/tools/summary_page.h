// The "Summary" page of Attendance Tools: the summary of attendance-cli as a table, narrowed to a
// module and a period, sorted, the rows over an absence threshold highlighted, its roll calls, and its
// workbook saved and opened.
#pragma once

#include "reports/summary.h"
#include "tools/summary_table.h"
#include "tools/tools_page.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SummaryPage : public ToolsPage {
public:
    SummaryPage(int x, int y, int w, int h, ToolsContext& context);

    // Reads the summary again with the module and the period chosen; the table stays as it was when
    // the reading is cancelled or fails.
    void load() override;

    // The widgets, for the lecturer and for tests that drive them.
    Fl_Choice* moduleChoice() const { return moduleChoice_; }  // "All modules", then the codes sorted
    Fl_Input* fromInput() const { return fromInput_; }
    Fl_Input* toInput() const { return toInput_; }
    Fl_Button* showButton() const { return showButton_; }
    Fl_Input* thresholdInput() const { return thresholdInput_; }
    Fl_Choice* sortChoice() const { return sortChoice_; }        // roster order, absence, name, ID
    Fl_Choice* viewChoice() const { return viewChoice_; }        // the students' modules or the roll calls
    SummaryTable* table() const { return table_; }
    RollCallTable* rollCallTable() const { return rollCallTable_; }
    Fl_Box* countsBox() const { return countsBox_; }
    Fl_Box* periodBox() const { return periodBox_; }
    Fl_Input* workbookInput() const { return workbookInput_; }
    Fl_Button* saveAsButton() const { return saveAsButton_; }
    Fl_Button* saveButton() const { return saveButton_; }
    Fl_Button* openButton() const { return openButton_; }

private:
    static void readAgain(Fl_Widget*, void* self);
    static void sortChanged(Fl_Widget*, void* self);
    static void thresholdChanged(Fl_Widget*, void* self);
    static void viewChanged(Fl_Widget*, void* self);
    static void saveAs(Fl_Widget*, void* self);
    static void save(Fl_Widget*, void* self);
    static void saveAndOpen(Fl_Widget*, void* self);
    static void headingClicked(int column, void* self);

    std::string chosenModule() const;
    SummarySort chosenSort() const;
    // The threshold typed, none when the input is empty; false, said, when it is no percentage.
    bool readThreshold(std::optional<double>& threshold);
    void showModules();
    // Shows summary (none: an empty table), its rows in the order chosen, those over the threshold highlighted.
    void showSummary(std::shared_ptr<const FolderSummary> summary);
    void showRows();
    void showHighlight();
    void saveWorkbook(const std::string& file, bool openAfter);

    Fl_Choice* moduleChoice_ = nullptr;
    Fl_Input* fromInput_ = nullptr;
    Fl_Input* toInput_ = nullptr;
    Fl_Button* showButton_ = nullptr;
    Fl_Input* thresholdInput_ = nullptr;
    Fl_Choice* sortChoice_ = nullptr;
    Fl_Box* countsBox_ = nullptr;
    Fl_Box* periodBox_ = nullptr;
    Fl_Choice* viewChoice_ = nullptr;
    SummaryTable* table_ = nullptr;
    RollCallTable* rollCallTable_ = nullptr;
    Fl_Input* workbookInput_ = nullptr;
    Fl_Button* saveAsButton_ = nullptr;
    Fl_Button* saveButton_ = nullptr;
    Fl_Button* openButton_ = nullptr;

    std::vector<std::string> moduleCodes_;             // of the choice's entries after "All modules"
    std::shared_ptr<const FolderSummary> summary_;     // the summary shown; none before the first reading
    std::string summaryFolder_;                        // the class folder it was read from
    std::string readModule_;                           // the module it was read for, "" for every module
    std::string countsText_, periodText_;
};

ToolsPage* makeSummaryPage(int x, int y, int w, int h, ToolsContext& context);
