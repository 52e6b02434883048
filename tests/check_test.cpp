/*
 * Runs checkClassFolder on small class folders and compares what it prints and counts with what
 * each folder should give. The tests build on one clean class and replace or leave out some of its
 * files, so that a reported problem can come only from that change. Two tables of cases hold the
 * single findings, one for changes that give exactly one problem and one for changes that give
 * none; the tests after them cover numbering, limits, reading in parts, allocations and
 * cancelling. Files are written relative to the current folder, so a ScratchFolder has to exist
 * before putClass is called, and check comes after both.
 */
#include "check/class_check.h"
#include "rollcall/file_parts.h"

#include "bitmap_file.h"
#include "counting_allocator.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small class in which nothing is wrong: three students, each with a photo, totals and marks.
const std::map<std::string, std::string> cleanClass = {
    {"studentList.txt", "Ann Bell,S1,1,A,MA1,EE1\r\n"
                        "Bob Cole,S2,2,B,MA1,CP1\r\n"
                        "Cy Dunn,S3,3,C,MA1\r\n"},
    {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\n"},
    {"AttendanceRecord.txt", "S1,MA1,1\r\nS2,CP1,2\r\nS3,MA1,3\r\nS1,EE1,4\r\n"},
    {"S1.bmp", bitmap::rgb(4, 4)},
    {"S2.bmp", bitmap::rgb(4, 4)},
    {"S3.bmp", bitmap::rgb(4, 4)},
};

// The third roster line of the clean class, for cases that keep it and add a line before or after
// it.
const std::string cyDunn = "Cy Dunn,S3,3,C,MA1\r\n";

// The clean class with some files replaced; "-" leaves a file out, and a name ending in '/' is a folder.
void putClass(const std::map<std::string, std::string>& changes) {
    // Works on a copy, so that cleanClass stays the same for the next test.
    std::map<std::string, std::string> files = cleanClass;
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    for (const auto& [name, bytes] : files) {
        // Leaving a file out means not writing it; a file already in the folder is not deleted. To
        // put a folder in the place of a file, a case needs two entries, "S3.bmp" with "-" and
        // "S3.bmp/": they are different keys, and without the first the file would be written
        // before the folder and hold its name.
        if (bytes == "-") continue;
        if (name.back() == '/')
            std::filesystem::create_directory(name);
        else
            ScratchFolder::put(name, bytes);
    }
}

// The counts that the check returned, and its printed text split into lines: the findings first,
// the summary last.
struct CheckRun {
    CheckTotals totals;
    std::vector<std::string> lines;
};

// Checks the folder, by default the current one. A folder is given with its closing slash, as in
// "class/". getline yields no empty line after the last line break, so a check without findings
// leaves exactly one line, the summary.
CheckRun check(const std::string& folder = "") {
    std::ostringstream out;
    CheckRun run;
    run.totals = checkClassFolder(folder, out);
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) run.lines.push_back(line);
    return run;
}

std::string rosterWith(const std::string& thirdLine) {
    return "Ann Bell,S1,1,A,MA1,EE1\r\nBob Cole,S2,2,B,MA1,CP1\r\n" + thirdLine;
}

