/*
 * Tests the student report from its parts up to the finished file. The whole path copies a
 * student's roster lines into an extract, reads name and module codes from its first line, looks
 * up the lesson totals, tallies the attendance log and writes one row per module. The parts are
 * fed from text in memory, while the tests of the whole run work on files in a scratch folder. The
 * last group blocks one output file at a time and checks what is reported and what is left on
 * disk.
 */
#include "reports/student_report.h"

#include "platform/os_files.h"
#include "test_os.h"
#include "report_write_failure.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <climits>
#include <string>
#include <vector>

// Counts compare and print as the four numbers, in the order of the report's columns.
bool operator==(const StatusCounts& a, const StatusCounts& b) {
    // This and PrintTo stand at global scope, outside the unnamed namespace below, so that lookup
    // by argument type finds them when vectors of StatusCounts are compared and printed.
    return a.present == b.present && a.absent == b.absent && a.late == b.late && a.excused == b.excused;
}

void PrintTo(const StatusCounts& c, std::ostream* out) {
    *out << "{" << c.present << "," << c.absent << "," << c.late << "," << c.excused << "}";
}

namespace {

// count log records of the student in the module with the status.
std::string marks(const std::string& id, const std::string& module, const std::string& status, int count) {
    // For example, a status of "2" and a count of 3 give three identical lines, each counted as an
    // absence. A count of 0 gives an empty text, which the slot loops below rely on.
    std::string log;
    for (int i = 0; i < count; ++i) log += id + "," + module + "," + status + "\r\n";
    return log;
}

// The six lines above the module rows, for Ann Bell, S1001. The byte-for-byte tests that use it
// must therefore ask for that student.
const std::string reportTop = "                          Student Name: Ann Bell\r\n"
                              "\r\n"
                              "                          StudentID    :  S1001\r\n"
                              "\r\n"
                              "\r\n"
                              "\t\tModule \t Present \t  Absent \t Late \t Excused\t  Absentism % \r\n";

// Ann has 3 absences out of 20 lessons, which is 15.00. The other marks do not enter the
// percentage.
TEST(StudentReport, WorkedExampleByteForByte) {
    ScratchFolder folder;
    // Ann stands second and Bob has absences in the same module, so taking the first roster line
    // or counting every record of CS1 would show in the result.
    folder.put("studentList.txt", "Bob Cole,S1002,1,A,CS1\r\nAnn Bell,S1001,1,A,CS1\r\n");
    folder.put("modulesTotal.txt", "CS1,20\r\n");
    folder.put("AttendanceRecord.txt", marks("S1001", "CS1", "1", 15) + marks("S1001", "CS1", "2", 3) +
                                           marks("S1002", "CS1", "2", 4) + marks("S1001", "CS1", "3", 1) +
                                           marks("S1001", "CS1", "4", 1));
    StudentReportOutcome outcome = makeStudentReport("S1001");
    EXPECT_TRUE(outcome.failure.ok());
    // The extract ends without a line break, though the roster line had one.
    EXPECT_EQ(folder.read("ReportStudentInfo.txt"), "Ann Bell,S1001,1,A,CS1");
    // One module still gives four rows: unused slots are written with zeros and N/A. The blanks
    // around the cells differ from row to row and are part of the expected bytes.
    EXPECT_EQ(folder.read("StudentReport.xls"), reportTop +
                                                    "\t\t  CS1\t 15\t3  \t  1\t 1 \t              15.00          \r\n"
                                                    "\t\t   \t 0 \t    0  \t  0\t  0\tN/A\t\r\n"
                                                    " \t\t  \t 0 \t0 \t  0\t  0 \t N/A \t\r\n"
                                                    " \t\t\t 0 \t 0 \t0\t 0\tN/A        \t\r\n");
}

// Slot s gets s present, s - 1 absent, 8 - s late and 1 excused out of 10 lessons, so its
// percentage is (s - 1) times 10. Slot 4, for instance, reads 4, 3, 4, 1 and 30.00. The numbers
// tell the rows apart, so a row written from the wrong slot is noticed.
TEST(StudentReport, EveryModuleRowHasItsOwnBlanks) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann Bell,S1001,1,A,C1,C2,C3,C4,C5,C6,C7,C8,X9\r\n");
    std::string totals;
    std::string log;
    for (int slot = 1; slot <= 8; ++slot) {
        std::string code = "C" + std::to_string(slot);
        totals += code + ",10\r\n";
        log += marks("S1001", code, "1", slot) + marks("S1001", code, "2", slot - 1) +
               marks("S1001", code, "3", 8 - slot) + marks("S1001", code, "4", 1);
    }
    folder.put("modulesTotal.txt", totals);
    // X9 is a ninth module with three absences. The report has room for eight, so neither its code
    // nor its marks may appear.
    folder.put("AttendanceRecord.txt", log + marks("S1001", "X9", "2", 3));
    EXPECT_TRUE(makeStudentReport("S1001").failure.ok());
    EXPECT_EQ(folder.read("StudentReport.xls"), reportTop +
                                                    "\t\t  C1\t 1\t0  \t  7\t 1 \t              0.00          \r\n"
                                                    "\t\t  C2 \t 2 \t    1  \t  6\t  1\t10.00\t\r\n"
                                                    " \t\t C3 \t 3 \t2 \t  5\t  1 \t 20.00 \t\r\n"
                                                    " \t\tC4\t 4 \t 3 \t4\t 1\t30.00        \t\r\n"
                                                    " \t\tC5 \t 5  \t 4    \t 3   \t 1   \t 40.00         \t\r\n"
                                                    "\t\t  C6 \t 6  \t    5  \t 2  \t1   \t    50.00       \t\r\n"
                                                    "\t\t C7 \t 7  \t  6  \t1 \t  1  \t      60.00      \t\r\n"
                                                    "\t\tC8 \t 8   \t7  \t0  \t1  \t     70.00  \t\r\n");
}

