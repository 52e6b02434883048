/*
 * Checks a ToolsWindow opened by the fixture: which pages are read at the start, how the class
 * folder changes, and how background work is queued, cancelled and reported. Folder choices and
 * alerts go through dialogs(), so a test sets chosenFolder before a click and looks at alerts
 * after it. Each work has a body that returns a Status and a callback that receives the outcome.
 * The callbacks append to vectors local to the test, so waitUntilIdle() has to come before the
 * final comparison and before those locals go away.
 */
#include "tools_fixture.h"

#include "platform/os_files.h"

#include <FL/Fl_Tabs.H>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using tools_test::dialogs;
using tools_test::ToolsWindowTest;

TEST_F(ToolsWindowTest, OpensOnTheWorkingFolderWithOneTabForEachPage) {
    ToolsWindow& tools = openWindow();
    ASSERT_EQ(tools.pages().size(), 6u);
    const char* const tabs[] = {"Class", "Import roster", "Import photos", "Lessons held", "Marks", "Summary"};
    for (std::size_t i = 0; i < tools.pages().size(); ++i) EXPECT_STREQ(tools.pages()[i]->label(), tabs[i]);
    EXPECT_EQ(tools.folderPath(), folder_.path());
    EXPECT_EQ(tools.shownPage(), tools.pages().front());
    EXPECT_FALSE(tools.pages().front()->stale());
    EXPECT_TRUE(tools.pages().back()->stale()) << "a page not yet shown is read when it is first shown";
}

TEST_F(ToolsWindowTest, TheClassFolderButtonOpensTheChosenFolderAndACancelledChoiceKeepsTheOld) {
    ToolsWindow& tools = openWindow();
    // Put by its relative name into the working folder, so that the same name can no longer be
    // found once the working folder has moved to the empty "other class".
    ScratchFolder::put("placeholder", "");
    ASSERT_TRUE(os::makeFolder("other class").ok());
    dialogs().chosenFolder = "";
    gui::clickBox(&tools, tools.folderButton()->x(), tools.folderButton()->y(), tools.folderButton()->w(),
                  tools.folderButton()->h());
    EXPECT_EQ(tools.folderPath(), folder_.path());
    // The full path as the system gives it: with backslashes on Windows.
    const std::string other = (std::filesystem::u8path(folder_.path()) / "other class").u8string();
    dialogs().chosenFolder = other;
    gui::clickBox(&tools, tools.folderButton()->x(), tools.folderButton()->y(), tools.folderButton()->w(),
                  tools.folderButton()->h());
    EXPECT_EQ(tools.folderPath(), other);
    EXPECT_EQ(ScratchFolder::exists("placeholder"), false) << "the working folder follows the class folder";
    EXPECT_TRUE(dialogs().alerts.empty());
    // A folder that is not there is said, and the open one stays.
    EXPECT_FALSE(tools.openFolder(folder_.path() + "/missing"));
    // An ASSERT, because the next line indexes alerts[0]. The count of one also rests on the
    // successful change above having raised no alert.
    ASSERT_EQ(dialogs().alerts.size(), 1u);
    EXPECT_NE(dialogs().alerts[0].find("missing"), std::string::npos) << dialogs().alerts[0];
    EXPECT_EQ(tools.folderPath(), other);
}

TEST_F(ToolsWindowTest, WorkRunsInTurnKeepsTheWindowResponsiveAndACancelEndsIt) {
    ToolsWindow& tools = openWindow();
    std::vector<std::string> finished;
    // Atomic because the first body reads it while the test's own thread is still running the
    // window's loop and later sets it.
    std::atomic<bool> release{false};
    tools.work().start(
        "First",
        [&](WorkProgress& progress) {
            progress.setTotal(4);
            // Holds the queue until release is set; watching cancelled() as well lets a cancel end
            // the loop.
            while (!release && !progress.cancelled()) {
                progress.setDone(2);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return progress.cancelled() ? WorkProgress::cancelledStatus() : Status();
        },
        [&](const Status& outcome) { finished.push_back("first " + outcome.text()); });
    // Returns at once, so had it run beside "First" its callback would have filled finished during
    // the second of looping below.
    tools.work().start("Second", [](WorkProgress&) { return Status(); },
                       [&](const Status& outcome) { finished.push_back("second " + outcome.text()); });
    // The window's loop goes on while the first work waits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) Fl::wait(0.05);
    EXPECT_TRUE(tools.work().busy());
    EXPECT_TRUE(finished.empty());
    // Must come before waitUntilIdle(), since the first body does not return until it sees this or
    // a cancel.
    release = true;
    tools.work().waitUntilIdle();
    // A default Status has an empty text, which leaves just the prefix of each callback, in the
    // order the works were started.
    EXPECT_EQ(finished, (std::vector<std::string>{"first ", "second "}));

    // Cancel stops the work under way, which says so, and drops the work waiting behind it.
    finished.clear();
    release = false;
    tools.work().start(
        "Long",
        [&](WorkProgress& progress) {
            while (!progress.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return WorkProgress::cancelledStatus();
        },
        [&](const Status& outcome) { finished.push_back(outcome.code() == os::cancelled ? "cancelled" : "ended"); });
    tools.work().start("Behind", [](WorkProgress&) { return Status(); },
                       [&](const Status&) { finished.push_back("behind"); });
    tools.work().cancel();
    tools.work().waitUntilIdle();
    // Work dropped from the queue gets no callback at all, not even one with a cancelled status,
    // so "behind" is absent.
    EXPECT_EQ(finished, (std::vector<std::string>{"cancelled"}));
}

TEST_F(ToolsWindowTest, AFailureOrAnExceptionOfAWorkReachesItsDone) {
    ToolsWindow& tools = openWindow();
    std::vector<std::string> outcomes;
    tools.work().start("Fails", [](WorkProgress&) { return Status::described("the roster is not there"); },
                       [&](const Status& outcome) { outcomes.push_back(outcome.text()); });
    // The return type is written out because a body that only throws would be deduced to return
    // void.
    tools.work().start("Throws", [](WorkProgress&) -> Status { throw std::bad_alloc(); },
                       [&](const Status& outcome) { outcomes.push_back(outcome.text()); });
    tools.work().waitUntilIdle();
    // The exception does not leave the queue: bad_alloc arrives as a Status with a text of its
    // own, after the failure that was started before it.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"the roster is not there", "there was not enough memory for it"}));
}

}  // namespace
