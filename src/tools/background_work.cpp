/*
 * Runs queued jobs one at a time, each on its own std::thread, and watches them from an FLTK
 * timeout, so that the thread itself touches no widget. A task goes from queue_ to current_ when
 * it is launched; poll looks at its finished flag, and finish joins the thread, launches the next
 * task and calls Done. The two threads share the Task alone, while queue_ and current_ have no
 * lock and belong to the window's thread.
 */
#include "tools/background_work.h"

#include <FL/Fl.H>

#include <exception>
#include <new>
#include <utility>

namespace {

constexpr double pollSeconds = 0.05;
// A work that ends sooner shows no bar.
constexpr auto barDelay = std::chrono::milliseconds(300);

}  // namespace

BackgroundWork::BackgroundWork(Fl_Progress* bar, Fl_Button* cancelButton, std::function<void(bool)> barShown)
    : bar_(bar), cancelButton_(cancelButton), barShown_(std::move(barShown)) {
    bar_->minimum(0);
    bar_->maximum(100);
    cancelButton_->callback([](Fl_Widget*, void* self) { static_cast<BackgroundWork*>(self)->cancel(); }, this);
    showBar(false);
}

BackgroundWork::~BackgroundWork() {
    // The timeout goes first, or poll could run on a destroyed object. The join then blocks until
    // the job returns, since a std::thread destroyed unjoined ends the program; no Done is called.
    Fl::remove_timeout(poll, this);
    queue_.clear();
    if (current_ != nullptr) {
        current_->progress.cancel();
        current_->thread.join();
    }
}

void BackgroundWork::start(std::string what, Job job, Done done) {
    auto task = std::make_unique<Task>();
    task->what = std::move(what);
    task->job = std::move(job);
    task->done = std::move(done);
    queue_.push_back(std::move(task));
    if (current_ == nullptr) startNext();
}

void BackgroundWork::cancel() {
    queue_.clear();
    if (current_ != nullptr) current_->progress.cancel();
}

void BackgroundWork::waitUntilIdle() {
    while (busy()) Fl::wait(pollSeconds);
}

void BackgroundWork::startNext() {
    if (queue_.empty()) {
        showBar(false);
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    Task* task = current_.get();
    task->started = std::chrono::steady_clock::now();
    task->thread = std::thread([task] {
        // An exception that left the thread's function would end the program, so a standard one
        // becomes the outcome instead.
        try {
            task->outcome = task->job(task->progress);
        } catch (const std::bad_alloc&) {
            task->outcome = Status::described("there was not enough memory for it");
        } catch (const std::exception& failure) {
            task->outcome = Status::described(failure.what());
        }
        // Set last: the release pairs with the acquire in poll, so the outcome written above is
        // visible once finished reads true.
        task->finished.store(true, std::memory_order_release);
    });
    Fl::add_timeout(pollSeconds, poll, this);
}

void BackgroundWork::poll(void* self) {
    auto* work = static_cast<BackgroundWork*>(self);
    Task* task = work->current_.get();
    if (task == nullptr) return;
    if (task->finished.load(std::memory_order_acquire)) {
        work->finish();
        return;
    }
    if (std::chrono::steady_clock::now() - task->started >= barDelay) {
        work->bar_->copy_label((task->what + (task->progress.cancelled() ? " (cancelling)" : "")).c_str());
        work->bar_->value(static_cast<float>(100 * task->progress.fraction()));
        work->showBar(true);
    }
    Fl::repeat_timeout(pollSeconds, poll, self);
}

void BackgroundWork::finish() {
    // Emptying current_ lets startNext fill it, while the local task keeps the outcome and Done
    // alive through the call below.
    std::unique_ptr<Task> task = std::move(current_);
    task->thread.join();
    // The next work starts before this one's Done, which may start more work itself.
    startNext();
    if (task->done) task->done(task->outcome);
}

void BackgroundWork::showBar(bool shown) {
    if ((bar_->visible() != 0) == shown) return;
    if (shown) {
        bar_->show();
        cancelButton_->show();
    } else {
        bar_->hide();
        cancelButton_->hide();
    }
    if (barShown_) barShown_(shown);
}
