// attendance-cli lessons run as a program: the totals beside the roll calls held, modulesTotal.txt set
// only with --write and its old bytes kept, and its failures.
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One module for each outcome against the journal below: PR201 has too low a total, MA201 too high
// a one, and EE2 has no roll call, so its total must stay.
const std::string totals = "PR201,10\r\nMA201,12\r\nEE2,32\r\n";

// Eleven roll calls of PR201 for lecture group 1 and ten for group 2, two of MA201 for lab A.
std::string journal() {
    std::string lines;
    // Each call writes two marks with one start, so a count of lines instead of starts would come
    // out twice as high. The days run from 10 to 20, which keeps the date two digits wide, and the
    // first 11 characters of the start are the date and its T.
    auto add = [&lines](const char* module, const char* group, int day) {
        const std::string started = "2026-11-" + std::to_string(10 + day) + "T09:00:00+01:00";
        lines += started + "," + module + "," + group + ",1,S1,1," + started.substr(0, 11) + "09:00:05+01:00\r\n";
        lines += started + "," + module + "," + group + ",2,S2,2," + started.substr(0, 11) + "09:00:09+01:00\r\n";
    };
    // The starts are the same across groups and modules, so roll calls can be told apart only by
    // module, group and start together.
    for (int day = 0; day < 11; ++day) add("PR201", "1", day);
    for (int day = 0; day < 10; ++day) add("PR201", "2", day);
    for (int day = 0; day < 2; ++day) add("MA201", "A", day);
    return lines;
}

// The paths are relative, so the tests make their ScratchFolder before calling this.
void putClass(const std::string& folder) {
    fs::create_directory(folder);
    ScratchFolder::put(folder + "/modulesTotal.txt", totals);
    ScratchFolder::put(folder + "/RollCallJournal.txt", journal());
}

// ROLL CALLS shows the most of one group: 11 for PR201, not the 21 of both groups. The totals are
// those read from the file, so the table is the same with and without --write.
const std::string table =
    "MODULE  LESSONS HELD  ROLL CALLS  BY GROUP\n"
    "PR201   10            11          1: 11, 2: 10\n"
    "MA201   12            2           A: 2\n"
    "EE2     32            -           -\n";

TEST(LessonsCommand, PrintsTheTotalsBesideTheRollCallsAndWritesNothing) {
    ScratchFolder folder;
    putClass("class");
    ToolRun run = runTool({"lessons", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The two are PR201, 10 against 11, and MA201, 12 against 2. EE2 has no roll call to compare
    // with and is not counted.
    EXPECT_EQ(run.out, table +
                           "2 modules have another total in modulesTotal.txt than the roll calls held. Nothing "
                           "written: add --write to set them.\n");
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), totals);
    EXPECT_FALSE(ScratchFolder::exists("class/modulesTotal.txt.bak"));
}

TEST(LessonsCommand, WriteSetsTheTotalsAndKeepsTheOldFile) {
    ScratchFolder folder;
    putClass("class");
    // No folder among the arguments: the class folder goes to runTool separately, and the messages
    // name modulesTotal.txt without a folder.
    ToolRun run = runTool({"lessons", "--write"}, "class");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, table +
                           "PR201: 10 -> 11\nMA201: 12 -> 2\n"
                           "modulesTotal.txt written; the old one is kept as modulesTotal.txt.bak.\n");
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), "PR201,11\r\nMA201,2\r\nEE2,32\r\n");
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt.bak"), totals);

    // Once they agree, nothing is written again: the .bak keeps the totals before the change.
    run = runTool({"lessons", "class", "--write"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Nothing to change"), std::string::npos) << run.out;
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), "PR201,11\r\nMA201,2\r\nEE2,32\r\n");
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt.bak"), totals);
}

TEST(LessonsCommand, WithoutTotalsWriteMakesThemAndKeepsNoCopy) {
    ScratchFolder folder;
    fs::create_directory("class");
    ScratchFolder::put("class/RollCallJournal.txt", journal());
    ToolRun run = runTool({"lessons", "--write", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    // With no totals to give an order, the modules come by code, MA201 first, although the journal
    // begins with PR201. There was no old file, so the last message speaks of no copy.
    EXPECT_NE(run.out.find("MA201: none -> 2 (a line added)\nPR201: none -> 11 (a line added)\n"
                           "modulesTotal.txt written.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), "MA201,2\r\nPR201,11\r\n");
    EXPECT_FALSE(ScratchFolder::exists("class/modulesTotal.txt.bak"));
}

TEST(LessonsCommand, WithoutAJournalNoRollCallIsKnownAndNothingIsWritten) {
    ScratchFolder folder;
    fs::create_directory("class");
    ScratchFolder::put("class/modulesTotal.txt", totals);
    ToolRun run = runTool({"lessons", "class", "--write"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A missing journal is not a failure: the note goes to the error output, the table is still
    // printed and the status is 0. With no roll call known, --write must not set the totals to 0.
    EXPECT_EQ(run.err, "attendance-cli: class has no RollCallJournal.txt: no roll call is known\n");
    EXPECT_NE(run.out.find("PR201   10            -           -\n"), std::string::npos) << run.out;
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), totals);
    EXPECT_FALSE(ScratchFolder::exists("class/modulesTotal.txt.bak"));
    EXPECT_FALSE(ScratchFolder::exists("class/RollCallJournal.txt"));
}

TEST(LessonsCommand, FailuresLeaveTheTotalsAsTheyWere) {
    ScratchFolder folder;
    putClass("class");
    // A line the reports read in pieces: the file is not rewritten around it.
    const std::string longLine = totals + std::string(120, 'x') + "\r\n";
    ScratchFolder::put("class/modulesTotal.txt", longLine);
    ToolRun run = runTool({"lessons", "class", "--write"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("class/modulesTotal.txt:4: a line of more than 99 characters"), std::string::npos)
        << run.err;
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), longLine);
    EXPECT_FALSE(ScratchFolder::exists("class/modulesTotal.txt.bak"));

    // A journal that cannot be read.
    ScratchFolder::put("class/modulesTotal.txt", totals);
    fs::remove("class/RollCallJournal.txt");
    // A folder under the journal's name exists but cannot be read as a file. Unlike a missing
    // journal, this has to fail with status 1, or the totals would be compared with roll calls
    // that were not read.
    fs::create_directory("class/RollCallJournal.txt");
    run = runTool({"lessons", "class", "--write"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("class/RollCallJournal.txt: Is a directory"), std::string::npos) << run.err;
    // The failure comes before any of the table is printed, so no half result reaches the output.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ScratchFolder::read("class/modulesTotal.txt"), totals);
}

TEST(LessonsCommand, UsageErrorsExitWithTwo) {
    ScratchFolder folder;
    putClass("class");
    // Each entry pairs the arguments with text the error must hold. A shortened option is refused,
    // not completed to --write, and a folder that does not exist counts as a usage error, unlike
    // the unreadable journal above.
    expectUsageErrors({
        {{"lessons", "--writ"}, "unknown option '--writ'"},
        {{"lessons", "class", "class"}, "usage: attendance-cli lessons [FOLDER] [--write]"},
        {{"lessons", "missing"}, "class folder 'missing'"},
    });
    ToolRun help = runTool({"lessons", "--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: attendance-cli lessons [FOLDER] [--write]\n", 0), 0u) << help.out;
}

}  // namespace
