// Attendance Tools in-process: a window shown on a scratch class folder, its dialogs answered by the
// test, and a wait for the work a page started (FLTK's loop runs meanwhile; no sleeps).
#pragma once

#include "gui_driver.h"
#include "scratch_folder.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_window.h"

#include <FL/Fl.H>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tools_test {

// What the dialogs were asked, and how the next ones answer.
struct Dialogs {
    std::vector<std::string> alerts;
    std::vector<std::string> questions;               // each confirmation's question
    std::vector<std::vector<std::string>> questionItems;  // and the items it listed
    bool confirmAnswer = true;
    std::string chosenFolder, chosenFile;               // what the choosers give (empty: cancelled)
};

inline Dialogs& dialogs() {
    static Dialogs shared;
    return shared;
}

class ToolsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialogs() = Dialogs();
        toolsAlert = [](const std::string& message) { dialogs().alerts.push_back(message); };
        toolsConfirm = [](const std::string& question, const std::vector<std::string>& items, const char*) {
            dialogs().questions.push_back(question);
            dialogs().questionItems.push_back(items);
            return dialogs().confirmAnswer;
        };
        toolsChooseFolder = [](const std::string&, const std::string&) { return dialogs().chosenFolder; };
        toolsChooseFile = [](const std::string&, const std::string&, const std::string&, bool) {
            return dialogs().chosenFile;
        };
    }

    void TearDown() override {
        if (window_) {
            window_->work().cancel();
            window_->work().waitUntilIdle();
            window_->hide();
            gui::settle();
        }
        window_.reset();
    }

    // Puts the files (name, bytes) in the scratch folder, then opens the window on it and waits for
    // the first page to be read.
    ToolsWindow& openWindow(const std::vector<std::pair<std::string, std::string>>& files = {}) {
        for (const auto& [name, bytes] : files) ScratchFolder::put(name, bytes);
        window_ = std::make_unique<ToolsWindow>();
        window_->openFolder(".");
        window_->show();
        gui::settle();
        waitIdle();
        return *window_;
    }

    // The window's page of type Page, wherever its tab stands; null when it has none.
    template <class Page>
    static Page* pageOf(ToolsWindow& window) {
        for (ToolsPage* page : window.pages())
            if (auto* found = dynamic_cast<Page*>(page)) return found;
        return nullptr;
    }

    // Brings page on screen as a click on its tab does, and waits for what it reads.
    void showPage(ToolsPage* page) {
        window_->showPage(page);
        waitIdle();
    }

    // Waits until no work of the window is under way, then lets the window redraw.
    void waitIdle() {
        window_->work().waitUntilIdle();
        gui::settle();
    }

    ToolsWindow& window() { return *window_; }
    ScratchFolder folder_;

private:
    std::unique_ptr<ToolsWindow> window_;
};

}  // namespace tools_test
