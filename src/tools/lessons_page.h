// The "Lessons held" page of Attendance Tools: each module's lesson total beside the roll calls held,
// the totals changed in the table or set to the roll calls held, and modulesTotal.txt saved.
#pragma once

#include "rollcall/file_problem.h"
#include "tools/lessons_table.h"
#include "tools/tools_page.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>

#include <string>
#include <vector>

class LessonsPage : public ToolsPage {
public:
    LessonsPage(int x, int y, int w, int h, ToolsContext& context);

    void load() override;
    // With unsaved totals, asks whether to leave them; they are dropped when the lecturer agrees.
    bool mayLeave() override;

    // The totals changed and not saved, as "module: before -> after".
    std::vector<std::string> unsavedChanges() const;

    // The widgets, for tests that drive the page.
    LessonsTable* table() const { return table_; }
    Fl_Input* totalInput() const { return totalInput_; }
    Fl_Button* setButton() const { return setButton_; }
    Fl_Button* fromRollCallsButton() const { return fromRollCallsButton_; }
    Fl_Button* allFromRollCallsButton() const { return allFromRollCallsButton_; }
    Fl_Button* undoButton() const { return undoButton_; }
    Fl_Button* saveButton() const { return saveButton_; }
    Fl_Browser* problemList() const { return problemList_; }

private:
    void showRows(std::vector<LessonsRow> rows, const std::vector<FileProblem>& problems);
    void currentRowChanged();
    void setTyped();
    void setFromRollCalls(bool allRows);
    void undoChanges();
    void save();
    void showUnsaved();

    Fl_Box* intro_ = nullptr;
    LessonsTable* table_ = nullptr;
    Fl_Box* totalLabel_ = nullptr;
    Fl_Input* totalInput_ = nullptr;
    Fl_Button* setButton_ = nullptr;
    Fl_Button* fromRollCallsButton_ = nullptr;
    Fl_Button* allFromRollCallsButton_ = nullptr;
    Fl_Box* unsavedBox_ = nullptr;
    Fl_Button* undoButton_ = nullptr;
    Fl_Button* saveButton_ = nullptr;
    Fl_Box* problemsLabel_ = nullptr;
    Fl_Browser* problemList_ = nullptr;
    std::string totalLabelText_, unsavedText_, problemsText_;
    std::string savedNote_;  // what the last Save wrote, said once the page is read again
};

ToolsPage* makeLessonsPage(int x, int y, int w, int h, ToolsContext& context);