struct ProblemCase {
    const char* name;
    std::map<std::string, std::string> changes;
    const char* where;   // the "FILE:LINE:" that the problem is reported at
    const char* phrase;  // what the message must say
    bool namesDifferInCase = false;  // a problem only where file names tell case apart
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class OneProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(OneProblem, IsReportedAtItsLineAndNothingElseIs) {
    // The text is empty where file names tell case apart; elsewhere it holds the reason for
    // skipping. On such a system S3.BMP would be found as S3.bmp and there would be no problem to
    // report.
    if (GetParam().namesDifferInCase && *testos::noCaseSensitiveNames) GTEST_SKIP() << testos::noCaseSensitiveNames;
    ScratchFolder folder;
    putClass(GetParam().changes);
    CheckRun run = check();
    // These two have to stop the test, because the lines below index lines[0] and lines[1]. Two
    // lines are the one problem and the summary.
    ASSERT_EQ(run.totals.problems, 1u) << ::testing::PrintToString(run.lines);
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    // rfind with position 0 tests only the start of the line. The space added after the place
    // keeps the match to the whole "FILE:LINE:" part.
    EXPECT_EQ(run.lines[0].rfind(std::string(GetParam().where) + " ", 0), 0u) << run.lines[0];
    EXPECT_NE(run.lines[0].find(GetParam().phrase), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[1].rfind("1 problem found (1 in ", 0), 0u) << run.lines[1];
}

// Each case changes just enough to cause one problem, so a change with side effects comes with the
// files that undo them, such as a log without the student's record. Lengths leave out the line
// break: 18 characters and 230 commas make the line of 248. The 2000 by 1500 photo takes 6000
// bytes a row, 9,000,054 in all with its headers, shown as 8.6 MB. PhotoHugeHeader claims 60000 by
// 60000 pixels but holds no pixel data. The strings with a NUL byte are built with their lengths,
// 22 and 12, since a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    EachCheck, OneProblem,
    ::testing::Values(
        ProblemCase{"RosterLineOver199",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1" + std::string(230, ',') + "\r\n")}},
                    "studentList.txt:3:", "line of 248 characters, over the 199"},
        ProblemCase{"DoubledComma", {{"studentList.txt", rosterWith("Cy Dunn,S3,3,,C,MA1\r\n")}},
                    "studentList.txt:3:", "doubled comma before 'C'"},
        ProblemCase{"LeadingComma", {{"studentList.txt", rosterWith(",Cy Dunn,S3,3,C,MA1\r\n")}},
                    "studentList.txt:3:", "leading comma"},
        ProblemCase{"NoModuleCode",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C\r\n")},
                     {"AttendanceRecord.txt", "S1,MA1,1\r\n"}},
                    "studentList.txt:3:", "no module code"},
        ProblemCase{"IdOnTwoLines", {{"studentList.txt", rosterWith(cyDunn + "Di Egan,S3,4,D,MA1\r\n")}},
                    "studentList.txt:4:", "ID 'S3' is also on line 3"},
        ProblemCase{"ModuleCodeTwice", {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1,MA1\r\n")}},
                    "studentList.txt:3:", "module code 'MA1' is written twice"},
        ProblemCase{"NoGroupCode", {{"studentList.txt", rosterWith("Cy Dunn,S3,c,x,MA1\r\n")}},
                    "studentList.txt:3:", "no group button selects"},
        ProblemCase{"GroupCodeOnlyWhereTheModuleIs",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,x,y,1\r\n")},
                     {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\n1,10\r\n"},
                     {"AttendanceRecord.txt", "S1,MA1,1\r\n"}},
                    "studentList.txt:3:", "no group button selects"},
        // Group codes after the module codes select nobody: each group is read from its own field.
        ProblemCase{"GroupCodesAfterTheModuleCodes",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,x,y,MA1,1,A\r\n")},
                     {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\n1,10\r\nA,10\r\n"},
                     {"AttendanceRecord.txt", "S1,MA1,1\r\n"}},
                    "studentList.txt:3:", "no group button selects this student: a lecture group (1 to 4) is read from the 3rd field"},
        ProblemCase{"PhotoMissing", {{"S3.bmp", "-"}}, "studentList.txt:3:", "no photo: S3.bmp is missing"},
        ProblemCase{"PhotoUnderAnotherName", {{"S3.bmp", "-"}, {"S3.BMP", bitmap::rgb(2, 2)}}, "studentList.txt:3:",
                    "no photo: S3.bmp is missing, so the photo box stays empty for this student; S3.BMP is there", true},
        ProblemCase{"PhotoAsJpeg", {{"S3.bmp", "-"}, {"s3.jpg", "\xFF\xD8\xFF"}}, "studentList.txt:3:",
                    "s3.jpg is there: 'attendance-cli photos"},
        ProblemCase{"PhotoSlowToShow", {{"S3.bmp", bitmap::rgb(2000, 1500)}}, "studentList.txt:3:",
                    "photo S3.bmp is large (8.6 MB, about 0.06 s to show at every Next)"},
        ProblemCase{"PhotoNotABitmap", {{"S3.bmp", "GIF89a"}}, "studentList.txt:3:", "photo S3.bmp cannot be shown"},
        ProblemCase{"PhotoHugeHeader",
                    {{"S3.bmp", bitmap::file(bitmap::Layout{60000, 60000, 24, 0, 40, 1, 0, 0})}},
                    "studentList.txt:3:", "photo S3.bmp cannot be shown"},
        ProblemCase{"PhotoIsAFolder", {{"S3.bmp", "-"}, {"S3.bmp/", ""}}, "studentList.txt:3:",
                    "photo S3.bmp cannot be shown"},
        ProblemCase{"IdWithASlash",
                    {{"studentList.txt", rosterWith("Cy Dunn,S/3,3,C,MA1\r\n")},
                     {"AttendanceRecord.txt", "S/3,MA1,1\r\n"}},
                    "studentList.txt:3:", "holds a slash"},
        ProblemCase{"IdWithANulByte",
                    {{"studentList.txt", rosterWith(std::string("Cy Dunn,S3\0x,3,C,MA1\r\n", 22))},
                     {"AttendanceRecord.txt", std::string("S3\0x,MA1,1\r\n", 12)}},
                    "studentList.txt:3:", "ID 'S3\\x00x' holds a NUL byte"},
        ProblemCase{"IdWithAColon",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3:x,3,C,MA1\r\n")},
                     {"AttendanceRecord.txt", "S3:x,MA1,1\r\n"}},
                    "studentList.txt:3:", "ID 'S3:x' holds a colon, so no photo"},
        ProblemCase{"IdNamingADevice",
                    {{"studentList.txt", rosterWith("Cy Dunn,Aux,3,C,MA1\r\n")},
                     {"AttendanceRecord.txt", "Aux,MA1,1\r\n"}},
                    "studentList.txt:3:", "ID 'Aux' names a Windows device, so no photo"},
        ProblemCase{"ModuleWithoutTotal", {{"modulesTotal.txt", "MA1,24\r\nCP1,12\r\n"}}, "studentList.txt:1:",
                    "module 'EE1' has no lesson total"},
        // A strand code before the last field is read as a module code; in the last field it is the strand.
        ProblemCase{"StrandCodeAmongTheModuleCodes", {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,E,MA1\r\n")}},
                    "studentList.txt:3:", "module 'E' has no lesson total in modulesTotal.txt: the student report "
                                          "shows N/A as its absence percentage ('E' is a group code"},
        ProblemCase{"TotalNotWhole", {{"modulesTotal.txt", "MA1,24\r\nEE1,12.5\r\nCP1,12\r\n"}}, "modulesTotal.txt:2:",
                    "total '12.5' of module 'EE1' is not a whole number: it is read as 12"},
        ProblemCase{"TotalNotANumber", {{"modulesTotal.txt", "MA1,24\r\nEE1,twelve\r\nCP1,12\r\n"}},
                    "modulesTotal.txt:2:", "read as 0, and the absence percentage shows N/A"},
        ProblemCase{"TotalMissingAfterCode", {{"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nXX9\r\n"}},
                    "modulesTotal.txt:4:", "module 'XX9' has no total after it"},
        ProblemCase{"ModuleTwiceWithDifferentTotals",
                    {{"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nMA1,20\r\n"}}, "modulesTotal.txt:4:",
                    "module 'MA1' is also on line 1 with total '24': the last line wins, so its total is '20'"},
        ProblemCase{"TotalsLineOver99",
                    {{"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12" + std::string(100, ',') + "\r\n"}},
                    "modulesTotal.txt:3:", "line of 106 characters, over the 99"},
        ProblemCase{"TotalsMissing", {{"modulesTotal.txt", "-"}}, "modulesTotal.txt:", "missing"},
        ProblemCase{"RecordWithTwoFields", {{"AttendanceRecord.txt", "S1,MA1,1\r\nS2,CP1\r\n"}},
                    "AttendanceRecord.txt:2:", "too few fields"},
        ProblemCase{"RecordWithEmptyModule", {{"AttendanceRecord.txt", "S1,,1\r\n"}}, "AttendanceRecord.txt:1:",
                    "too few fields"},
        ProblemCase{"RecordWithEmptyId", {{"AttendanceRecord.txt", "S1,MA1,1\r\n,MA1,1\r\n"}},
                    "AttendanceRecord.txt:2:", "empty ID"},
        ProblemCase{"RecordWithUnknownStatus", {{"AttendanceRecord.txt", "S1,MA1,0000\r\n"}}, "AttendanceRecord.txt:1:",
                    "status '0000' is none of 1, 2, 3, 4"},
        ProblemCase{"RecordWithSpacedStatus", {{"AttendanceRecord.txt", "S1,MA1, 1\r\n"}}, "AttendanceRecord.txt:1:",
                    "status ' 1'"},
        ProblemCase{"RecordOfUnknownId", {{"AttendanceRecord.txt", "S1,MA1,1\r\ns1,MA1,1\r\n"}},
                    "AttendanceRecord.txt:2:", "ID 's1' is on no roster line"},
        ProblemCase{"RecordOfUnknownModule", {{"AttendanceRecord.txt", "S1,ZZ1,1\r\n"}}, "AttendanceRecord.txt:1:",
                    "module 'ZZ1' is on no roster line"},
        ProblemCase{"RecordOfModuleNotTaken", {{"AttendanceRecord.txt", "S3,EE1,1\r\n"}}, "AttendanceRecord.txt:1:",
                    "student 'S3' does not take module 'EE1'"},
        ProblemCase{"RecordLineOver199",
                    {{"AttendanceRecord.txt", "S1,MA1,1" + std::string(200, ',') + "\r\n"}},
                    "AttendanceRecord.txt:1:", "line of 208 characters, over the 199"},
        // Values that a spreadsheet runs as a formula or that hold control characters or bytes that are not UTF-8.
        ProblemCase{"FormulaAsId",
                    {{"studentList.txt", rosterWith("Cy Dunn,=3,3,C,MA1\r\n")},
                     {"=3.bmp", bitmap::rgb(4, 4)},
                     {"AttendanceRecord.txt", "S1,MA1,1\r\n=3,MA1,1\r\n"}},
                    "studentList.txt:3:", "ID '=3' starts with '=', which a spreadsheet runs as a formula"},
        ProblemCase{"TabInName", {{"studentList.txt", rosterWith("Cy\tDunn,S3,3,C,MA1\r\n")}}, "studentList.txt:3:",
                    "name 'Cy\\x09Dunn' holds a tab; import-roster refuses such a value"},
        ProblemCase{"NameNotInUtf8", {{"studentList.txt", rosterWith("Cy D\xFCnn,S3,3,C,MA1\r\n")}},
                    "studentList.txt:3:", "name 'Cy D\\xfcnn' is not valid UTF-8 (byte 5 is 0xFC)"},
        ProblemCase{"ControlCharacterInLectureGroup", {{"studentList.txt", rosterWith("Cy Dunn,S3,3\x7F,C,MA1\r\n")}},
                    "studentList.txt:3:", "lecture group '3\\x7f' holds the control character 0x7F"},
        ProblemCase{"NegativeModuleCode",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1,-5\r\n")},
                     {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\n-5,10\r\n"}},
                    "studentList.txt:3:", "module code '-5' starts with '-'"},
        // A cell of several codes imported whole before: one code to the roll call and the reports.
        ProblemCase{"ModuleCodesInOneField",
                    {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1; EE1\r\n")},
                     {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nMA1; EE1,10\r\n"},
                     {"AttendanceRecord.txt", "S1,MA1,1\r\n"}},
                    "studentList.txt:3:", "module code 'MA1; EE1' holds ';': the roll call and the reports read it as one code"},
        ProblemCase{"IdsDifferingInCase",
                    {{"studentList.txt", rosterWith(cyDunn + "Di Egan,s3,4,D,MA1\r\n")}, {"s3.bmp", bitmap::rgb(4, 4)}},
                    "studentList.txt:4:", "ID 's3' differs only in letter case from ID 'S3' on line 3: on Windows"},
        ProblemCase{"RosterMissing",
                    {{"studentList.txt", "-"}, {"modulesTotal.txt", "-"}, {"AttendanceRecord.txt", "-"}},
                    "studentList.txt:", "missing: the class has no students"},
        ProblemCase{"RosterIsAFolder",
                    {{"studentList.txt", "-"}, {"studentList.txt/", ""}, {"AttendanceRecord.txt", "-"}},
                    "studentList.txt:", "cannot be read (Is a directory)"}));

// Things that look odd but lose nothing: the check must stay silent about them.
struct SilentCase {
    const char* name;
    // A case has to keep three students on the roster, since the summary is compared with that
    // number.
    std::map<std::string, std::string> changes;
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }

class NoProblem : public ::testing::TestWithParam<SilentCase> {};

TEST_P(NoProblem, IsReported) {
    ScratchFolder folder;
    putClass(GetParam().changes);
    CheckRun run = check();
    EXPECT_EQ(run.totals.problems, 0u) << ::testing::PrintToString(run.lines);
    // One line is the summary alone, so a note or warning that is not counted as a problem would
    // fail here too.
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0].rfind("No problems found: 3 students, ", 0), 0u) << run.lines[0];
}

