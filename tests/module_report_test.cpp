/*
 * Checks the roster extract and the module report byte for byte against text built here from
 * expected counts. A test first makes a scratch folder, which becomes the working folder, and puts
 * a roster and often a log in it. It then calls makeModuleReport, which takes nothing but the
 * module number and finds its files by name, so the folder has to exist before the call. The
 * roster lines that list the module go to the extract, and their order there is the order of the
 * report's rows. Large modules, repeated runs, the one-line summary and failed writes have tests
 * of their own.
 */
#include "reports/module_report.h"

#include "platform/os_files.h"
#include "test_os.h"
#include "report_write_failure.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The spacing around the tabs is part of the format. WorkedExampleByteForByte spells the same line
// out again in pieces, so a change to this constant alone does not go through unnoticed.
const std::string header = "Student ID     \t  Present  \t   Absent    \t Late \t    Excused";

// One row of the report as it stands on its line, without the line break.
std::string row(const std::string& id, int present, int absent, int late, int excused) {
    // row("S1001", 2, 0, 1, 0) gives "S1001 \t 2 \t 0 \t 1 \t 0 \t ", with a tab and a space even
    // after the last count. An empty id leaves the row starting with a space.
    return id + " \t " + std::to_string(present) + " \t " + std::to_string(absent) + " \t " + std::to_string(late) +
           " \t " + std::to_string(excused) + " \t ";
}

// The whole ModuleReport.xls for the given rows, filled with empty rows up to 70.
std::string reportBytes(const std::string& module, std::vector<std::string> rows) {
    while (rows.size() < 70) rows.push_back(row("", 0, 0, 0, 0));
    // The head takes four line breaks: one before the module, two after it and one after the
    // header. With two for each row, a report of 70 rows has 4 + 140 = 144. More than 70 rows are
    // neither cut nor padded, so the report has to grow with the module.
    std::string text = "\r\n" + module + "\r\n\r\n" + header + "\r\n";
    // The break on both sides of a row leaves an empty line between two rows.
    for (const std::string& r : rows) text += "\r\n" + r + "\r\n";
    return text;
}

// A roster line of a student who takes the given modules, in fields 4 on.
std::string student(const std::string& id, const std::string& modules) {
    // student("S1", "EE301,MA1") gives "Name S1,S1,1,A,EE301,MA1". Fields count from 0, so the id
    // is field 1 and the first module field 4.
    return "Name " + id + "," + id + ",1,A," + modules + "\r\n";
}

// The expected text is written out here without row and reportBytes, so that a mistake in those
// helpers cannot hide the same mistake in the report.
TEST(ModuleReport, WorkedExampleByteForByte) {
    ScratchFolder folder;
    // Two students take EE201, one with it as first module and one as second. The third takes
    // MA100 alone and must appear in neither file.
    folder.put("studentList.txt", "Ann Bell,S1001,1,A,EE201,MA100\r\nBob Cole,S1002,2,B,MA100,EE201\r\n"
                                  "Cy Dunn,S1003,1,A,MA100\r\n");
    // S1001 has two present marks and one late mark in EE201. The MA100 mark between them must not
    // raise the present count to 3.
    folder.put("AttendanceRecord.txt", "S1001,EE201,1\r\nS1002,EE201,2\r\nS1001,EE201,3\r\nS1001,MA100,1\r\n"
                                       "S1001,EE201,1\r\n");
    ModuleReportOutcome outcome = makeModuleReport("EE201");
    EXPECT_TRUE(outcome.moduleInRoster);
    EXPECT_TRUE(outcome.failure.ok());
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"),
              "Ann Bell,S1001,1,A,EE201,MA100\r\nBob Cole,S1002,2,B,MA100,EE201\r\n");

    std::string expected = "\r\nEE201\r\n"
                           "\r\nStudent ID  "
                           "   \t  Present"
                           "  \t   Absent"
                           "    \t Late"
                           " \t    Excused"
                           "\r\n"
                           "\r\nS1001 \t 2 \t 0 \t 1 \t 0 \t \r\n"
                           "\r\nS1002 \t 0 \t 1 \t 0 \t 0 \t \r\n";
    // Two slots are taken, so the slots 2 to 69 give 68 rows of zeros without an id.
    for (int slot = 2; slot < 70; ++slot) expected += "\r\n \t 0 \t 0 \t 0 \t 0 \t \r\n";
    std::string report = folder.read("ModuleReport.xls");
    EXPECT_EQ(report, expected);

    std::size_t lines = 0;
    // The search goes on two characters after each hit, past the whole CR LF, so that a break
    // counts once.
    for (std::size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 144u);
    EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1) << "every line break is CR LF";
}

