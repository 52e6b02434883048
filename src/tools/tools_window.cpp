#include "tools/tools_window.h"

#include "platform/os_files.h"
#include "tools/class_page.h"
#include "tools/lessons_page.h"
#include "tools/marks_page.h"
#include "tools/photos_page.h"
#include "tools/roster_page.h"
#include "tools/summary_page.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"

#include <FL/Fl.H>

namespace {

constexpr int windowWidth = 1000, windowHeight = 680;
constexpr int margin = 8, rowHeight = 28, tabHeight = 28, statusHeight = 28;

}  // namespace

ToolsWindow::ToolsWindow() : Fl_Double_Window(windowWidth, windowHeight, "Attendance Tools") {
    const int w = windowWidth, h = windowHeight;
    folderBox_ = new Fl_Box(margin, margin, w - 3 * margin - 130, rowHeight);
    folderBox_->box(FL_DOWN_BOX);
    folderBox_->color(FL_BACKGROUND2_COLOR);
    folderBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    folderButton_ = new Fl_Button(w - margin - 130, margin, 130, rowHeight, "Class folder\xE2\x80\xA6");
    folderButton_->callback(folderChosen, this);

    const int tabsY = 2 * margin + rowHeight, tabsH = h - tabsY - statusHeight - 2 * margin;
    tabs_ = new Fl_Tabs(margin, tabsY, w - 2 * margin, tabsH);
    const int pageX = margin, pageY = tabsY + tabHeight, pageW = w - 2 * margin, pageH = tabsH - tabHeight;
    pages_ = {makeClassPage(pageX, pageY, pageW, pageH, *this),   makeRosterPage(pageX, pageY, pageW, pageH, *this),
              makePhotosPage(pageX, pageY, pageW, pageH, *this),  makeLessonsPage(pageX, pageY, pageW, pageH, *this),
              makeMarksPage(pageX, pageY, pageW, pageH, *this),   makeSummaryPage(pageX, pageY, pageW, pageH, *this)};
    for (ToolsPage* page : pages_) {
        page->end();
        tabs_->add(page);
    }
    tabs_->resizable(pages_.front());
    tabs_->callback(tabChanged, this);
    tabs_->when(FL_WHEN_CHANGED);
    tabs_->end();

    const int statusY = h - margin - statusHeight;
    statusBox_ = new Fl_Box(margin, statusY, w - 4 * margin - 340, statusHeight);
    statusBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    bar_ = new Fl_Progress(w - 2 * margin - 340, statusY, 250, statusHeight);
    bar_->selection_color(FL_BLUE);
    cancelButton_ = new Fl_Button(w - margin - 90, statusY, 90, statusHeight, "Cancel");
    work_ = std::make_unique<BackgroundWork>(bar_, cancelButton_);

    resizable(tabs_);
    size_range(720, 480);
    // The task bar's name and icon come from the X11 class, which the menu entry names (StartupWMClass).
    xclass("attendance-tools");
    callback(closing, this);
    end();
}

ToolsWindow::~ToolsWindow() {
    work_->cancel();
    work_->waitUntilIdle();
}

bool ToolsWindow::openFolder(const std::string& folder) {
    if (folder != ".") {
        if (Status entered = os::changeFolder(folder); !entered.ok()) {
            toolsAlert("The class folder " + folder + " cannot be opened: " + entered.text() + ".");
            return false;
        }
    }
    work_->cancel();
    work_->waitUntilIdle();
    Result<std::string> path = os::currentFolder();
    folderPath_ = path.ok() ? *path : folder;
    showFolderPath();
    for (ToolsPage* page : pages_) page->markStale();
    if (ToolsPage* shown = shownPage()) shown->showing();
    return true;
}

void ToolsWindow::showPage(ToolsPage* page) {
    tabs_->value(page);
    page->showing();
}

ToolsPage* ToolsWindow::shownPage() const {
    return static_cast<ToolsPage*>(tabs_->value());
}

void ToolsWindow::say(const std::string& text) {
    statusText_ = text;
    statusBox_->copy_label(literalLabel(text).c_str());
    statusBox_->redraw();
}

void ToolsWindow::classChanged(const ToolsPage* changer) {
    for (ToolsPage* page : pages_)
        if (page != changer) page->markStale();
}

void ToolsWindow::tabChanged(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    if (ToolsPage* shown = window->shownPage()) shown->showing();
}

void ToolsWindow::folderChosen(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    const std::string folder = toolsChooseFolder("Class folder", window->folderPath_);
    if (!folder.empty()) window->openFolder(folder);
}

void ToolsWindow::closing(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    // A work under way is stopped first; a cancelled work puts back what it changed.
    window->work_->cancel();
    window->work_->waitUntilIdle();
    window->hide();
}

void ToolsWindow::showFolderPath() {
    folderBox_->copy_label(literalLabel(" " + folderPath_).c_str());
    folderBox_->redraw();
    copy_label(("Attendance Tools \xE2\x80\x94 " + folderPath_).c_str());
}