// Several cases stand right beside a reported one. 18 characters and 181 commas make exactly 199,
// the longest roster line allowed. "S1,,MA1,1" still gives three fields once the empty one is
// skipped, whereas "S1,,1" in the table above leaves two. A module may be repeated with the same
// total, but not with another one. The doubled comma is harmless only behind the eight module
// codes MA1 to M8; before the codes it is a problem.
INSTANTIATE_TEST_SUITE_P(
    Harmless, NoProblem,
    ::testing::Values(
        SilentCase{"CleanClass", {}},
        SilentCase{"RosterLineOfExactly199",
                   {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1" + std::string(181, ',') + "\r\n")}}},
        SilentCase{"TrailingCommas", {{"studentList.txt", rosterWith("Cy Dunn,S3,3,C,MA1,,\r\n")}}},
        SilentCase{"DoubledCommaAfterTheModuleCodes",
                   {{"studentList.txt",
                     rosterWith("Cy Dunn,S3,3,C,MA1,M2,M3,M4,M5,M6,M7,M8,,note\r\n")},
                    {"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nM2,1\r\nM3,1\r\nM4,1\r\nM5,1\r\nM6,1\r\n"
                                         "M7,1\r\nM8,1\r\n"}}},
        SilentCase{"BlankRosterLine", {{"studentList.txt", rosterWith("\r\n" + cyDunn)}}},
        SilentCase{"SameTotalTwice", {{"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nMA1,24\r\n"}}},
        SilentCase{"TotalOfAModuleNobodyTakes", {{"modulesTotal.txt", "MA1,24\r\nEE1,12\r\nCP1,12\r\nOLD9,30\r\n"}}},
        SilentCase{"RecordWithANote", {{"AttendanceRecord.txt", "S1,MA1,1,late bus\r\n"}}},
        SilentCase{"RecordWithDoubledComma", {{"AttendanceRecord.txt", "S1,,MA1,1\r\n"}}},
        SilentCase{"LogWithoutLineBreaks", {{"AttendanceRecord.txt", "S1,MA1,1\nS2,CP1,2"}}},
        SilentCase{"LogMissing", {{"AttendanceRecord.txt", "-"}}},
        SilentCase{"HyphensApostrophesAndAccentsInsideValues",
                   {{"studentList.txt", rosterWith("Mary-Jane O'Brien \xC3\x93 Riada,S3,3,C,MA1\r\n")}}},
        SilentCase{"PhotoLargerThanTheBox", {{"S3.bmp", bitmap::rgb(900, 700)}}}));

// Ten records with the unknown status 9 are all counted, but only the first shownPerKind get a
// line of their own. One line for the rest and the summary follow, hence shownPerKind + 2 lines.
TEST(ClassCheck, ShowsTheFirstFewOfARepeatedProblemAndCountsTheRest) {
    ScratchFolder folder;
    std::string log;
    for (int i = 0; i < 10; ++i) log += "S1,MA1,9\r\n";
    putClass({{"AttendanceRecord.txt", log}});
    CheckRun run = check();
    EXPECT_EQ(run.totals.problems, 10u);
    EXPECT_EQ(run.totals.logProblems, 10u);
    ASSERT_EQ(run.lines.size(), shownPerKind + 2);
    for (std::size_t i = 0; i < shownPerKind; ++i)
        EXPECT_EQ(run.lines[i].rfind("AttendanceRecord.txt:" + std::to_string(i + 1) + ": status '9'", 0), 0u);
    // The 7 is what is left of 10 after three shown, so this text has to change along with
    // shownPerKind.
    EXPECT_EQ(run.lines[shownPerKind],
              "AttendanceRecord.txt: 7 more attendance records with an unknown status (not shown)");
    EXPECT_EQ(run.lines.back(),
              "10 problems found (10 in AttendanceRecord.txt): 3 students, 3 modules, 3 lesson totals, "
              "10 attendance records");
}

// If the last fields E, CP and C were read as module codes, there would be six modules instead of
// three, and each of the new ones would lack a lesson total.
TEST(ClassCheck, StrandsInTheLastFieldAreNoModules) {
    ScratchFolder folder;
    putClass({{"studentList.txt", "Ann Bell,S1,1,A,MA1,EE1,E\r\nBob Cole,S2,2,B,MA1,CP1,CP\r\nCy Dunn,S3,3,C,MA1,C\r\n"}});
    const CheckRun run = check();
    EXPECT_EQ(run.totals.problems, 0u) << run.lines.front();
    EXPECT_EQ(run.totals.modules, 3u) << "E, CP and C counted as modules";
}

TEST(ClassCheck, NumbersLinesAsTheyStandInTheFile) {
    // A line cut into pieces is one line of the file, and so is a line of exactly the maximum.
    ScratchFolder folder;
    // Each row is 23 characters before its commas: 23 + 182 gives the reported 205, and 23 + 176
    // gives exactly 199, which is allowed. In the log, 8 + 191 gives 199 and 8 + 300 gives 308.
    // The faults placed on the third line of each file show whether the lines before them were
    // counted once each.
    putClass({{"studentList.txt", "Ann Bell,S1,1,A,MA1,EE1" + std::string(182, ',') + "\r\n" +
                                      "Bob Cole,S2,2,B,MA1,CP1" + std::string(176, ',') + "\r\n" +
                                      "Cy Dunn,S3,3,C,MA1,MA1\r\n"},
              {"AttendanceRecord.txt", "S1,MA1,1" + std::string(191, ',') + "\r\nS1,MA1,1" + std::string(300, ',') +
                                           "\nS2,CP1,7\r\n"}});
    CheckRun run = check();
    // Has to stop the test on another count, as the four lines below are indexed. Their order is
    // also expected: the roster's problems before those of the log, and by line within each file.
    ASSERT_EQ(run.totals.problems, 4u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0].rfind("studentList.txt:1: line of 205 characters", 0), 0u) << run.lines[0];
    EXPECT_EQ(run.lines[1].rfind("studentList.txt:3: module code 'MA1' is written twice", 0), 0u) << run.lines[1];
    EXPECT_EQ(run.lines[2].rfind("AttendanceRecord.txt:2: line of 308 characters", 0), 0u) << run.lines[2];
    EXPECT_EQ(run.lines[3].rfind("AttendanceRecord.txt:3: status '7'", 0), 0u) << run.lines[3];
}

TEST(ClassCheck, NamesTheFilesWithTheFolderGiven) {
    ScratchFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory("class"));
    // putClass writes into the current folder, so the test steps into "class" to fill it and back
    // out to check it from outside. The folder then has to appear in front of the file name in the
    // message.
    std::filesystem::current_path("class");
    putClass({{"S2.bmp", "-"}});
    std::filesystem::current_path("..");
    CheckRun run = check("class/");
    ASSERT_EQ(run.totals.problems, 1u);
    EXPECT_EQ(run.lines[0].rfind("class/studentList.txt:2: no photo: S2.bmp is missing", 0), 0u) << run.lines[0];
}

