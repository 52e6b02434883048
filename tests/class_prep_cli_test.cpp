// attendance-cli's commands that prepare a class folder and correct its marks, run as a program.
#include "tool_run.h"

#include <gtest/gtest.h>

namespace {

const std::string exportWithEnrolments =
    "\xEF\xBB\xBF"
    "Student ID;Full Name;Lecture;Lab Group;Strand;Module\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;MA201\r\n"
    "S1;\"Lynch, Aoife\";Lecture 1;Lab A;Electronic Eng.;PR201\r\n"
    "S2;\"Ahern; Brendan\";2;b;Computer;MA201\r\n";

const std::vector<std::string> importColumns = {"--id", "student id", "--name", "Full Name", "--lecture", "Lecture",
                                                "--lab", "Lab Group", "--strand", "Strand", "--module", "Module"};

std::vector<std::string> importArgs(std::vector<std::string> extra) {
    std::vector<std::string> args = {"import-roster", "export.csv"};
    args.insert(args.end(), importColumns.begin(), importColumns.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

const std::string importedRoster = "Aoife Lynch,S1,1,A,MA201,PR201,E\r\nAhern; Brendan,S2,2,B,MA201,CP\r\n";

TEST(ImportRoster, WithoutWriteOnlyPrints) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments);
    ToolRun run = runTool(importArgs({}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Aoife Lynch,S1,1,A,MA201,PR201,E\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3 rows, 2 students, 2 module codes"), std::string::npos) << run.out;
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));
}

TEST(ImportRoster, WritesReplacesOnlyWhenToldAndKeepsTheOldRoster) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments);
    ScratchFolder::put("studentList.txt", "");  // left behind by the window: nothing to keep
    ToolRun first = runTool(importArgs({"--write"}));
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), importedRoster);
    EXPECT_NE(first.out.find("studentList.txt:1: no photo: S1.bmp is missing"), std::string::npos)
        << "the check runs on the new roster:\n" << first.out;

    ScratchFolder::put("studentList.txt", "Old Student,S0,1,A,MA201\r\n");
    ToolRun refused = runTool(importArgs({"--write"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("--replace"), std::string::npos) << refused.out;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), "Old Student,S0,1,A,MA201\r\n");

    ToolRun replaced = runTool(importArgs({"--write", "--replace"}));
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ScratchFolder::read("studentList.txt"), importedRoster);
    EXPECT_EQ(ScratchFolder::read("studentList.txt.bak"), "Old Student,S0,1,A,MA201\r\n");
}

TEST(ImportRoster, ProblemsAreListedByLineAndNothingIsWritten) {
    ScratchFolder folder;
    ScratchFolder::put("export.csv", exportWithEnrolments + "S/3;Ryan, Ann;3;Lab Z;;EN201\r\n");
    ToolRun run = runTool(importArgs({"--write"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("export.csv:5: ID \"S/3\" holds"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("export.csv:5: lab group \"Lab Z\" matches no group button"), std::string::npos) << run.out;
    EXPECT_FALSE(ScratchFolder::exists("studentList.txt"));

    ToolRun mapped = runTool(importArgs({"--group", "Lab Z=D", "--group", "bad"}));
    EXPECT_EQ(mapped.status, 2);
    EXPECT_NE(mapped.err.find("--group wants VALUE=CODE"), std::string::npos) << mapped.err;
}

}  // namespace
