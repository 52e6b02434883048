// attendance-cli register and summary --from/--to run as programs: their usage errors, what they
// print and where, and the workbook of a register.
#include "reports/register_workbook.h"
#include "rollcall/journal.h"
#include "workbook_parts.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One journal line of seven comma-separated fields, with the group fixed at 1 and the start of the
// roll call used again as the time of the mark. Place 2, student S2 and status 1 on 2 November
// give "2026-11-02T09:00:00+00:00,M1,1,2,S2,1,2026-11-02T09:00:00+00:00".
std::string journalLine(const std::string& started, const std::string& module, int place, const std::string& id,
                        const std::string& status) {
    return started + "," + module + ",1," + std::to_string(place) + "," + id + "," + status + "," + started + "\r\n";
}

// Two students of M1: a roll call on 2 and on 3 November, and a mark of each before the journal.
void putClass(const std::string& folder) {
    fs::create_directory(folder);
    ScratchFolder::put(folder + "/studentList.txt", "Ann Bell,S1,1,A,M1\r\nBob Cole,S2,1,A,M1\r\n");
    ScratchFolder::put(folder + "/modulesTotal.txt", "M1,4\r\n");
    // The log has six marks and the journal four lines. The last four marks pair with those lines
    // in order, so the first two, one of each student, are the marks whose roll call is unknown.
    ScratchFolder::put(folder + "/AttendanceRecord.txt",
                       "S1,M1,1\r\nS2,M1,1\r\nS1,M1,1\r\nS2,M1,1\r\nS1,M1,1\r\nS2,M1,2\r\n");
    ScratchFolder::put(folder + "/RollCallJournal.txt",
                       journalLine("2026-11-02T09:00:00+00:00", "M1", 1, "S1", "1") +
                           journalLine("2026-11-02T09:00:00+00:00", "M1", 2, "S2", "1") +
                           journalLine("2026-11-03T09:00:00+00:00", "M1", 1, "S1", "1") +
                           journalLine("2026-11-03T09:00:00+00:00", "M1", 2, "S2", "2"));
}

const std::string header =
    "Name\tID\tModule\tPresent\tAbsent\tLate\tExcused\tLessons held\tRoll calls\tAbsence %\tUnmarked lessons\tNote\r\n";

TEST(DateOptions, AMalformedDateOrPeriodIsAUsageError) {
    ScratchFolder folder;
    putClass("class");
    // "2026-02-30" has the right shape but is no day of the calendar, "2026-11-3" lacks its
    // leading zero, and "--date=" gives an empty value rather than none. Both dates of the
    // reversed period are good by themselves; only their order is wrong.
    expectUsageErrors({
        {{"summary", "--from", "3 November", "class"}, "--from needs a day written YYYY-MM-DD, such as 2026-11-03, not '3 November'"},
        {{"summary", "--to", "2026-02-30", "class"}, "--to needs a day written YYYY-MM-DD"},
        {{"summary", "class", "--to"}, "--to needs a date"},
        {{"summary", "--from", "2026-11-04", "--to", "2026-11-03", "class"}, "--from 2026-11-04 comes after --to 2026-11-03"},
        {{"register", "--date", "2026-11-3", "class"}, "--date needs a day written YYYY-MM-DD"},
        {{"register", "--date=", "class"}, "--date needs a day written YYYY-MM-DD, such as 2026-11-03, not ''"},
        {{"register", "--module", "", "class"}, "--module needs a module code"},
        {{"register", "class", "class"}, "only one class folder"},
        {{"register", "missing"}, "class folder 'missing'"},
    });
}