// The names in a folder with their sizes and modification times.
std::map<std::string, std::string> folderState(const std::string& path) {
    // Maps each name to "size@time". Comparing two such maps shows files added, removed, resized
    // or written again with the same bytes, as the last would change the time.
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        // symlink_status looks at the entry itself and does not follow a link. Only a regular file
        // is asked for its size; other entries get 0, because file_size is not defined for a
        // folder in a portable way.
        const bool file = entry.symlink_status().type() == std::filesystem::file_type::regular;
        state[entry.path().filename().u8string()] =
            std::to_string(file ? entry.file_size() : 0) + "@" +
            std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    return state;
}

TEST(ClassCheck, CreatesAndChangesNoFile) {
    ScratchFolder folder;
    check();
    EXPECT_TRUE(folderState(".").empty()) << "the check created files in an empty folder";

    // A class with problems, a photo left out and a record of an unknown ID, so that the check
    // also runs the code that reports them before the folder is compared.
    putClass({{"S3.bmp", "-"}, {"AttendanceRecord.txt", "S9,MA1,1\r\n"}});
    std::map<std::string, std::string> before = folderState(".");
    check();
    EXPECT_EQ(folderState("."), before);
}

// A log of records of every kind that no report counts, lines over the maximum and of it exactly,
// empty lines and plain marks, spread over the whole file, with a journal: read in parts by several
// threads, the check prints, lists and counts exactly what one reading prints, lists and counts,
// whatever the number of problems listed.
TEST(ClassCheck, ALogReadInPartsIsCheckedAsOneReadingChecksIt) {
    ScratchFolder folder;
    // The order matters to the loop below, which picks by index: 0 to 3 are the counted records, 4
    // to 14 the others. The entry of 450 z is longer than a log line may be and ends in what looks
    // like a good record, which must not be counted when the line is cut into pieces.
    const std::string records[] = {
        "S1,MA1,1", "S2,CP1,2", "S3,MA1,3", "S1,EE1,4",  // counted
        ",MA1,1", "S1,MA1", "S1,MA1,7", "S9,MA1,1", "0000,MA1,2", "S1,XX1,1", "S3,EE1,1",  // counted by no report
        "", std::string(199, 'y'), std::string(450, 'z') + ",S1,MA1,1", "S1,MA1,1,extra",
    };
    // The seed is fixed, and the numbers are reduced with % rather than a distribution, because
    // the standard fixes the engine's output but not that of the distributions. The log is
    // therefore the same on every run and platform.
    std::mt19937 random(20270102);
    std::string log, journal;
    for (int line = 0; line < 60000; ++line) {
        // About one line in four is taken from the eleven odd records and the rest from the four
        // counted ones, so both kinds turn up throughout the 60000 lines, wherever the log is
        // divided.
        const std::string& record = records[random() % 4 == 0 ? 4 + random() % (std::size(records) - 4) : random() % 4];
        log += record + "\r\n";
        // Only about a third of the log lines get a journal line, which leaves many marks without
        // one for the warnings to count.
        if (random() % 3 == 0) journal += "2026-11-02T09:00:00+00:00,MA1,1,1," + record + ",2026-11-02T09:00:05+00:00\r\n";
    }
    putClass({{"AttendanceRecord.txt", log}, {"RollCallJournal.txt", journal}});
    // No list at all, a list that is cut short, and a limit above the number of log lines. With 0
    // the call below passes a null pointer in place of a list.
    for (const std::size_t listLimit : {std::size_t{0}, std::size_t{40}, std::size_t{100000}}) {
        struct Reading {
            std::ostringstream out;
            std::vector<FileProblem> listed;
            CheckTotals totals;
        } whole, parts;
        // The last argument is the log size from which it is read in parts. No log reaches
        // UINT64_MAX, so that run is one reading; with 1, a log that is not empty is divided.
        for (auto [reading, partedFrom] : {std::pair{&whole, UINT64_MAX}, std::pair{&parts, std::uint64_t{1}}})
            reading->totals = checkClassFolder("", reading->out, listLimit != 0 ? &reading->listed : nullptr, listLimit, partedFrom);
        EXPECT_EQ(parts.out.str(), whole.out.str()) << "listing " << listLimit;
        ASSERT_EQ(parts.listed.size(), whole.listed.size()) << "listing " << listLimit;
        for (std::size_t i = 0; i < whole.listed.size(); ++i)
            EXPECT_TRUE(parts.listed[i].line == whole.listed[i].line && parts.listed[i].message == whole.listed[i].message)
                << "problem " << i << " of " << listLimit;
        EXPECT_EQ(parts.totals.problems, whole.totals.problems);
        EXPECT_EQ(parts.totals.records, whole.totals.records);
        EXPECT_EQ(parts.totals.warnings, whole.totals.warnings);
        // The list has to be filled up to the limit and no further, while the total still counts
        // the problems that were not listed.
        EXPECT_EQ(whole.listed.size(), std::min(listLimit, whole.totals.problems));
    }
}

