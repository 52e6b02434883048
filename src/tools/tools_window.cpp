#include "tools/tools_window.h"

#include "platform/os_files.h"
#include "tools/class_page.h"
#include "tools/lessons_page.h"
#include "tools/marks_page.h"
#include "tools/photos_page.h"
#include "tools/register_page.h"
#include "tools/roster_page.h"
#include "tools/summary_page.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Flex.H>

namespace {

constexpr int windowWidth = 1000, windowHeight = 680;
constexpr int margin = 8, rowHeight = 28, tabHeight = 28, statusHeight = 34;

}  // namespace

ToolsWindow::ToolsWindow() : Fl_Double_Window(windowWidth, windowHeight, "Attendance Tools") {
    const int w = windowWidth, h = windowHeight;
    // The rows above and below the tabs keep their buttons' and bar's sizes; their texts take the rest.
    auto* top = new Fl_Flex(margin, margin, w - 2 * margin, rowHeight, Fl_Flex::ROW);
    top->gap(margin);
    folderBox_ = new Fl_Box(0, 0, 0, 0);
    folderBox_->box(FL_DOWN_BOX);
    folderBox_->color(FL_BACKGROUND2_COLOR);
    folderBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    folderButton_ = new Fl_Button(0, 0, 0, 0, "Class folder\xE2\x80\xA6");
    folderButton_->callback(folderChosen, this);
    top->fixed(folderButton_, 130);
    top->end();

    const int tabsY = 2 * margin + rowHeight, tabsH = h - tabsY - statusHeight - 2 * margin;
    tabs_ = new Fl_Tabs(margin, tabsY, w - 2 * margin, tabsH);
    const int pageX = margin, pageY = tabsY + tabHeight, pageW = w - 2 * margin, pageH = tabsH - tabHeight;
    pages_ = {makeClassPage(pageX, pageY, pageW, pageH, *this),   makeRosterPage(pageX, pageY, pageW, pageH, *this),
              makePhotosPage(pageX, pageY, pageW, pageH, *this),  makeLessonsPage(pageX, pageY, pageW, pageH, *this),
              makeMarksPage(pageX, pageY, pageW, pageH, *this),   makeRegisterPage(pageX, pageY, pageW, pageH, *this),
              makeSummaryPage(pageX, pageY, pageW, pageH, *this)};
    for (ToolsPage* page : pages_) {
        page->end();
        tabs_->add(page);
    }
    tabs_->resizable(pages_.front());
    tabs_->callback(tabChanged, this);
    tabs_->when(FL_WHEN_CHANGED);
    tabs_->end();

    auto* bottom = new Fl_Flex(margin, h - margin - statusHeight, w - 2 * margin, statusHeight, Fl_Flex::ROW);
    bottom->gap(margin);
    statusBox_ = new Fl_Box(0, 0, 0, 0);
    // Two lines of a smaller size hold what a page says of its work; the whole text is its tooltip.
    statusBox_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP | FL_ALIGN_WRAP);
    statusBox_->labelsize(12);
    bar_ = new Fl_Progress(0, 0, 0, 0);
    bar_->selection_color(FL_BLUE);
    cancelButton_ = new Fl_Button(0, 0, 0, 0, "Cancel");
    bottom->fixed(bar_, 250);
    bottom->fixed(cancelButton_, 90);
    bottom->end();
    // The status line takes the whole width but while the bar shows (a hidden widget takes no room).
    work_ = std::make_unique<BackgroundWork>(bar_, cancelButton_, [bottom](bool) {
        bottom->layout();
        bottom->redraw();
    });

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
    if (ToolsPage* shown = shownPage()) {
        onScreen_ = shown;
        shown->showing();
    }
    return true;
}

void ToolsWindow::showPage(ToolsPage* page) {
    // A click on a tab has already changed the tabs: it is undone when the page on screen stays.
    if (onScreen_ != nullptr && page != onScreen_ && !onScreen_->mayLeave()) {
        tabs_->value(onScreen_);
        return;
    }
    tabs_->value(page);
    onScreen_ = page;
    page->showing();
}

ToolsPage* ToolsWindow::shownPage() const {
    return static_cast<ToolsPage*>(tabs_->value());
}

void ToolsWindow::say(const std::string& text) {
    statusText_ = text;
    statusBox_->copy_label(literalLabel(text).c_str());
    statusBox_->copy_tooltip(text.c_str());
    statusBox_->redraw();
}

void ToolsWindow::classChanged(const ToolsPage* changer) {
    for (ToolsPage* page : pages_)
        if (page != changer) page->markStale();
}

void ToolsWindow::tabChanged(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    if (ToolsPage* shown = window->shownPage()) window->showPage(shown);
}

void ToolsWindow::folderChosen(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    const std::string folder = toolsChooseFolder("Class folder", window->folderPath_);
    if (folder.empty()) return;
    if (ToolsPage* shown = window->shownPage(); shown != nullptr && !shown->mayLeave()) return;
    window->openFolder(folder);
}

void ToolsWindow::closing(Fl_Widget*, void* self) {
    auto* window = static_cast<ToolsWindow*>(self);
    if (ToolsPage* shown = window->shownPage(); shown != nullptr && !shown->mayLeave()) return;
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