// One roster and log with what both output files must hold. An empty roster or log stands for a
// missing file, not for a file of no bytes.
struct ModuleCase {
    const char* name;
    std::string roster;
    std::string log;
    std::string module;
    bool inRoster;
    std::string info;               // ReportModuleInfo.txt
    std::vector<std::string> rows;  // the filled rows of ModuleReport.xls
};

// GoogleTest finds this overload by the type of its argument and shows the name in a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const ModuleCase& c, std::ostream* out) {
    *out << c.name;
}

class ModuleReportCases : public ::testing::TestWithParam<ModuleCase> {};

// The files are compared even when the module is not in the roster: the extract is then empty and
// the report has 70 empty rows. A module nobody takes is an outcome of its own and not a failure,
// so failure must be ok in these cases too.
TEST_P(ModuleReportCases, WritesTheRosterExtractAndTheReport) {
    const ModuleCase& c = GetParam();
    ScratchFolder folder;
    if (!c.roster.empty()) folder.put("studentList.txt", c.roster);
    if (!c.log.empty()) folder.put("AttendanceRecord.txt", c.log);
    ModuleReportOutcome outcome = makeModuleReport(c.module);
    EXPECT_EQ(outcome.moduleInRoster, c.inRoster);
    EXPECT_TRUE(outcome.failure.ok()) << outcome.failure.file();
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"), c.info);
    EXPECT_EQ(folder.read("ModuleReport.xls"), reportBytes(c.module, c.rows));
}

const std::string threeStudents = "A,S1,1,A,M1\r\nB,S2,1,A,M1\r\nC,S3,1,A,M1\r\n";

// A module counts in fields 4 to 11 once empty fields are dropped. "A,,S1,1,A,M1,,M2" becomes A,
// S1, 1, A, M1, M2 with M1 in field 4, so the line is selected and copied with its double commas.
// "B,S2,,A,M1,M2" becomes B, S2, A, M1, M2 with M1 in field 3, so it is not. Comparison is exact,
// in case and in spaces. A last roster line without a line break gets one in the extract.
INSTANTIATE_TEST_SUITE_P(
    Roster, ModuleReportCases,
    ::testing::Values(
        ModuleCase{"ModuleInField4And11SelectedNotIn12",
                   "A,S1,1,A,M1\r\nB,S2,1,A,x5,x6,x7,x8,x9,x10,x11,M1\r\nC,S3,1,A,x5,x6,x7,x8,x9,x10,x11,x12,M1\r\n",
                   "", "M1", true,
                   "A,S1,1,A,M1\r\nB,S2,1,A,x5,x6,x7,x8,x9,x10,x11,M1\r\n",
                   {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 0, 0)}},
        ModuleCase{"ModuleTwiceInALineSelectsItOnce", "A,S1,1,A,M1,M2,M1\r\n", "S1,M1,1\r\n", "M1", true,
                   "A,S1,1,A,M1,M2,M1\r\n", {row("S1", 1, 0, 0, 0)}},
        ModuleCase{"ModuleOnlyInFields2And3BringsTheAlert", "A,S1,M1,M1,M2\r\n", "", "M1", false, "", {}},
        ModuleCase{"ModuleOnlyInNameOrIdBringsTheAlert", "M1,M1,1,A,M2\r\n", "", "M1", false, "", {}},
        ModuleCase{"OnlyTheFirstOfManyLinesKeepsTheAlertAway",
                   "A,S1,1,A,M1\r\nB,S2,1,A,M2\r\nC,S3,1,A,M2\r\nD,S4,1,A,M3\r\n", "", "M1", true, "A,S1,1,A,M1\r\n",
                   {row("S1", 0, 0, 0, 0)}},
        ModuleCase{"CaseCounts", "A,S1,1,A,m101\r\n", "", "M101", false, "", {}},
        ModuleCase{"LeadingSpaceCounts", "A,S1,1,A,M101\r\n", "", " M101", false, "", {}},
        ModuleCase{"MissingRosterBringsTheAlertAndAnEmptyReport", "", "S1,M1,1\r\n", "M1", false, "", {}},
        ModuleCase{"EmptyModuleNumberSelectsAndCountsNothing", "A,S1,1,A,M1\r\n", "S1,M1,1\r\n", "", false, "", {}},
        ModuleCase{"EmptyFieldsAreKeptInTheCopyAndShiftTheModules", "A,,S1,1,A,M1,,M2\r\nB,S2,,A,M1,M2\r\n", "",
                   "M1", true, "A,,S1,1,A,M1,,M2\r\n", {row("S1", 0, 0, 0, 0)}},
        ModuleCase{"LastRosterLineWithoutLineBreak", "A,S1,1,A,M1\r\nB,S2,1,A,M1", "", "M1", true,
                   "A,S1,1,A,M1\r\nB,S2,1,A,M1\r\n", {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 0, 0)}},
        ModuleCase{"IdOf99CharactersFits", "N," + std::string(99, 'i') + ",1,A,M1\r\n",
                   std::string(99, 'i') + ",M1,4\r\n", "M1", true, "N," + std::string(99, 'i') + ",1,A,M1\r\n",
                   {row(std::string(99, 'i'), 0, 0, 0, 1)}}));