TEST(ClassCheck, AllocatesNothingPerRecord) {
    ScratchFolder folder;
    std::string record = "S1,MA1,1\r\nS2,CP1,2\r\nS3,MA1,3\r\nS1,EE1,4\r\n";
    // Returns how many allocations one check makes on a log of the given number of copies. The
    // counter is read after the log has been built and written, so only the check itself is
    // measured.
    auto allocationsOfCheck = [&](int copies) {
        std::string log;
        for (int i = 0; i < copies; ++i) log += record;
        putClass({{"AttendanceRecord.txt", log}});
        // A stream without a buffer throws its output away, so no growing text adds to the count.
        std::ostream discard(nullptr);
        std::size_t before = allocations;
        CheckTotals totals = checkClassFolder("", discard);
        // Four records a copy. This proves that the whole log was read, as a check that stopped
        // early would also allocate little.
        EXPECT_EQ(totals.records, 4u * copies);
        return allocations - before;
    };
    // A log read at once, short and just under the size read in parts; and two read in parts by
    // several threads, whose tables and buffers are made once a thread.
    const int partedCopies = static_cast<int>(partedReadSize / record.size()) + 1;
    // Two copies fewer stay at least 40 bytes below the limit, so the first pair is read at once.
    // Both logs of the second pair are read in parts. The pairs are compared only within
    // themselves, since reading in parts has a fixed cost of its own for its threads.
    const std::pair<int, int> sizes[] = {{10, partedCopies - 2}, {partedCopies, 50 * partedCopies}};
    for (const auto& [few, many] : sizes) {
        // The result is dropped on purpose: allocations made only once in the process would
        // otherwise count against the smaller log and make the two numbers differ.
        allocationsOfCheck(few);  // whatever the first run sets up once
        std::size_t fewRecords = allocationsOfCheck(few);
        std::size_t manyRecords = allocationsOfCheck(many);
        EXPECT_EQ(manyRecords, fewRecords) << few << " and " << many << " copies";
    }
}

