// Starting other programs: a program beside the running one, started without waiting for it.
#include "platform/os_programs.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
