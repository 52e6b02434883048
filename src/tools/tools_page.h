// What every page of Attendance Tools is given by its window, and what the window asks of each page.
#pragma once

#include "tools/background_work.h"

#include <FL/Fl_Group.H>

#include <string>

class ToolsPage;

// The window as its pages see it. The class folder is the working folder of the process, so the
// core's calls are given "" for it, as the roll-call window's are.
class ToolsContext {
public:
    virtual ~ToolsContext() = default;

    // The class folder's full path, for showing.
    virtual const std::string& folderPath() const = 0;

    // The work under way and its bar; every read or write that may take over a second goes through it.
    virtual BackgroundWork& work() = 0;

    // Shows text in the window's status line: what was done, in the lecturer's words.
    virtual void say(const std::string& text) = 0;

    // A page changed files of the class folder: every other page reads them again when it is next shown.
    virtual void classChanged(const ToolsPage* changer) = 0;
};

// A page of the window: a group in the window's tabs, labelled with its tab's text.
class ToolsPage : public Fl_Group {
public:
    ToolsPage(int x, int y, int w, int h, const char* tabLabel, ToolsContext& context)
        : Fl_Group(x, y, w, h, tabLabel), context_(context) {}

    // Reads the class folder again (through context().work() when it may take long) and shows it.
    virtual void load() = 0;

    // Asked before the page is left (another tab, another folder, the window closed): false keeps it
    // on screen, for a page holding changes not yet saved that the lecturer wants to keep.
    virtual bool mayLeave() { return true; }

    // Called when the page comes on screen: loads it when the folder changed since it last did.
    void showing() {
        if (!stale_) return;
        stale_ = false;
        load();
    }
    void markStale() { stale_ = true; }
    bool stale() const { return stale_; }

protected:
    ToolsContext& context() { return context_; }

private:
    ToolsContext& context_;
    bool stale_ = true;
};