TEST(SummaryPeriodCommand, CountsTheRollCallsOfThePeriodAndSaysWhatWasLeftOut) {
    ScratchFolder folder;
    putClass("class");
    ToolRun run = runTool({"summary", "--from", "2026-11-03", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the roll call of 3 November counts, so each student has one mark out of the 4 lessons
    // of modulesTotal.txt and 3 unmarked. Bob's one absence is 1 / 4 = 25.00 %, taken over the
    // lessons held and not over the roll calls of the period.
    EXPECT_EQ(run.out, header + "Ann Bell\tS1\tM1\t1\t0\t0\t0\t4\t1\t0.00\t3\t\r\nBob Cole\tS2\tM1\t0\t1\t0\t0\t4\t1\t25.00\t3\t\r\n"
                                "\r\nModule\tRoll call\tGroup\tPresent\tAbsent\tLate\tExcused\r\n"
                                "M1\t2026-11-03 09:00:00\t1\t1\t1\t0\t0\r\n");
    EXPECT_EQ(run.err, "attendance-cli: roll calls from 2026-11-03: 2 marks without a line in RollCallJournal.txt "
                       "left out, their roll calls unknown\n");

    // With --module, the marks left out are those of its rows.
    ScratchFolder::put("class/AttendanceRecord.txt", ScratchFolder::read("class/AttendanceRecord.txt") + "S1,M2,1\r\n");
    // Ann must take M2 for her new mark to belong to a row of the summary. That makes three marks
    // without a journal line: two of M1, counted with --module M1, and one of M2, counted only
    // without it.
    ScratchFolder::put("class/studentList.txt", "Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,1,A,M1\r\n");
    run = runTool({"summary", "--to", "2026-11-02", "--module", "M1", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Keeps the text up to the first blank line, with the line end of its last row, and so
    // compares the students' table without the roll call table after it.
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n\r\n") + 2),
              header + "Ann Bell\tS1\tM1\t1\t0\t0\t0\t4\t1\t0.00\t3\t\r\nBob Cole\tS2\tM1\t1\t0\t0\t0\t4\t1\t0.00\t3\t\r\n");
    EXPECT_NE(run.err.find("roll calls to 2026-11-02: 2 marks without"), std::string::npos) << run.err;
    run = runTool({"summary", "--to", "2026-11-02", "class"});
    EXPECT_NE(run.err.find("roll calls to 2026-11-02: 3 marks without"), std::string::npos) << run.err;

    // The workbook states the period on its About sheet.
    run = runTool({"summary", "--from", "2026-11-01", "--to", "2026-11-30", "--xlsx", "book.xlsx", "class"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::system("unzip -p book.xlsx xl/sharedStrings.xml >strings.xml"), 0);
    EXPECT_NE(ScratchFolder::read("strings.xml")
                  .find("roll calls from 2026-11-01 to 2026-11-30; 3 marks without a line in RollCallJournal.txt left out"),
              std::string::npos);
}

TEST(RegisterCommand, PrintsTheRollCallsOfTheDayAndSaysWhenThereAreNone) {
    ScratchFolder folder;
    putClass("class");
    ToolRun run = runTool({"register", "class", "--date", "2026-11-03"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2026-11-03\t09:00:00\tM1\t1\r\nAnn Bell\tS1\tPresent\r\nBob Cole\tS2\tAbsent\r\n");
    EXPECT_EQ(run.err, "");

    // A day without a roll call is not a failure: standard output stays empty, the reason goes to
    // standard error and the status is 0.
    run = runTool({"register", "--date", "2026-11-04", "--module", "M1"}, "class");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "attendance-cli: no roll call of M1 on 2026-11-04\n");

    // Without --date, today: a roll call started now is listed.
    const std::string now = localTimestamp(std::time(nullptr));
    ScratchFolder::put("class/AttendanceRecord.txt", "S2,M1,3\r\n");
    ScratchFolder::put("class/RollCallJournal.txt", journalLine(now, "M1", 2, "S2", "3"));
    run = runTool({"register", "class"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The time stamp is cut as "2026-11-03T09:00:00+00:00" would be: characters 0 to 9 are the
    // day, 11 to 18 the time. Only Bob has a mark, so Ann is not listed.
    EXPECT_EQ(run.out, now.substr(0, 10) + "\t" + now.substr(11, 8) + "\tM1\t1\r\nBob Cole\tS2\tLate\r\n");

    fs::remove("class/RollCallJournal.txt");
    run = runTool({"register", "class"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "attendance-cli: class has no RollCallJournal.txt: its roll calls are unknown\n");

    // A folder under the journal's name is there but cannot be read. Unlike a missing journal,
    // which ends with status 0 and a message, this must end with status 1.
    fs::create_directory("class/RollCallJournal.txt");
    run = runTool({"register", "class"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("class/RollCallJournal.txt: Is a directory"), std::string::npos) << run.err;
}

TEST(RegisterCommand, TheWorkbookHasASheetForEachRollCall) {
    ScratchFolder folder;
    putClass("class");
    ScratchFolder::put("class/AttendanceRecord.txt", "S1,M1,1\r\nS2,M1,2\r\nS1,M1,4\r\n");
    ScratchFolder::put("class/RollCallJournal.txt", journalLine("2026-11-03T09:00:00+00:00", "M1", 1, "S1", "1") +
                                                        journalLine("2026-11-03T09:00:00+00:00", "M1", 2, "S2", "2") +
                                                        journalLine("2026-11-03T14:00:00+00:00", "M1", 1, "S1", "4"));
    ToolRun run = runTool({"register", "--date", "2026-11-03", "--xlsx", "day.xlsx", "class"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::system("unzip -p day.xlsx xl/workbook.xml >workbook.xml"), 0);
    const std::string workbook = ScratchFolder::read("workbook.xml");
    // A colon is not allowed in an Excel sheet name, so 09:00 is written 09.00.
    EXPECT_NE(workbook.find("name=\"09.00 M1 1\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("name=\"14.00 M1 1\""), std::string::npos) << workbook;
    EXPECT_EQ(std::system("unzip -p day.xlsx xl/sharedStrings.xml >strings.xml"), 0);
    const std::string strings = ScratchFolder::read("strings.xml");
    for (const char* text : {"Bob Cole", "Absent", "Excused", "2026-11-03", "14:00:00"})
        EXPECT_NE(strings.find(text), std::string::npos) << text;

    fs::create_directory("taken.xlsx");
    run = runTool({"register", "--date", "2026-11-03", "--xlsx", "taken.xlsx", "class"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("attendance-cli: taken.xlsx: "), std::string::npos) << run.err;
}

TEST(RegisterCommand, TheWorkbookIsWellFormedAndHasAtMostSoManySheets) {
    ScratchFolder folder;
    // U+FFFD in UTF-8, expected in place of the byte 0xFF, which is not UTF-8, and of the control
    // character 0x01, which XML 1.0 forbids.
    const std::string replacement = "\xEF\xBF\xBD";
    std::string accented;
    for (int i = 0; i < 30; ++i) accented += "\xC3\xA9";
    const std::string code = "M\xFF" + accented;  // a sheet name of 40 characters, 70 bytes, cut to 31 characters
    fs::create_directory("class");
    // The literal is split because "\x01Be" would be read as one longer hexadecimal escape.
    ScratchFolder::put("class/studentList.txt", "Ann\x01" "Bell,S1,1,A," + code + "\r\n");
    ScratchFolder::put("class/modulesTotal.txt", code + ",4\r\n");
    std::string log, journal;
    const std::size_t rollCalls = registerRollCallSheets + 1;
    for (std::size_t k = 0; k < rollCalls; ++k) {
        char started[32];
        // One roll call a minute from 08:00 on: k = 61 gives 8 + 61 / 60 = 09 and 61 % 60 = 01, so
        // 09:01. Each has a start of its own and so counts as a separate roll call.
        std::snprintf(started, sizeof started, "2026-11-03T%02zu:%02zu:00+00:00", 8 + k / 60, k % 60);
        log += "S1," + code + ",1\r\n";
        journal += journalLine(started, code, 1, "S1", "1");
    }
    ScratchFolder::put("class/AttendanceRecord.txt", log);
    ScratchFolder::put("class/RollCallJournal.txt", journal);
    ToolRun run = runTool({"register", "--date", "2026-11-03", "--xlsx", "day.xlsx", "class"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectWellFormedParts("day.xlsx");
    std::vector<WorkbookSheet> sheets = workbookSheets("day.xlsx");
    // One roll call more than the limit is made. The sheets are those of the first
    // registerRollCallSheets roll calls and a last one, "Register", which tells what was left out.
    ASSERT_EQ(sheets.size(), registerRollCallSheets + 1);
    // "08.00 M" is 7 characters and the replacement 1, which leaves 23 of the 31 for the accented
    // letters; at 2 bytes each those are the 46 bytes of substr. The cut falls between characters,
    // not inside one.
    EXPECT_EQ(sheets[0].name, "08.00 M" + replacement + accented.substr(0, 46));
    EXPECT_EQ(sheets.back().name, "Register");
    EXPECT_EQ(sheetCells("day.xlsx", "Register").at("A1"),
              "The first " + std::to_string(registerRollCallSheets) + " of the " + std::to_string(rollCalls) +
                  " roll calls of 2026-11-03 have a sheet; the others are left out (attendance-cli register --module "
                  "CODE gives fewer).");
    EXPECT_EQ(sheetCells("day.xlsx", sheets[0].name).at("A7"), "Ann" + replacement + "Bell");
}

}  // namespace
