// The "Import photos" page of Attendance Tools: a folder of JPEG, PNG and BMP files (and, when their
// names are not the IDs, a map from file names to IDs) made into the students' <ID>.bmp photos, each
// file's outcome shown as it comes, and the students still without a photo.
#pragma once

#include "classprep/photo_folder.h"
#include "tools/text_table.h"
#include "tools/tools_page.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Flex.H>
#include <FL/Fl_Input.H>

#include <memory>
#include <string>
#include <vector>

class PhotosPage : public ToolsPage {
public:
    PhotosPage(int x, int y, int w, int h, ToolsContext& context);
    ~PhotosPage() override;

    // Reads the roster and shows who is without a photo.
    void load() override;
    void resize(int x, int y, int w, int h) override;

    // Converts the photos of the folder typed or chosen, through the window's work.
    void importPhotos();

    Fl_Input* photoFolderInput() const { return photoFolder_; }
    Fl_Input* mapInput() const { return map_; }
    Fl_Check_Button* replaceButton() const { return replace_; }
    Fl_Button* importButton() const { return import_; }
    // Each file's outcome: file, outcome ("converted", "skipped", "not converted"), details.
    const TextTable* outcomes() const { return outcomes_; }
    // The students without a photo: ID, name.
    const TextTable* withoutPhoto() const { return without_; }
    const std::string& withoutHeading() const { return withoutHeading_; }
    const char* resultText() const { return resultBox_->label(); }

    struct Run;  // one import under way: what its thread hands to the window's

private:
    static void showArrived(void* self);
    void takeArrived(Run& run);
    void showWithout(const std::vector<RosterStudent>& students, bool rosterRead);
    void finishImport(const Status& outcome);
    void fitWithoutColumn(int pageWidth);
    void showResult(const std::string& text);

    Fl_Input* photoFolder_ = nullptr;
    Fl_Input* map_ = nullptr;
    Fl_Check_Button* replace_ = nullptr;
    Fl_Button* import_ = nullptr;
    Fl_Box* resultBox_ = nullptr;
    TextTable* outcomes_ = nullptr;
    Fl_Flex* results_ = nullptr;
    Fl_Group* withoutColumn_ = nullptr;
    Fl_Box* withoutBox_ = nullptr;
    TextTable* without_ = nullptr;
    std::string withoutHeading_;
    std::shared_ptr<Run> run_;
};

ToolsPage* makePhotosPage(int x, int y, int w, int h, ToolsContext& context);