TEST(ClassCheck, SampleClassIsClean) {
    ScratchFolder folder;
    namespace fs = std::filesystem;
    // Copies the entries of both folders side by side into the scratch folder, as the check
    // expects photos next to the class files. Names that start with a dot are left out, as they
    // are not part of the class.
    for (const char* source : {SAMPLE_CLASS_DIR, SAMPLE_PHOTOS_DIR})
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename().string()[0] != '.') fs::copy(entry.path(), entry.path().filename());
    CheckRun run = check();
    EXPECT_EQ(run.totals.problems, 0u) << ::testing::PrintToString(run.lines);
    // The two counts guard against a copy that brought nothing or too little, which could also
    // pass as having no problems.
    EXPECT_EQ(run.totals.students, 40u);
    EXPECT_GT(run.totals.records, 1000u);
}

}  // namespace

namespace {

TEST(ClassCheck, ACancelledCheckReadsNoMoreOfTheLogOrTheJournal) {
    ScratchFolder folder;
    std::string log, journal;
    // Each turn adds two records of 10 bytes, so the log has 40000 records in 400000 bytes. The
    // assertion below stops the test if partedReadSize is ever raised beyond that.
    for (int i = 0; i < 20000; ++i) log += "S1,MA1,1\r\nS2,CP1,2\r\n";
    // One mark with a journal line, so that each other is a mark without one, a warning.
    journal = "2026-12-14T09:00:00+00:00,MA1,1,1,S1,1,2026-12-14T09:00:05+00:00\r\n";
    putClass({{"AttendanceRecord.txt", log}, {"RollCallJournal.txt", journal}});
    ASSERT_GT(log.size(), partedReadSize) << "the log is read in parts";
    std::ostringstream printed;
    // The reference run has no progress object. Its records and warnings must not be 0, or the
    // zeros expected of the cancelled run would prove nothing.
    const CheckTotals whole = checkClassFolder("", printed);
    ASSERT_EQ(whole.records, 40000u);
    ASSERT_GT(whole.warnings, 0u);

    WorkProgress going, cancelled;
    // Cancelled before the check starts, so the result does not depend on how far the threads have
    // come.
    cancelled.cancel();
    std::vector<std::string> goingLines;
    // This form hands each finding to a function instead of printing it. The lines are collected
    // so that they can be compared with the printed text of the first run.
    const CheckTotals notCancelled = checkClassFolder(
        "", [&](const CheckFinding& finding) { goingLines.push_back(checkFindingLine(finding) + "\n"); }, nullptr, 0,
        partedReadSize, &going);
    EXPECT_EQ(notCancelled.records, whole.records);
    EXPECT_EQ(notCancelled.warnings, whole.warnings);
    std::string goingText;
    for (const std::string& line : goingLines) goingText += line;
    // The findings in the order they were handed over, followed by the summary line, have to give
    // the printed text byte for byte. A progress object that is not cancelled must change nothing.
    EXPECT_EQ(goingText + checkSummaryLine(notCancelled) + "\n", printed.str());

    // A cancelled check still returns its totals: the three students are counted, while the parts
    // that come after the roster stay at 0. A caller has to look at the progress object to tell
    // such totals from those of a finished check.
    const CheckTotals stopped = checkClassFolder("", [](const CheckFinding&) {}, nullptr, 0, partedReadSize, &cancelled);
    EXPECT_EQ(stopped.records, 0u) << "no part of the log is read once cancelled";
    EXPECT_EQ(stopped.warnings, 0u) << "nor the journal";
    EXPECT_EQ(stopped.students, 3u) << "the roster is read before the log";
}

}  // namespace
