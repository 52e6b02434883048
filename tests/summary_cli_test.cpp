// attendance-cli summary run as a program: its usage errors, what it prints and where, and that it
// leaves the class folder as it found it.
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file of a folder tree with its bytes, to tell that nothing was created or changed.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Folders are entered as well, with a fixed text in place of bytes, so even a new empty folder
    // makes two snapshots differ. The keys are paths that begin with the argument, so compare only
    // snapshots taken with the same one.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? ScratchFolder::read(entry.path().string()) : "<folder>";
    return files;
}

const std::string header =
    "Name\tID\tModule\tPresent\tAbsent\tLate\tExcused\tLessons held\tRoll calls\tAbsence %\tUnmarked lessons\tNote";

// A class of two students, one of them absent for half of M1's lessons.
void putClass(const std::string& folder) {
    // The relative name lands in the scratch folder, so a ScratchFolder must exist before this is
    // called.
    fs::create_directory(folder);
    ScratchFolder::put(folder + "/studentList.txt", "Ann Bell,S1,1,A,M1\r\nBob Cole,S2,1,A,M1\r\n");
    ScratchFolder::put(folder + "/modulesTotal.txt", "M1,4\r\n");
    // Ann has two marks of status 1 (present), Bob two of status 2 (absent). Against 4 lessons
    // held that gives Ann 0.00 and Bob 2 / 4 = 50.00, with 4 - 2 = 2 unmarked lessons each.
    ScratchFolder::put(folder + "/AttendanceRecord.txt", "S1,M1,1\r\nS1,M1,1\r\nS2,M1,2\r\nS2,M1,2\r\n");
}

TEST(SummaryCommand, UsageErrorsExitWithTwo) {
    ScratchFolder folder;
    putClass("class");
    // An existing regular file, so that the last case fails for being no folder rather than for
    // being missing.
    ScratchFolder::put("file", "");
    // "nan" has its own case because the standard number parsers accept it and every ordered
    // comparison with it is false, so a plain range check could let it through.
    expectUsageErrors({
        {{"summary", "--absent-over"}, "--absent-over needs a percentage"},
        {{"summary", "--absent-over", "ten"}, "--absent-over needs a percentage"},
        {{"summary", "--absent-over", "-5"}, "--absent-over needs a percentage"},
        {{"summary", "--absent-over", "nan"}, "--absent-over needs a percentage"},
        {{"summary", "--sort", "age"}, "--sort needs absence, name or id"},
        {{"summary", "--module"}, "--module needs a module code"},
        {{"summary", "--xlsx"}, "--xlsx needs a file name"},
        {{"summary", "--colour"}, "unknown option '--colour'"},
        {{"summary", "class", "class"}, "only one class folder"},
        {{"summary", "missing"}, "class folder 'missing'"},
        {{"summary", "file"}, "is not a folder"},
    });
}

TEST(SummaryCommand, PrintsTheTableAndLeavesTheFolderAsItWas) {
    ScratchFolder folder;
    putClass("class");
    auto before = snapshot(folder.path());
    ToolRun run = runTool({"summary", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, header + "\r\nAnn Bell\tS1\tM1\t2\t0\t0\t0\t4\t\t0.00\t2\t\r\n"
                                "Bob Cole\tS2\tM1\t0\t2\t0\t0\t4\t\t50.00\t2\t\r\n");
    // The notice goes to the error stream, which keeps the output a pure table, and the status
    // stays 0. The Roll calls cells are empty, not 0, since without a journal the number is
    // unknown.
    EXPECT_EQ(run.err, "attendance-cli: class has no RollCallJournal.txt: the dates of lessons are unknown\n");
    EXPECT_EQ(snapshot(folder.path()), before);
    // The working folder when no folder is given; missing files are not created.
    fs::remove("class/modulesTotal.txt");
    // Taken again because the test itself has just removed a file.
    before = snapshot(folder.path());
    run = runTool({"summary", "--sort", "absence"}, "class");
    EXPECT_EQ(run.status, 0) << run.err;
    // Without lesson totals both percentages are N/A, so sorting by absence finds a tie and keeps
    // the roster order.
    EXPECT_EQ(run.out, header + "\r\nAnn Bell\tS1\tM1\t2\t0\t0\t0\t\t\tN/A\t\t\r\n"
                                "Bob Cole\tS2\tM1\t0\t2\t0\t0\t\t\tN/A\t\t\r\n");
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST(SummaryCommand, AThresholdNobodyPassesStillSucceeds) {
    ScratchFolder folder;
    putClass("class");
    // Bob is at exactly 50.00 and the threshold must be exceeded, so only the header is left;
    // 49.99 below lets him in.
    ToolRun run = runTool({"summary", "--absent-over", "50", "class"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, header + "\r\n");
    run = runTool({"summary", "--absent-over", "49.99", "class"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, header + "\r\nBob Cole\tS2\tM1\t0\t2\t0\t0\t4\t\t50.00\t2\t\r\n");
}

TEST(SummaryCommand, TheRollCallsOfTheJournalFollowTheTable) {
    ScratchFolder folder;
    putClass("class");
    // Both lines share start, module and group, which makes them one roll call with two marks.
    ScratchFolder::put("class/RollCallJournal.txt",
                       "2026-12-15T09:00:03+01:00,M1,1,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
                       "2026-12-15T09:00:03+01:00,M1,1,2,S2,2,2026-12-15T09:00:12+01:00\r\n");
    ToolRun run = runTool({"summary", "class"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // One roll call of lecture group 1, which holds both: each row has it beside the four lessons.
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n\r\n") + 2),
              header + "\r\nAnn Bell\tS1\tM1\t2\t0\t0\t0\t4\t1\t0.00\t2\t\r\n"
                       "Bob Cole\tS2\tM1\t0\t2\t0\t0\t4\t1\t50.00\t2\t\r\n");
    // The four characters found are the end of the last row and the empty line. The table above
    // keeps the first two; this part starts after all four.
    EXPECT_EQ(run.out.substr(run.out.find("\r\n\r\n") + 4),
              "Module\tRoll call\tGroup\tPresent\tAbsent\tLate\tExcused\r\nM1\t2026-12-15 09:00:03\t1\t1\t1\t0\t0\r\n");
}

TEST(SummaryCommand, FailuresToReadOrWriteExitWithOne) {
    ScratchFolder folder;
    putClass("class");
    fs::remove("class/AttendanceRecord.txt");
    // A folder under the log's name makes reading fail, whereas a log that is merely missing would
    // be read as empty.
    fs::create_directory("class/AttendanceRecord.txt");
    ToolRun run = runTool({"summary", "class"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("class/AttendanceRecord.txt: Is a directory"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");

    fs::remove("class/AttendanceRecord.txt");
    // The log is now missing, which is no error, so the only failure left is writing to a name
    // held by a folder.
    fs::create_directory("taken.xlsx");
    run = runTool({"summary", "--xlsx", "taken.xlsx", "class"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("attendance-cli: taken.xlsx: "), std::string::npos) << run.err;
}

TEST(SummaryCommand, TheWorkbookIsWrittenWhereAskedAndNowhereElse) {
    ScratchFolder folder;
    putClass("class");
    // Only the class folder is compared, as out.xlsx is meant to appear beside it in the working
    // folder.
    auto classBefore = snapshot(folder.path() + "/class");
    ToolRun run = runTool({"summary", "--xlsx", "out.xlsx", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --xlsx the table is not printed.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ScratchFolder::read("out.xlsx").substr(0, 2), "PK");  // a zip archive
    EXPECT_EQ(snapshot(folder.path() + "/class"), classBefore);
}

}  // namespace