// The lines of text, split at CR LF; the text ends with one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb\r\n" the start moves from 0 to 3 to 6, the size of the text, and the lines are
    // "a" and "b". An empty line in the report stays in the list as an empty string, so line
    // numbers match the file.
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last break would be left out of the list; this check makes that a failure. An
    // empty text passes and gives no lines.
    EXPECT_EQ(start, text.size()) << "the report ends with a line break";
    return lines;
}

struct RowCountCase {
    const char* name;
    std::string modules;
    std::size_t rows;
    std::string lastRow;
};

void PrintTo(const RowCountCase& c, std::ostream* out) {
    *out << c.name;
}

class StudentReportRows : public ::testing::TestWithParam<RowCountCase> {};

// The expected size is the six heading lines plus the rows. No attendance log is put in place, so
// all the counts are zero and only the number of rows and the last row's layout vary.
TEST_P(StudentReportRows, FourRowsAlwaysThenOnePerFurtherModule) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann Bell,S1001,1,A," + GetParam().modules + "\r\n");
    // C6 is left out on purpose: the case with six modules needs one whose percentage is N/A.
    folder.put("modulesTotal.txt", "C1,4\r\nC2,4\r\nC3,4\r\nC4,4\r\nC5,4\r\n");
    EXPECT_TRUE(makeStudentReport("S1001").failure.ok());
    std::vector<std::string> lines = linesOf(folder.read("StudentReport.xls"));
    // Fatal, because back() below needs at least one line.
    ASSERT_EQ(lines.size(), 6 + GetParam().rows);
    EXPECT_EQ(lines.back(), GetParam().lastRow);
}

// Up to three modules the fourth row is a filler with N/A. With four it shows C4 and 0.00, since
// C4 has a total of 4 and no absences. From the fifth module on, each adds a row.
INSTANTIATE_TEST_SUITE_P(
    Modules, StudentReportRows,
    ::testing::Values(RowCountCase{"None", "", 4, " \t\t\t 0 \t 0 \t0\t 0\tN/A        \t"},
                      RowCountCase{"Three", "C1,C2,C3", 4, " \t\t\t 0 \t 0 \t0\t 0\tN/A        \t"},
                      RowCountCase{"Four", "C1,C2,C3,C4", 4, " \t\tC4\t 0 \t 0 \t0\t 0\t0.00        \t"},
                      // The strand in the last field is no module of the report.
                      RowCountCase{"FourAndTheStrand", "C1,C2,C3,C4,CP", 4, " \t\tC4\t 0 \t 0 \t0\t 0\t0.00        \t"},
                      RowCountCase{"Five", "C1,C2,C3,C4,C5", 5,
                                   " \t\tC5 \t 0  \t 0    \t 0   \t 0   \t 0.00         \t"},
                      RowCountCase{"SixWithoutTotal", "C1,C2,C3,C4,C5,C6", 6,
                                   "\t\t  C6 \t 0  \t    0  \t 0  \t0   \t    N/A       \t"}));

