// The "Import roster" page of Attendance Tools: a CSV export of the student records read, its columns
// chosen for the roster's fields (guessed from the header first), the roster lines and every problem
// shown, and studentList.txt written from them, an existing roster replaced only when confirmed.
#pragma once

#include "classprep/roster_file.h"
#include "tools/text_table.h"
#include "tools/tools_page.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>

#include <array>
#include <string>
#include <vector>

class RosterPage : public ToolsPage {
public:
    // The roster's fields that take one column each, in the order of their dropdowns.
    enum Field { name, first, last, id, lecture, lab, strand, fieldCount };

    RosterPage(int x, int y, int w, int h, ToolsContext& context);
    void load() override;

    // Reads the CSV named in the file field, guesses its columns and shows what it gives.
    void readCsvFile();
    // Writes studentList.txt from the lines shown, asking first when a roster is there.
    void writeRoster();

    Fl_Input* csvInput() { return csvInput_; }
    Fl_Button* chooseButton() { return chooseButton_; }
    Fl_Button* readButton() { return readButton_; }
    Fl_Choice* separatorChoice() { return separatorChoice_; }
    Fl_Choice* fieldChoice(Field field) { return fieldChoices_[field]; }
    Fl_Check_Browser* modulesBrowser() { return modulesBrowser_; }
    Fl_Input* groupInput() { return groupInput_; }
    Fl_Button* writeButton() { return writeButton_; }
    TextTable* previewTable() { return previewTable_; }
    TextTable* problemsTable() { return problemsTable_; }
    // The roster lines that a write would put in studentList.txt, without line breaks.
    const std::vector<std::string>& previewLines() const { return import_.lines; }

private:
    RosterColumns chosenColumns() const;
    void showHeader(const RosterColumns& guessed);
    void showPreview();
    void clearCsv();

    static void chooseCsv(Fl_Widget*, void* self);
    static void csvEntered(Fl_Widget*, void* self);
    static void separatorChanged(Fl_Widget*, void* self);
    static void fieldChanged(Fl_Widget* widget, void* self);
    static void previewAgain(Fl_Widget*, void* self);
    static void writeClicked(Fl_Widget*, void* self);

    Fl_Input* csvInput_;
    Fl_Button* chooseButton_;
    Fl_Button* readButton_;
    Fl_Choice* separatorChoice_;
    std::array<Fl_Choice*, fieldCount> fieldChoices_{};
    Fl_Check_Browser* modulesBrowser_;
    Fl_Input* groupInput_;
    Fl_Box* previewLabel_;
    TextTable* previewTable_;
    Fl_Box* problemsLabel_;
    TextTable* problemsTable_;
    Fl_Button* writeButton_;

    std::string csvPath_;  // the CSV read, as the lecturer named it
    CsvTable table_;       // its rows; empty when none was read
    bool csvRead_ = false;
    RosterImport import_;
    std::vector<std::string> headerLabels_;     // the header's names as menu labels
    std::vector<Fl_Menu_Item> headerMenu_;      // "(none)" and each of them, shared by the dropdowns
};

ToolsPage* makeRosterPage(int x, int y, int w, int h, ToolsContext& context);
