// The register of a day from a small class folder: its roll calls, students, statuses and order.
#include "reports/register.h"
#include "rollcall/mark_log.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// S1 stands on two lines under different names. The registers below show Ann Bell, so the first
// line of a number gives the name.
const std::string roster = "Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,1,A,M1\r\nCat Dunn,S3,1,A,M1,M2\r\nAnn Again,S1,2,B,M1\r\n";

// The third field is fixed at 1, so roll calls made with this helper differ only by start and
// module.
std::string journalLine(const std::string& started, const std::string& module, int place, const std::string& id,
                        const std::string& status) {
    return started + "," + module + ",1," + std::to_string(place) + "," + id + "," + status + "," + started + "\r\n";
}

// Two roll calls on 3 November, written in the order a resumed roll call leaves them; one the day
// before; a mark of the 2nd made before the journal was kept.
const std::string monday = "2026-11-02T10:00:00+00:00", morning = "2026-11-03T09:00:00+00:00",
                  afternoon = "2026-11-03T14:30:00+00:00";
const std::string log = "S2,M1,1\r\n"  // before the journal
                        "S1,M1,1\r\nS2,M1,1\r\n"
                        "S1,M2,1\r\nS3,M2,3\r\n"
                        "S3,M1,2\r\nS1,M1,2\r\nS2,M1,2\r\n";
// From the log's second line on, journal and log agree line by line. The afternoon stands before
// the morning and place 3 before places 1 and 2, so the expected order can't come from copying the
// file.
const std::string journal = journalLine(monday, "M1", 1, "S1", "1") + journalLine(monday, "M1", 2, "S2", "1") +
                            journalLine(afternoon, "M2", 1, "S1", "1") + journalLine(afternoon, "M2", 2, "S3", "3") +
                            journalLine(morning, "M1", 3, "S3", "2") + journalLine(morning, "M1", 1, "S1", "2") +
                            journalLine(morning, "M1", 2, "S2", "2");

// Takes the log first, whereas registerOfDay takes the journal first. Roll calls are collected
// without names, which nameRegisterStudents fills in from the roster, so it has to run before the
// table is written.
std::string registerText(const std::string& logBytes, const std::string& journalBytes, const std::string& day,
                         const std::string& module) {
    RecordStream journalStream = recordStreamFromText(journalBytes), logStream = recordStreamFromText(logBytes);
    std::vector<RegisterRollCall> rollCalls = registerOfDay(journalStream, logStream, day, module);
    RecordStream rosterStream = recordStreamFromText(roster);
    nameRegisterStudents(rosterStream, rollCalls);
    std::string text;
    writeRegisterTable(rollCalls, text);
    return text;
}

TEST(Register, EachRollCallOfTheDayInOrderOfStartWithItsStudentsByPlace) {
    // An empty module selects all modules. The morning comes first although the journal has it
    // last, Cat moves from first to third by her place, and a blank line parts the two roll calls.
    EXPECT_EQ(registerText(log, journal, "2026-11-03", ""),
              "2026-11-03\t09:00:00\tM1\t1\r\n"
              "Ann Bell\tS1\tAbsent\r\nBob Cole\tS2\tAbsent\r\nCat Dunn\tS3\tAbsent\r\n"
              "\r\n"
              "2026-11-03\t14:30:00\tM2\t1\r\n"
              "Ann Bell\tS1\tPresent\r\nCat Dunn\tS3\tLate\r\n");
    EXPECT_EQ(registerText(log, journal, "2026-11-03", "M2"),
              "2026-11-03\t14:30:00\tM2\t1\r\nAnn Bell\tS1\tPresent\r\nCat Dunn\tS3\tLate\r\n");
    // Bob appears once with his journaled mark; his older mark, the first log line, belongs to no
    // roll call.
    EXPECT_EQ(registerText(log, journal, "2026-11-02", ""),
              "2026-11-02\t10:00:00\tM1\t1\r\nAnn Bell\tS1\tPresent\r\nBob Cole\tS2\tPresent\r\n");
    // A day without roll calls, or a module without any that day, gives empty text with no
    // heading.
    EXPECT_EQ(registerText(log, journal, "2026-11-04", ""), "");
    EXPECT_EQ(registerText(log, journal, "2026-11-03", "M3"), "");
}

TEST(Register, ShowsTheLogAfterCorrections) {
    // Pairs the log's marks with their journal lines. The corrections applied next name a mark by
    // its line in the log, counted from 1, with the new status character, or 0 to remove it.
    MarkLog marks = readMarkLog(log, journal);
    // Bob's absence in the morning amended to excused; Cat's late mark in the afternoon removed.
    const CorrectedFiles corrected = correctedFiles(log, journal, marks, {{8, '4'}, {5, 0}});
    EXPECT_EQ(registerText(corrected.log, corrected.journal, "2026-11-03", ""),
              "2026-11-03\t09:00:00\tM1\t1\r\n"
              "Ann Bell\tS1\tAbsent\r\nBob Cole\tS2\tExcused\r\nCat Dunn\tS3\tAbsent\r\n"
              "\r\n"
              "2026-11-03\t14:30:00\tM2\t1\r\nAnn Bell\tS1\tPresent\r\n");
    // A journal line whose mark was taken out of the log by hand is no mark of the register.
    const std::string withoutCat = corrected.log.substr(0, corrected.log.find("S3,M1,2")) +
                                   corrected.log.substr(corrected.log.find("S3,M1,2") + 9);
    // The 9 characters cut out are "S3,M1,2" and its CRLF. Cat's journal line for the morning is
    // still there, yet she gets no row, while Ann and Bob keep their own statuses.
    EXPECT_EQ(registerText(withoutCat, corrected.journal, "2026-11-03", "M1"),
              "2026-11-03\t09:00:00\tM1\t1\r\nAnn Bell\tS1\tAbsent\r\nBob Cole\tS2\tExcused\r\n");
}

TEST(Register, FolderWithoutJournalOrRosterReadsAsEmptyAndStopsOnAnUnreadableFile) {
    ScratchFolder folder;
    std::filesystem::create_directory("class");
    ScratchFolder::put("class/AttendanceRecord.txt", log);
    FolderRegister empty;
    // A folder without a journal is read successfully; journalFound is what tells it apart from a
    // day with no roll calls.
    ASSERT_TRUE(readFolderRegister("class", "2026-11-03", "", empty).ok());
    EXPECT_FALSE(empty.journalFound);
    EXPECT_TRUE(empty.rollCalls.empty());

    ScratchFolder::put("class/RollCallJournal.txt", journal);
    FolderRegister unnamed;
    // There is still no roster, which is no failure either: the students keep their numbers and
    // their places, and the names stay empty.
    ASSERT_TRUE(readFolderRegister("class", "2026-11-03", "M2", unnamed).ok());
    ASSERT_EQ(unnamed.rollCalls.size(), 1u);
    ASSERT_EQ(unnamed.rollCalls[0].students.size(), 2u);
    EXPECT_EQ(unnamed.rollCalls[0].students[0].name, "");
    EXPECT_EQ(unnamed.rollCalls[0].students[1].id, "S3");

    // A folder named like the roster exists but can't be read, so the whole read fails, with the
    // file named in the message, and does not return a register without names.
    std::filesystem::create_directory("class/studentList.txt");
    FolderRegister failed;
    const Status read = readFolderRegister("class", "2026-11-03", "", failed);
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.message().find("studentList.txt"), std::string::npos) << read.message();
}

}  // namespace
