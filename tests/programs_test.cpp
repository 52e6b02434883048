// Starting other programs: a program beside the running one, started without waiting for it.
#include "platform/os_files.h"
#include "platform/os_programs.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Waits up to ten seconds for a file to be written whole by another process.
bool waitForFile(const std::string& name, const std::string& bytes) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (ScratchFolder::read(name) == bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string fileName(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

TEST(Programs, TheProgramsBesideThisOneAreFoundAndAMissingOneIsNot) {
    // The tests are built into the folder of attendance-cli.
    std::string cli = fileName(ATTENDANCE_CLI);
    if (cli.size() > 4 && cli.compare(cli.size() - 4, 4, ".exe") == 0) cli.resize(cli.size() - 4);
    Result<std::string> found = os::programBeside(cli);
    ASSERT_TRUE(found.ok()) << found.status().message();
    EXPECT_EQ(fileName(*found), fileName(ATTENDANCE_CLI));
    EXPECT_FALSE(os::programBeside("no-such-program").ok());
}

TEST(Programs, AStartedProgramRunsInTheWorkingFolderWithItsArgumentsWhileThisOneGoesOn) {
    ScratchFolder folder;
    // Arguments with spaces and quotes reach it whole: the CSV's name and a column's.
    const std::string csv = "the class roster.csv";
    ScratchFolder::put(csv, "Name,\"Student \"\"ID\"\"\",Lecture group,Lab group,Modules\r\nAnn Bell,S1,1,A,MA201\r\n");
    ASSERT_TRUE(os::startProgram(ATTENDANCE_CLI, {"import-roster", csv, ".", "--name", "Name", "--id", "Student \"ID\"",
                                                  "--lecture", "Lecture group", "--lab", "Lab group", "--module",
                                                  "Modules", "--write"})
                    .ok());
    EXPECT_TRUE(waitForFile("studentList.txt", "Ann Bell,S1,1,A,MA201\r\n")) << ScratchFolder::read("studentList.txt");
}

TEST(Programs, AProgramThatCannotBeStartedIsAFailureNamingIt) {
    Status started = os::startProgram("no-such-program-of-attendance", {});
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.message().find("no-such-program-of-attendance"), std::string::npos) << started.message();
}

// The system's program for documents is xdg-open, found on the PATH: a stand-in of the test's own
// there tells what it was given, and without one the failure names it.
TEST(Programs, ADocumentIsOpenedWithTheProgramOnThePathAndAMissingOneIsAFailure) {
    if (*testos::noStandInDefaultProgram) GTEST_SKIP() << testos::noStandInDefaultProgram;
    ScratchFolder folder;
    const char* const path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    ASSERT_TRUE(os::makeFolder("bin").ok());
    ASSERT_TRUE(os::makeFolder("empty").ok());
    ScratchFolder::put("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" >opened.txt\n");
    ASSERT_EQ(testos::setPermissions("bin/xdg-open", 0755), 0);

    testos::setEnvironment("PATH", folder.path() + "/bin:" + savedPath);
    const Status opened = os::openWithDefaultProgram("the summary.xlsx");
    testos::setEnvironment("PATH", folder.path() + "/empty");
    const Status missing = os::openWithDefaultProgram("the summary.xlsx");
    testos::setEnvironment("PATH", savedPath);

    EXPECT_TRUE(opened.ok()) << opened.message();
    EXPECT_TRUE(waitForFile("opened.txt", "the summary.xlsx|")) << ScratchFolder::read("opened.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("xdg-open"), std::string::npos) << missing.message();
}

}  // namespace