// The roster line begins with an empty name, but an empty number must not match it: the extract
// stays empty, and the report has headings with nothing after the labels.
TEST(StudentReport, EmptyNameAndNumberAreWrittenAsEmpty) {
    ScratchFolder folder;
    folder.put("studentList.txt", ",S1,1,A,C1\r\n");
    EXPECT_TRUE(makeStudentReport("").failure.ok());
    std::vector<std::string> lines = linesOf(folder.read("StudentReport.xls"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "                          Student Name: ");
    EXPECT_EQ(lines[2], "                          StudentID    :  ");
    EXPECT_EQ(folder.read("ReportStudentInfo.txt"), "");
}

// With no roster there is no name to show, but the number asked for is still printed. All four
// rows are fillers, and the run leaves the three input files in place for the next one.
TEST(StudentReport, MissingInputsGiveAnEmptyReportAndAreCreated) {
    ScratchFolder folder;
    EXPECT_TRUE(makeStudentReport("S1").failure.ok());
    EXPECT_EQ(folder.read("StudentReport.xls"), "                          Student Name: \r\n"
                                                "\r\n"
                                                "                          StudentID    :  S1\r\n"
                                                "\r\n"
                                                "\r\n"
                                                "\t\tModule \t Present \t  Absent \t Late \t Excused\t  Absentism % \r\n"
                                                "\t\t  \t 0\t0  \t  0\t 0 \t              N/A          \r\n"
                                                "\t\t   \t 0 \t    0  \t  0\t  0\tN/A\t\r\n"
                                                " \t\t  \t 0 \t0 \t  0\t  0 \t N/A \t\r\n"
                                                " \t\t\t 0 \t 0 \t0\t 0\tN/A        \t\r\n");
    EXPECT_TRUE(folder.exists("studentList.txt"));
    EXPECT_TRUE(folder.exists("modulesTotal.txt"));
    EXPECT_TRUE(folder.exists("AttendanceRecord.txt"));
}

// The first report has eight modules, 6 + 8 = 14 lines; the second has four, 6 + 4 = 10. A file
// that was overwritten without being cut would keep the longer length.
TEST(StudentReport, NothingOfAnEarlierReportRemains) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann,S1,1,A,C1,C2,C3,C4,C5,C6,C7,C8\r\nBob,S2,1,A,C1,C2,C3,C9\r\n");
    folder.put("modulesTotal.txt", "C1,5\r\nC2,5\r\nC3,5\r\nC4,5\r\nC5,5\r\nC6,5\r\nC7,5\r\nC8,5\r\n");
    folder.put("AttendanceRecord.txt", "S1,C4,2\r\nS2,C9,2\r\n");
    EXPECT_TRUE(makeStudentReport("S1").failure.ok());
    ASSERT_EQ(linesOf(folder.read("StudentReport.xls")).size(), 14u);
    EXPECT_TRUE(makeStudentReport("S2").failure.ok());
    std::vector<std::string> lines = linesOf(folder.read("StudentReport.xls"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "                          Student Name: Bob");
    // Bob's fourth module C9 has no total, while Ann's fourth, C4, had 5. If her total were still
    // in that slot, his one absence would read 20.00 instead of N/A.
    EXPECT_EQ(lines[9], " \t\tC9\t 0 \t 1 \t0\t 0\tN/A        \t") << "no total is left from the earlier student";
}

// The codes are listed as far as they are expected; the test fills them up to the record's eight
// slots with empty strings.
struct ExtractCase {
    const char* name;
    std::string roster;
    std::string number;
    std::string info;
    std::string studentName;  // taken from the first line of info
    std::vector<std::string> codes;
};

void PrintTo(const ExtractCase& c, std::ostream* out) {
    *out << c.name;
}

class StudentExtract : public ::testing::TestWithParam<ExtractCase> {};

// Runs the two steps as the report does, the second reading what the first produced. The extract
// keeps the text of the matching lines unchanged, empty fields included, and those are skipped
// only when fields are counted.
TEST_P(StudentExtract, CopiesTheMatchingLinesAndReadsTheFirst) {
    const ExtractCase& c = GetParam();
    RecordStream roster = recordStreamFromText(c.roster);
    std::string info;
    extractStudentLines(roster, c.number, info);
    EXPECT_EQ(info, c.info);

    RecordStream infoLines = recordStreamFromText(info);
    StudentRecord record;
    // Old values are put in first, so the test shows that loading clears the name and every code
    // slot even when the extract is empty.
    record.name = "stale";
    record.moduleCodes.fill("stale");
    loadStudentRecord(infoLines, record);
    EXPECT_EQ(record.name, c.studentName);
    std::vector<std::string> codes = c.codes;
    codes.resize(8);
    EXPECT_EQ(std::vector<std::string>(record.moduleCodes.begin(), record.moduleCodes.end()), codes);
}

// Fields count from 0, so the student number is the second one, and the comparison minds upper and
// lower case. In the last case a piece ends at 199 characters: the 18 up to "CS1," and 181 of the
// x's. The remaining 19 x's with ",555,B" are read as a line of their own, whose field 1 is again
// 555, so it is copied as a second line.
INSTANTIATE_TEST_SUITE_P(
    Roster, StudentExtract,
    ::testing::Values(
        ExtractCase{"OneLineWithoutLineBreak", "Other,554,1,A,X\r\nName1,555,1,A,CS1,MA2\r\n", "555",
                    "Name1,555,1,A,CS1,MA2", "Name1", {"CS1", "MA2"}},
        ExtractCase{"NumberOnlyInField1Counts", "555,1,2,A,X\r\nN,1,555,A,X\r\nN,1,2,555,X\r\n", "555", "", "", {}},
        ExtractCase{"EmptyFieldsDoNotCount", "Name1,,555,1,A,CS1\r\n", "555", "Name1,,555,1,A,CS1", "Name1",
                    {"CS1"}},
        ExtractCase{"TwoLinesAreSeparatedAndTheFirstIsTheRecord",
                    "Name1,555,1,A,CS1,MA2\r\nOther,556,1,A,X\r\nName2,555,2,B,EE3\r\n", "555",
                    "Name1,555,1,A,CS1,MA2\r\nName2,555,2,B,EE3", "Name1", {"CS1", "MA2"}},
        ExtractCase{"FieldsAfterTheEighthModuleAreNotCodes", "N,5,1,A,a,b,c,d,e,f,g,h,i,j\r\n", "5",
                    "N,5,1,A,a,b,c,d,e,f,g,h,i,j", "N", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ExtractCase{"CaseCounts", "Name1,s555,1,A,CS1\r\n", "S555", "", "", {}},
        ExtractCase{"EmptyNumberMatchesNothing", "Name1,555,1,A,CS1\r\nName2\r\n", "", "", "", {}},
        ExtractCase{"LongLineComesInPieces",
                    "Name1,555,1,A,CS1," + std::string(200, 'x') + ",555,B\r\n", "555",
                    "Name1,555,1,A,CS1," + std::string(181, 'x') + "\r\n" + std::string(19, 'x') + ",555,B", "Name1",
                    {"CS1", std::string(181, 'x')}}));

// The totals are kept as text here, exactly as they stand in the file; turning them into numbers
// is left to lessonTotal.
struct TotalsCase {
    const char* name;
    std::vector<std::string> codes;
    std::string totalsFile;
    std::vector<std::string> totals;
};

void PrintTo(const TotalsCase& c, std::ostream* out) {
    *out << c.name;
}

class ModuleTotals : public ::testing::TestWithParam<TotalsCase> {};

// Every slot starts with the total "99". A slot whose code has no usable line must come out empty,
// which shows that earlier totals are cleared and not merely overwritten where a line is found.
TEST_P(ModuleTotals, TakesFieldOneOfTheLastLineOfEachCode) {
    const TotalsCase& c = GetParam();
    StudentRecord record;
    // A case may list at most eight codes, the size of the array; the slots after them stay empty.
    std::copy(c.codes.begin(), c.codes.end(), record.moduleCodes.begin());
    record.moduleTotals.fill("99");
    RecordStream totals = recordStreamFromText(c.totalsFile);
    loadModuleTotals(totals, record);
    std::vector<std::string> expected = c.totals;
    expected.resize(8);
    EXPECT_EQ(std::vector<std::string>(record.moduleTotals.begin(), record.moduleTotals.end()), expected);
}

// Pieces end at 99 characters here. The 99 y's fill one, so "CS1,30" begins the next and counts.
// "MA2,5" with 94 z's fills another, and the rest reads "zMA2,6", whose code matches nothing, so
// MA2 keeps the long text as its total. In ",5" the empty field is skipped and 5 becomes the code,
// so unused slots are not given a total.
INSTANTIATE_TEST_SUITE_P(
    Files, ModuleTotals,
    ::testing::Values(
        TotalsCase{"LastLineWins", {"CS1", "MA2"}, "CS1,20\r\nMA2,12\r\nCS1,24\r\n", {"24", "12"}},
        TotalsCase{"SingleFieldLeavesTheTotalEmpty", {"CS1", "MA2"}, "CS1\r\nMA2,12,extra\r\n", {"", "12"}},
        TotalsCase{"ModuleWithoutLineHasNoTotal", {"CS1", "MA2"}, "XX,5\r\nMA2,12\r\n", {"", "12"}},
        TotalsCase{"SameCodeInTwoSlots", {"CS1", "MA2", "CS1"}, "CS1,7\r\n", {"7", "", "7"}},
        TotalsCase{"EmptySlotsMatchNothing", {"CS1"}, ",5\r\n,,\r\nCS1,,8\r\n", {"8"}},
        TotalsCase{"LinesOver99CharactersComeInPieces", {"CS1", "MA2"},
                   std::string(99, 'y') + "CS1,30\r\nMA2,5" + std::string(95, 'z') + "MA2,6\r\n", {"30", "5" + std::string(94, 'z')}}));

struct TallyCase {
    const char* name;
    std::vector<std::string> codes;
    std::string log;
    std::vector<StatusCounts> counts;  // slots 1 on; the rest are zero
};

void PrintTo(const TallyCase& c, std::ostream* out) {
    *out << c.name;
}

class StudentTally : public ::testing::TestWithParam<TallyCase> {};

// The log is tallied for S1 against codes set directly in the record, without a roster. The result
// has one StatusCounts for each of the eight slots, in slot order.
TEST_P(StudentTally, CountsTheStudentsRecordsPerModule) {
    const TallyCase& c = GetParam();
    StudentRecord record;
    std::copy(c.codes.begin(), c.codes.end(), record.moduleCodes.begin());
    RecordStream log = recordStreamFromText(c.log);
    StudentCounts counts = tallyStudentLog(log, "S1", record);
    std::vector<StatusCounts> expected = c.counts;
    // The added elements are all zero, so a count that lands in an unused slot makes the
    // comparison fail.
    expected.resize(8);
    EXPECT_EQ(std::vector<StatusCounts>(counts.begin(), counts.end()), expected);
}

// IDs, codes and statuses must match exactly: "s1", "a", " 1" and "01" count nothing. Further
// fields do no harm, so "S1,A,2,x" is an absence. Repeated lines are not merged, and a code held
// by two slots is counted in both. In the last case both lines count, the one with doubled commas
// and the one without a line break.
INSTANTIATE_TEST_SUITE_P(
    Log, StudentTally,
    ::testing::Values(
        TallyCase{"EachStatusToItsCounter", {"A", "B"}, "S1,A,1\r\nS1,A,2\r\nS1,B,3\r\nS1,B,4\r\nS1,B,4\r\n",
                  {{1, 1, 0, 0}, {0, 0, 1, 2}}},
        TallyCase{"OtherStudentsAndModulesCountNothing", {"A"}, "S2,A,1\r\ns1,A,1\r\nS1,Z,1\r\nS1,a,1\r\n", {{}}},
        TallyCase{"OnlyTheFourStatusesCount", {"A"}, "S1,A,0000\r\nS1,A\r\nS1,A, 1\r\nS1,A,01\r\nS1,A,2,x\r\n",
                  {{0, 1, 0, 0}}},
        TallyCase{"SameLineTwiceCountsTwice", {"A"}, "S1,A,3\r\nS1,A,3\r\n", {{0, 0, 2, 0}}},
        TallyCase{"SameCodeInTwoSlotsCountsInBoth", {"A", "B", "A"}, "S1,A,2\r\n", {{0, 1, 0, 0}, {}, {0, 1, 0, 0}}},
        TallyCase{"DoubledCommasAndNoLastLineBreak", {"A"}, ",S1,,A,,1,\r\nS1,A,1", {{2, 0, 0, 0}}}));

struct PercentageCase {
    const char* name;
    std::int32_t absent;
    std::string total;
    std::string cell;
};

void PrintTo(const PercentageCase& c, std::ostream* out) {
    *out << c.name;
}

class AbsencePercentage : public ::testing::TestWithParam<PercentageCase> {};

// Goes through lessonTotal, as the total reaches the calculation as text from the file. The result
// is the cell's text with two decimals, or N/A when the total reads as 0.
TEST_P(AbsencePercentage, FromTheAbsentCountAndTheTotalText) {
    EXPECT_EQ(absencePercentage(GetParam().absent, lessonTotal(GetParam().total)), GetParam().cell);
}

// Three cases lie exactly halfway between two printable values, and the even last digit wins: 1 of
// 32 is 3.125 and gives 3.12, 23 of 160 is 14.375 and gives 14.38, 47 of 160 is 29.375 and gives
// 29.38. The last two depend on the precision of the steps, since a value a hair below the half
// would print 14.37 or 29.37. More absences than lessons are not capped: 5 of 4 is 125.00.
INSTANTIATE_TEST_SUITE_P(
    Values, AbsencePercentage,
    ::testing::Values(PercentageCase{"OneOfThree", 1, "3", "33.33"}, PercentageCase{"TwoOfThree", 2, "3", "66.67"},
                      PercentageCase{"FiveOf24", 5, "24", "20.83"}, PercentageCase{"NoneOf12", 0, "12", "0.00"},
                      PercentageCase{"AllOf12", 12, "12", "100.00"}, PercentageCase{"FiveOfFour", 5, "4", "125.00"},
                      PercentageCase{"ThreeOf20", 3, "20", "15.00"}, PercentageCase{"OneOf6", 1, "6", "16.67"},
                      PercentageCase{"HalfwayGoesToEven", 1, "32", "3.12"},
                      PercentageCase{"RoundedToSinglePrecisionBeforePrinting", 23, "160", "14.38"},
                      PercentageCase{"DividedInDoublePrecision", 47, "160", "29.38"},
                      PercentageCase{"BelowOneHasALeadingZero", 1, "200", "0.50"},
                      PercentageCase{"LeadingBlanks", 1, " \t4", "25.00"},
                      PercentageCase{"DigitsThenOtherCharacters", 1, "4x0", "25.00"},
                      PercentageCase{"TotalZeroAndNoAbsence", 0, "0", "N/A"},
                      PercentageCase{"TotalZeroWithAbsences", 3, "0", "N/A"},
                      PercentageCase{"EmptyTotal", 2, "", "N/A"},
                      PercentageCase{"TotalStartingWithALetter", 2, "x12", "N/A"},
                      PercentageCase{"TotalOnlyASign", 2, "-", "N/A"}));

// A sign is accepted, and a number too large for an int stops at the nearest limit. Plain atoi
// promises no result for such input, so the 90 digits test a rule of this function's own.
TEST(LessonTotal, ReadsLikeAtoiAndStaysInRange) {
    EXPECT_EQ(lessonTotal("+7"), 7);
    EXPECT_EQ(lessonTotal("-7"), -7);
    EXPECT_EQ(lessonTotal(std::string(90, '9')), INT_MAX);
    EXPECT_EQ(lessonTotal("-" + std::string(90, '9')), INT_MIN);
}

TEST(StudentReportLine, NamesTheStudentOrSaysWhyNoReport) {
    ScratchFolder folder;
    // The two escaped bytes are one letter in UTF-8. They must reach the line shown to the user
    // unchanged.
    folder.put("studentList.txt", "Zo\xC3\xAB Rossi,S1001,1,A,CS1\r\n");
    EXPECT_EQ(studentReportLine("S1001", makeStudentReport("S1001")), "StudentReport.xls written: S1001, Zo\xC3\xAB Rossi");
    EXPECT_EQ(studentReportLine("S9", makeStudentReport("S9")),
              "StudentReport.xls written: S9, who is not in studentList.txt");
    // A missing totals file would not do, as it is simply created. A directory under that name
    // exists but cannot be read as a file, and the old file has to go first to free the name.
    std::filesystem::remove("modulesTotal.txt");
    std::filesystem::create_directory("modulesTotal.txt");
    const StudentReportOutcome unreadable = makeStudentReport("S1001");
    ASSERT_FALSE(unreadable.unreadable.ok());
    // A failure to read is kept apart from a failure to write, in a field of its own, and has its
    // own message.
    EXPECT_EQ(studentReportLine("S1001", unreadable), reportNotReadMessage("student report", unreadable.unreadable));
}

class StudentReportWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

// Each case blocks either the extract or the report, runs the whole report and checks the named
// file, the error code, what remains on disk and the message for the user.
TEST_P(StudentReportWriteFailure, NamesTheFileAndTheError) {
    const WriteFailureCase& c = GetParam();
    // cannotBlock gives a text, and a first character other than the terminating zero means there
    // is a reason to skip, for example where this kind of block cannot be set up.
    if (*cannotBlock(c.blocker)) GTEST_SKIP() << cannotBlock(c.blocker);
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann,S1,1,A,C1\r\n");
    // An earlier report is laid down only when the extract is the file to be blocked. It lets the
    // test see afterwards that the report was not touched; in the other cases its name is needed
    // for the block itself.
    if (std::string(c.blockedFile) != "StudentReport.xls") folder.put("StudentReport.xls", "old report");
    // A full disk with room for the extract alone, or for nothing when the extract is the file blocked.
    const std::string extract = "Ann,S1,1,A,C1";
    std::optional<testos::FileSizeLimit> fullDisk;
    // The extract is 13 bytes long. With exactly that much room it can be written in full, and the
    // longer report is the first to fail.
    block(c.blockedFile, c.blocker, std::string(c.blockedFile) == "StudentReport.xls" ? extract.size() : 0, fullDisk);
    StudentReportOutcome outcome = makeStudentReport("S1");
    // Ends the limit before the checks, so that it covers nothing but the report run.
    fullDisk.reset();
    EXPECT_EQ(outcome.failure.file(), c.blockedFile);
    expectBlockedFailure(c, outcome.failure.code());
    // The extract is written before the report. When the report is blocked, the extract must
    // already be complete; when the extract is blocked, the run must stop there and leave the old
    // report as it was. So reportWritten marks the cases in which the run got as far as the
    // report.
    if (c.reportWritten) {
        EXPECT_EQ(folder.read("ReportStudentInfo.txt"), extract);
    } else {
        EXPECT_EQ(folder.read("StudentReport.xls"), "old report") << "the report is left alone";
    }
    std::string message = reportNotWrittenMessage("student report", outcome.failure);
    EXPECT_NE(message.find("student report could not be written"), std::string::npos) << message;
    EXPECT_NE(message.find(c.blockedFile), std::string::npos) << message;
    // The status line repeats the failure message word for word and does not claim that a report
    // was written.
    EXPECT_EQ(studentReportLine("S1", outcome), message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StudentReportWriteFailure,
    ::testing::Values(
        WriteFailureCase{"StudentExtractIsADirectory", "ReportStudentInfo.txt", Blocker::Directory, EISDIR, false},
        WriteFailureCase{"StudentExtractOnAFullDisk", "ReportStudentInfo.txt", Blocker::FullDisk, EFBIG, false},
        WriteFailureCase{"ReportIsADirectory", "StudentReport.xls", Blocker::Directory, EISDIR, true},
        WriteFailureCase{"ReportOnAFullDisk", "StudentReport.xls", Blocker::FullDisk, EFBIG, true},
        WriteFailureCase{"StudentExtractIsReadOnly", "ReportStudentInfo.txt", Blocker::ReadOnly, 0, false},
        WriteFailureCase{"ReportIsReadOnly", "StudentReport.xls", Blocker::ReadOnly, 0, true}));

}  // namespace
