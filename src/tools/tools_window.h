// The window of Attendance Tools: the class folder and its chooser on top, a tab for each page, and a
// status line with the bar of the work under way below.
#pragma once

#include "tools/background_work.h"
#include "tools/tools_page.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Tabs.H>

#include <memory>
#include <string>
#include <vector>

class ToolsWindow : public Fl_Double_Window, public ToolsContext {
public:
    // A window with no folder shown yet: openFolder shows one.
    ToolsWindow();
    ~ToolsWindow() override;

    // Makes folder the class folder (the working folder of the process) and shows it on every page;
    // false, with the reason said, when it cannot be entered.
    bool openFolder(const std::string& folder);

    // The pages in the order of their tabs; showPage brings one on screen as a click on its tab does,
    // unless the page on screen may not be left (ToolsPage::mayLeave).
    const std::vector<ToolsPage*>& pages() const { return pages_; }
    void showPage(ToolsPage* page);
    ToolsPage* shownPage() const;

    const std::string& statusText() const { return statusText_; }
    Fl_Button* folderButton() const { return folderButton_; }

    const std::string& folderPath() const override { return folderPath_; }
    BackgroundWork& work() override { return *work_; }
    void say(const std::string& text) override;
    void classChanged(const ToolsPage* changer) override;

private:
    static void tabChanged(Fl_Widget* tabs, void* self);
    static void folderChosen(Fl_Widget*, void* self);
    static void closing(Fl_Widget*, void* self);
    void showFolderPath();

    std::string folderPath_, statusText_;
    Fl_Box* folderBox_ = nullptr;
    Fl_Button* folderButton_ = nullptr;
    Fl_Tabs* tabs_ = nullptr;
    Fl_Box* statusBox_ = nullptr;
    Fl_Progress* bar_ = nullptr;
    Fl_Button* cancelButton_ = nullptr;
    std::unique_ptr<BackgroundWork> work_;
    std::vector<ToolsPage*> pages_;
    ToolsPage* onScreen_ = nullptr;  // the page last brought on screen, which a tab click leaves
};
