// Work that takes longer than a moment, run on a thread of its own while the window stays responsive:
// its progress shown in the window's bar, a Cancel button that stops it, and its outcome handed back
// on the window's thread. One work runs at a time; work started meanwhile waits its turn.
#pragma once

#include "platform/status.h"
#include "rollcall/work_progress.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Progress.H>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class BackgroundWork {
public:
    // Runs on the work's thread and touches no widget; a cancelled job puts back what it changed and
    // returns WorkProgress::cancelledStatus().
    using Job = std::function<Status(WorkProgress&)>;
    // Runs on the window's thread once the job has returned, with what it returned.
    using Done = std::function<void(const Status&)>;

    // bar and cancelButton are shown while a work is under way (after a moment, so that a quick one
    // does not flicker) and hidden when none is; barShown, when given, is told of each change.
    BackgroundWork(Fl_Progress* bar, Fl_Button* cancelButton, std::function<void(bool)> barShown = {});
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();

    // Starts job, or queues it behind the work under way; what names it on the bar ("Reading the marks").
    void start(std::string what, Job job, Done done);

    bool busy() const { return current_ != nullptr || !queue_.empty(); }

    // Asks the work under way to stop, and drops the work waiting for its turn (their Done is not called).
    void cancel();

    // Runs FLTK's event loop until no work is under way or waiting: for closing the window, and for
    // tests, which drive a page and then wait for what it started.
    void waitUntilIdle();

private:
    struct Task {
        std::string what;
        Job job;
        Done done;
        WorkProgress progress;
        std::atomic<bool> finished{false};
        Status outcome;
        std::thread thread;
        std::chrono::steady_clock::time_point started;
    };

    static void poll(void* self);
    void startNext();
    void finish();
    void showBar(bool shown);

    Fl_Progress* bar_;
    Fl_Button* cancelButton_;
    std::function<void(bool)> barShown_;
    std::unique_ptr<Task> current_;
    std::deque<std::unique_ptr<Task>> queue_;
};