// Log fields, too, are read with the empty ones dropped: ",,S3,M1,,3," is a late mark of S3, while
// ",M1,1" leaves two fields and counts nothing. A status has to be one character from 1 to 4, so
// "01" and "1 " add nothing. "S1,M1,2,1" counts as absent, because the third field is the status
// whatever follows it. Counts belong to the id, so two roster lines with one id both show the full
// counts.
INSTANTIATE_TEST_SUITE_P(
    Log, ModuleReportCases,
    ::testing::Values(
        ModuleCase{"EachStatusToItsOwnCount", threeStudents,
                   "S1,M1,1\r\nS1,M1,2\r\nS1,M1,3\r\nS1,M1,4\r\nS2,M1,4\r\nS3,M1,2\r\nS3,M1,2\r\n", "M1", true,
                   threeStudents, {row("S1", 1, 1, 1, 1), row("S2", 0, 0, 0, 1), row("S3", 0, 2, 0, 0)}},
        ModuleCase{"OtherModuleOtherStudentAndTwoFieldsAddNothing", threeStudents,
                   "S1,M2,1\r\nS9,M1,1\r\nS1,M1\r\nS2,M1,1\r\n", "M1", true, threeStudents,
                   {row("S1", 0, 0, 0, 0), row("S2", 1, 0, 0, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"StatusMustBeExactlyOneOfTheFour", threeStudents,
                   "S1,M1,01\r\nS1,M1,1 \r\nS1,M1, 1\r\nS1,M1,5\r\nS1,M1,a\r\nS1,M1,0000\r\nS1,M1,12\r\n", "M1",
                   true, threeStudents, {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"RecordWrittenTwiceCountsTwice", threeStudents, "S2,M1,3\r\nS2,M1,3\r\n", "M1", true,
                   threeStudents, {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 2, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"FourthFieldAndDoubledCommasStillCount", threeStudents,
                   "S1,M1,1,note\r\nS1,,M1,,2\r\n,,S3,M1,,3,\r\n", "M1", true, threeStudents,
                   {row("S1", 1, 1, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 1, 0)}},
        ModuleCase{"CaseCountsInTheLog", threeStudents, "s1,M1,1\r\nS1,m1,1\r\n", "M1", true, threeStudents,
                   {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"RecordWithoutIdIsNotCounted", threeStudents, ",M1,1\r\nM1,1\r\n", "M1", true, threeStudents,
                   {row("S1", 0, 0, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"RecordOfAModuleNumberWithACommaTakesItsSecondPartAsStatus", threeStudents, "S1,M1,2,1\r\n", "M1", true,
                   threeStudents, {row("S1", 0, 1, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 0, 0)}},
        ModuleCase{"TwoRosterLinesWithTheSameIdShowTheSameCounts",
                   "A,S1,1,A,M1\r\nB,S2,1,A,M1\r\nA again,S1,2,B,M1\r\n", "S1,M1,1\r\nS1,M1,2\r\nS2,M1,4\r\n", "M1",
                   true, "A,S1,1,A,M1\r\nB,S2,1,A,M1\r\nA again,S1,2,B,M1\r\n",
                   {row("S1", 1, 1, 0, 0), row("S2", 0, 0, 0, 1), row("S1", 1, 1, 0, 0)}}));

// The roster and log of a module taken by count students, where student i has i % 5 present marks and
// one late mark when i is odd; with the rows the report must show for them.
struct LargeModule {
    // The roster holds just the students who take M1, so it is also the expected extract.
    std::string roster;
    // The marks stand in the order of the students, with a student's present marks before the late
    // one.
    std::string log;
    // One row for each student in roster order, without the empty rows, which reportBytes adds.
    std::vector<std::string> rows;
};

// The counts differ between neighbours, so a row that took the counts of the student before or
// after it would show. Student 7 is S1007 with 7 % 5 = 2 present marks and one late mark, which
// gives row("S1007", 2, 0, 1, 0).
LargeModule largeModule(int count) {
    LargeModule module;
    for (int i = 0; i < count; ++i) {
        std::string id = "S" + std::to_string(1000 + i);
        // M9 comes first so that the module looked for is not in the first module field.
        module.roster += student(id, "M9,M1");
        for (int mark = 0; mark < i % 5; ++mark) module.log += id + ",M1,1\r\n";
        if (i % 2 == 1) module.log += id + ",M1,3\r\n";
        module.rows.push_back(row(id, i % 5, 0, i % 2, 0));
    }
    return module;
}

// The parameter is the number of students. The values 69, 70 and 71 lie on both sides of the 70
// rows that a small report is filled up to. With 5,000 students the log has 10,000 present and
// 2,500 late marks of 12 bytes each, or 150,000 bytes.
class ModuleSize : public ::testing::TestWithParam<int> {};

TEST_P(ModuleSize, EveryStudentHasARowWithItsOwnCounts) {
    LargeModule module = largeModule(GetParam());
    ScratchFolder folder;
    // A student of another module stands first, so that a row's place differs from its line in the
    // roster. That student must not show up in the extract or take a slot.
    folder.put("studentList.txt", "Other,S0,1,A,M2\r\n" + module.roster);
    folder.put("AttendanceRecord.txt", module.log);
    ASSERT_TRUE(makeModuleReport("M1").moduleInRoster);
    EXPECT_EQ(folder.read("ReportModuleInfo.txt"), module.roster);
    EXPECT_EQ(folder.read("ModuleReport.xls"), reportBytes("M1", module.rows));
}

// 5,000 students make a log that is read in parts by two threads.
INSTANTIATE_TEST_SUITE_P(StudentsInTheModule, ModuleSize, ::testing::Values(69, 70, 71, 75, 300, 5000));

// Three reports in one folder, with three rows, one row and none. S3 moves from the third slot to
// the first, so a slot, a count or the end of a longer file left over from the run before would
// change the bytes.
TEST(ModuleReport, NoRowOfAnEarlierReportRemains) {
    ScratchFolder folder;
    folder.put("studentList.txt", "A,S1,1,A,M1\r\nB,S2,1,A,M1\r\nC,S3,1,A,M1,M2\r\n");
    folder.put("AttendanceRecord.txt", "S1,M1,1\r\nS3,M2,2\r\n");
    EXPECT_TRUE(makeModuleReport("M1").failure.ok());
    EXPECT_EQ(folder.read("ModuleReport.xls"),
              reportBytes("M1", {row("S1", 1, 0, 0, 0), row("S2", 0, 0, 0, 0), row("S3", 0, 0, 0, 0)}));
    EXPECT_TRUE(makeModuleReport("M2").failure.ok());
    EXPECT_EQ(folder.read("ModuleReport.xls"), reportBytes("M2", {row("S3", 0, 1, 0, 0)}));
    // No student takes this module, yet both files are still written anew, so the rows of M2 have
    // to go.
    EXPECT_TRUE(makeModuleReport("none").failure.ok());
    EXPECT_EQ(folder.read("ModuleReport.xls"), reportBytes("none", {}));
}

// Slots follow the lines of the extract one to one. If a line without an id were skipped, the ids
// after it would move up and the rows would no longer match the extract.
TEST(ModuleSlots, EveryLineTakesASlotEvenWithoutAnId) {
    RecordStream info = recordStreamFromText("A,S1,1,A,M1\r\nB\r\n\r\nC,S3\r\n");
    // Five old ids against four lines: loading has to clear the table, for overwriting in place
    // would leave a fifth entry.
    ModuleSlotTable table{{"stale", "stale", "stale", "stale", "stale"}};
    loadModuleSlots(info, table);
    EXPECT_EQ(table.ids, (std::vector<std::string>{"S1", "", "", "S3"}));
}

// The counts come from the same roster for all three modules: EE301 is taken by S1 and S3, MA1 by
// all three students. The later steps change the roster to reach the singular wording and the
// message for a roster that cannot be read.
TEST(ModuleReportLine, SaysHowManyStudentsOfWhichModuleOrWhyNoReport) {
    ScratchFolder folder;
    folder.put("studentList.txt", student("S1", "EE301,MA1") + student("S2", "MA1") + student("S3", "MA1,EE301"));
    const std::pair<const char*, const char*> cases[] = {
        {"EE301", "ModuleReport.xls written: 2 students of EE301"},
        {"MA1", "ModuleReport.xls written: 3 students of MA1"},
        {"ee301", "ModuleReport.xls written: 0 students of ee301, which is not in studentList.txt"},
    };
    for (const auto& [module, line] : cases) EXPECT_EQ(moduleReportLine(module, makeModuleReport(module)), line);
    folder.put("studentList.txt", student("S1", "EE301"));
    EXPECT_EQ(moduleReportLine("EE301", makeModuleReport("EE301")), "ModuleReport.xls written: 1 student of EE301");

    // A folder in place of the roster can be found but not read. That is reported through
    // unreadable, unlike a missing roster, which counts as one without students. The file has to
    // go first, since a folder cannot be made under a name in use.
    std::filesystem::remove("studentList.txt");
    std::filesystem::create_directory("studentList.txt");
    const ModuleReportOutcome unreadable = makeModuleReport("EE301");
    ASSERT_FALSE(unreadable.unreadable.ok());
    EXPECT_EQ(moduleReportLine("EE301", unreadable), reportNotReadMessage("module report", unreadable.unreadable));
}

// The extract of the test's roster; on a full disk that has room for it alone, the report fails.
const std::string extractOfRoster = "A,S1,1,A,M1\r\n";

// Blocks one of the two output files and checks which file the outcome names, with which error,
// and what became of the other file. The extract is written first, so a failure there must leave
// the report of an earlier run as it was.
class ModuleReportWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(ModuleReportWriteFailure, NamesTheFileAndTheError) {
    const WriteFailureCase& c = GetParam();
    // cannotBlock gives an empty text when this kind of block works here, and otherwise the reason
    // for skipping.
    if (*cannotBlock(c.blocker)) GTEST_SKIP() << cannotBlock(c.blocker);
    ScratchFolder folder;
    folder.put("studentList.txt", "A,S1,1,A,M1\r\n");
    folder.put("AttendanceRecord.txt", "S1,M1,1\r\n");
    // The old report goes in only when the extract is the blocked file. Its text then shows
    // whether the report was touched.
    if (std::string(c.blockedFile) != "ModuleReport.xls") folder.put("ModuleReport.xls", "old report");
    std::optional<testos::FileSizeLimit> fullDisk;
    // With the report blocked, the limit is the 13 bytes of the extract, which fits exactly, while
    // the longer report does not. With the extract blocked the limit is 0, so that not even its
    // first byte fits.
    block(c.blockedFile, c.blocker, std::string(c.blockedFile) == "ModuleReport.xls" ? extractOfRoster.size() : 0,
          fullDisk);
    ModuleReportOutcome outcome = makeModuleReport("M1");
    // The limit ends before the checks, so that what follows runs without it.
    fullDisk.reset();
    EXPECT_TRUE(outcome.moduleInRoster);
    EXPECT_EQ(outcome.failure.file(), c.blockedFile);
    expectBlockedFailure(c, outcome.failure.code());
    // True in the cases where the report itself is blocked: the extract must be complete by then.
    // In the other cases the old report must still be there.
    if (c.reportWritten) {
        EXPECT_EQ(folder.read("ReportModuleInfo.txt"), extractOfRoster);
    } else {
        EXPECT_EQ(folder.read("ModuleReport.xls"), "old report") << "the report is left alone";
    }
    std::string message = reportNotWrittenMessage("module report", outcome.failure);
    EXPECT_NE(message.find("module report could not be written"), std::string::npos) << message;
    EXPECT_NE(message.find(c.blockedFile), std::string::npos) << message;
    // The one-line summary of a failed run is the failure message itself, not a count of students.
    EXPECT_EQ(moduleReportLine("M1", outcome), message);
}

// EISDIR is the error of opening a folder for writing, EFBIG that of writing past a file size
// limit. The last value tells whether the extract was already written when the failure came.
INSTANTIATE_TEST_SUITE_P(
    Files, ModuleReportWriteFailure,
    ::testing::Values(
        WriteFailureCase{"RosterExtractIsADirectory", "ReportModuleInfo.txt", Blocker::Directory, EISDIR, false},
        WriteFailureCase{"RosterExtractOnAFullDisk", "ReportModuleInfo.txt", Blocker::FullDisk, EFBIG, false},
        WriteFailureCase{"ReportIsADirectory", "ModuleReport.xls", Blocker::Directory, EISDIR, true},
        WriteFailureCase{"ReportOnAFullDisk", "ModuleReport.xls", Blocker::FullDisk, EFBIG, true},
        WriteFailureCase{"RosterExtractIsReadOnly", "ReportModuleInfo.txt", Blocker::ReadOnly, 0, false},
        WriteFailureCase{"ReportIsReadOnly", "ModuleReport.xls", Blocker::ReadOnly, 0, true}));

}  // namespace
