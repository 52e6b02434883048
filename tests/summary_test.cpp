// The summary against the student report, which it must count exactly like, on the sample class and
// on a folder full of the format's traps; its options; its table; the roll calls of the journal.
#include "reports/summary.h"

#include "reports/log_marks.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == '\t') cells.emplace_back();
        else cells.back() += c;
    }
    return cells;
}

// The module rows of StudentReport.xls with a module code: code -> present, absent, late, excused, percentage.
std::map<std::string, std::vector<std::string>> studentReportRows(const std::string& report) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(report);
    std::string line;
    for (int skipped = 0; skipped < 6 && std::getline(lines, line); ++skipped) {}
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells = cellsOf(line);
        if (cells.size() < 8 || trimmed(cells[2]).empty()) continue;
        std::vector<std::string> values;
        for (std::size_t i = 3; i < 8; ++i) values.push_back(trimmed(cells[i]));
        rows[trimmed(cells[2])] = values;
    }
    return rows;
}

FolderSummary summaryOf(const std::string& folder) {
    FolderSummary summary;
    Status read = readFolderSummary(folder, "", summary);
    EXPECT_TRUE(read.ok()) << read.message();
    return summary;
}

// Makes the student report of every student of the folder's summary and compares each of its module
// rows with the summary's row of that student and module; the summary has no other rows.
void expectRowsMatchStudentReports(const std::string& classFolder) {
    FolderSummary summary = summaryOf(classFolder);
    std::vector<SummaryRow> rows = summaryRows(summary.tally, {});
    std::map<std::string, std::map<std::string, std::vector<std::string>>> summaryRowsById;
    for (const SummaryRow& row : rows) {
        const StatusCounts& c = row.counts;
        summaryRowsById[row.id][row.module] = {std::to_string(c.present), std::to_string(c.absent),
                                               std::to_string(c.late), std::to_string(c.excused), row.absence};
    }
    ASSERT_FALSE(summaryRowsById.empty());
    ScratchFolder scratch;
    for (const char* file : {"studentList.txt", "modulesTotal.txt", "AttendanceRecord.txt"})
        scratch.put(file, fileText(classFolder + "/" + file));
    for (const auto& [id, modules] : summaryRowsById) {
        ASSERT_TRUE(makeStudentReport(id).failure.ok());
        EXPECT_EQ(studentReportRows(scratch.read("StudentReport.xls")), modules) << "student " << id;
    }
}

TEST(SummaryCounting, EveryRowOfTheSampleClassEqualsItsStudentReport) {
    expectRowsMatchStudentReports(SAMPLE_CLASS_DIR);
}

TEST(SummaryCounting, EveryRowOfAFolderOfTrapsEqualsItsStudentReport) {
    ScratchFolder folder;
    const std::string longName(230, 'x');
    folder.put("studentList.txt",
               "Ann Bell,S1,1,A,C1,C2,C3\r\n"
               "Ann Again,S1,1,A,C9\r\n"                   // a second line of S1: the first one counts
               "Bob Cole,,S2,1,A,C1,,C2,C1\r\n"            // empty fields move the rest down; C1 twice
               "Cat Dunn,S3,1,A,C1,C2,C3,C4,C5,C6,C7,C8,C9\n"  // a ninth module is no module; LF alone
               "Dan Egan\r\n"                              // no ID
               "s1,S4,1,A,C2\r\n"
               + longName + ",S5,1,A,C1\r\n"              // its second piece is a line of its own
               "Eve Finn,S6,1,A,C1,c1\r\n"                 // the log's " C1" and "C1 " are neither
               "Gus Hart,S0000001X,1,A,MODULE7,MODULE7X,MODULE7Y,LONGMODULE\r\n"  // codes of 7 and more
               "Hal Ince,S0000001Y,1,A,MODULE7X\r\n"       // an ID of more than 8 characters like Gus's
               "Fay Gill,S7,1,A,C1,C2,C3");                // the last line has no line break
    folder.put("modulesTotal.txt",
               "C1,20\r\nC2,abc\r\nC3, 12\r\nC1,24\r\nC4\r\nC5,0\r\nC6,7x\r\n C1,99\r\nC7,5\r\n"
               "MODULE7,10\r\nMODULE7X,10\r\nMODULE7Y,10\r\nLONGMODULE,10\r\n");
    folder.put("AttendanceRecord.txt",
               "S1,C1,1\r\nS1,C1,2\r\nS1,C1,2\r\nS1,C1,3\r\nS1,C1,4\r\n"
               "S1,C2,2\r\nS1,C3,2,extra\r\nS1,C9,2\r\n"      // C9 is on the second S1 line only
               "S1,C1,0000\r\nS1,C1\r\nS1,C1,5\r\ns1,C1,2\r\nS1 ,C1,2\r\n"
               ",,S2,,C1,,2,\r\nS2,C1,1\r\nS2,C2,4\r\n"
               "S3,C9,1\r\nS3,C8,2\r\nS3,C5,2\r\nS3,C6,2\r\nS3,C7,1\r\nS3,C4,2\r\n"
               "S4,C2,2\r\n"
               "S5,C1,2\r\n"
               "S6,C1,2\r\nS6, C1,2\r\nS6,C1 ,1\r\nS6,c1,3\r\n"
               "S0000001X,MODULE7,1\r\nS0000001X,MODULE7X,2\r\nS0000001X,MODULE7X,2\r\n"
               "S0000001X,MODULE7Y,3\r\nS0000001X,LONGMODULE,4\r\nS0000001X,MODULE7Z,1\r\n"
               "S0000001Y,MODULE7X,1\r\nS0000001Y,MODULE7,2\r\nS0000001Z,MODULE7X,2\r\n"
               "S1,C1,2\r\r\n"                                // a CR that is no line break counts nothing
               + std::string(195, 'y') + ",S7,C1,2\r\n"      // the log's line maximum cuts it in two
               "S7,C3,2\r\n\r\nS7,C1,1");
    expectRowsMatchStudentReports(folder.path());
}

// A log of several reading blocks whose lines mix every shape a record may take, IDs and codes
// of every length around the sizes the quick path takes, and line ends near every place of a
// block: the summary's counts, with the log read by one thread or in parts by several, must be
// those of a plain loop of the line rule and the shared counting rule over the same bytes.
TEST(SummaryCounting, AManyBlockLogOfMixedLinesCountsAsAPlainReadingDoes) {
    std::mt19937 random(20261215);
    auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto text = [&](std::size_t size, const char* alphabet) {
        std::string t;
        const std::size_t letters = std::strlen(alphabet);
        while (t.size() < size) t += alphabet[pick(letters)];
        return t;
    };
    std::vector<std::string> ids, codes;
    for (std::size_t size = 1; size <= 10; ++size)
        for (int i = 0; i < 4; ++i) ids.push_back(text(size, "S0123"));
    ids.push_back(std::string("S0\0", 3));  // a NUL counts as a character of the ID
    ids.push_back(std::string("S0\0\0", 4));
    for (std::size_t size = 1; size <= 9; ++size)
        for (int i = 0; i < 2; ++i) codes.push_back(text(size, "AB12"));
    std::string roster;
    std::map<std::string, std::vector<std::string>> modulesOf;
    for (const std::string& id : ids) {
        roster += "Name," + id + ",1,A";
        for (int m = 0; m < 4; ++m) {
            modulesOf[id].push_back(codes[pick(codes.size())]);
            roster += "," + modulesOf[id].back();
        }
        roster += "\r\n";
    }
    std::string log = "\xEF\xBB\xBF";
    while (log.size() < 5 * 65536) {
        const std::string& id = ids[pick(ids.size())];
        const std::string& code = pick(4) ? modulesOf[id][pick(4)] : codes[pick(codes.size())];
        const std::string status(1, "1234567"[pick(7)]);
        switch (pick(12)) {
        case 0: log += id + "," + code + "," + status + "\n"; break;            // LF alone
        case 1: log += id + "," + code + "," + status + ",x\r\n"; break;       // a fourth field
        case 2: log += "," + id + ",," + code + "," + status + "\r\n"; break;  // empty fields
        case 3: log += id + "," + code + "\r\n"; break;                       // no status
        case 4: log += id + "," + code + ",1" + status + "\r\n"; break;       // a two-character status
        case 5: log += text(40 + pick(40), "S0,AB1") + "\r\n"; break;          // around 64 characters
        case 6: log += text(190 + pick(20), "S0,AB1") + "\r\n"; break;        // around the line maximum
        case 7: log += pick(2) ? "\r\n" : "\n"; break;                         // empty
        case 8: log += id + "," + code + "\r," + status + "\r\n"; break;      // a CR inside
        default: log += id + "," + code + "," + status + "\r\n"; break;
        }
    }
    ScratchFolder folder;
    folder.put("studentList.txt", roster);
    folder.put("AttendanceRecord.txt", log);
    FolderSummary summary = summaryOf(folder.path());
    // The same files again, the log read in parts by several threads.
    SummaryTally inParts;
    RecordStream rosterStream = openRecordStream("studentList.txt");
    loadSummaryRoster(rosterStream, inParts);
    RecordStream logStream = openRecordStream("AttendanceRecord.txt");
    const std::size_t partsLines = tallySummaryLog(logStream, inParts, 1);

    std::map<std::pair<std::string, std::string>, StatusCounts> expected;
    for (const SummaryRow& row : summaryRows(summary.tally, {})) expected[{row.id, row.module}] = {};
    RecordStream stream = recordStreamFromText(log);
    std::string_view line, id, module;
    std::size_t lines = 0;
    while (readRecordLine(stream, logLineMax, line)) {
        ++lines;
        std::int32_t StatusCounts::*counter;
        if (!countedMark(line, id, module, counter)) continue;
        auto row = expected.find({std::string(id), std::string(module)});
        if (row != expected.end()) ++(row->second.*counter);
    }
    EXPECT_EQ(summary.files[2].lines, lines);
    EXPECT_EQ(partsLines, lines);
    for (const SummaryTally* tally : {&summary.tally, &inParts}) {
        std::size_t counted = 0;
        for (const SummaryRow& row : summaryRows(*tally, {})) {
            const StatusCounts& want = expected[{row.id, row.module}];
            EXPECT_EQ(std::vector<std::int32_t>({row.counts.present, row.counts.absent, row.counts.late, row.counts.excused}),
                      std::vector<std::int32_t>({want.present, want.absent, want.late, want.excused}))
                << "student " << row.id << ", module " << row.module << (tally == &inParts ? ", in two inParts" : "");
            counted += row.counts.present + row.counts.absent + row.counts.late + row.counts.excused;
        }
        EXPECT_GT(counted, 1000u);  // the log is not one the summary could pass over
    }
}

// The fixture of the option tests: three students, the lesson totals of two of their modules.
struct OptionFixture {
    ScratchFolder folder;
    FolderSummary summary;
    OptionFixture() {
        folder.put("studentList.txt",
                   "Cora Hale,S3,1,A,M1,M2\r\nAbe Ives,S1,1,A,M1,M3\r\nBea Jones,S2,1,A,M1,M2\r\n");
        folder.put("modulesTotal.txt", "M1,10\r\nM2,4\r\n");
        folder.put("AttendanceRecord.txt",
                   "S3,M1,2\r\nS3,M1,1\r\nS1,M1,2\r\nS1,M1,2\r\nS1,M1,2\r\nS2,M1,2\r\n"
                   "S2,M2,2\r\nS2,M2,1\r\nS2,M2,1\r\nS2,M2,1\r\nS2,M2,1\r\nS2,M2,1\r\nS1,M3,2\r\n");
        summary = summaryOf(folder.path());
    }
};

std::vector<std::string> rowKeys(const std::vector<SummaryRow>& rows) {
    std::vector<std::string> keys;
    for (const SummaryRow& row : rows) keys.push_back(row.id + "/" + row.module + "=" + row.absence);
    return keys;
}

TEST(SummaryOptions, SelectAndOrderRows) {
    OptionFixture fixture;
    auto options = [](std::string module, bool filter, double over, SummarySort sort) {
        SummaryOptions o;
        o.module = module;
        o.absenceFilter = filter;
        o.absentOver = over;
        o.sort = sort;
        return o;
    };
    struct Case {
        const char* name;
        SummaryOptions options;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"roster order", options("", false, 0, SummarySort::roster),
         {"S3/M1=10.00", "S3/M2=0.00", "S1/M1=30.00", "S1/M3=N/A", "S2/M1=10.00", "S2/M2=25.00"}},
        {"highest absence first, ties in roster order, N/A last", options("", false, 0, SummarySort::absence),
         {"S1/M1=30.00", "S2/M2=25.00", "S3/M1=10.00", "S2/M1=10.00", "S3/M2=0.00", "S1/M3=N/A"}},
        {"by name", options("", false, 0, SummarySort::name),
         {"S1/M1=30.00", "S1/M3=N/A", "S2/M1=10.00", "S2/M2=25.00", "S3/M1=10.00", "S3/M2=0.00"}},
        {"by ID", options("", false, 0, SummarySort::id),
         {"S1/M1=30.00", "S1/M3=N/A", "S2/M1=10.00", "S2/M2=25.00", "S3/M1=10.00", "S3/M2=0.00"}},
        {"one module", options("M2", false, 0, SummarySort::roster), {"S3/M2=0.00", "S2/M2=25.00"}},
        {"over a threshold, not at it", options("", true, 10, SummarySort::roster), {"S1/M1=30.00", "S2/M2=25.00"}},
        {"over 0 leaves out 0.00 and N/A", options("", true, 0, SummarySort::absence),
         {"S1/M1=30.00", "S2/M2=25.00", "S3/M1=10.00", "S2/M1=10.00"}},
        {"module and threshold together", options("M1", true, 20, SummarySort::roster), {"S1/M1=30.00"}},
        {"a module nobody has", options("M9", false, 0, SummarySort::roster), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowKeys(summaryRows(fixture.summary.tally, c.options)), c.rows) << c.name;
}

TEST(SummaryTable, HeaderRowsAndEmptyCellsWithCrLf) {
    OptionFixture fixture;
    SummaryOptions options;
    options.module = "M3";
    std::string text;
    writeSummaryTable(summaryRows(fixture.summary.tally, {}), text);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Name\tID\tModule\tPresent\tAbsent\tLate\tExcused\tLessons held\t"
                                                "Roll calls\tAbsence %\tUnmarked lessons\tNote");
    // 6 marks against 4 lessons: no count of unmarked lessons, but a note; no journal, no roll calls.
    EXPECT_NE(text.find("\r\nBea Jones\tS2\tM2\t5\t1\t0\t0\t4\t\t25.00\t\tmore marks than lessons held\r\n"),
              std::string::npos)
        << text;
    text.clear();
    writeSummaryTable(summaryRows(fixture.summary.tally, options), text);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "Abe Ives\tS1\tM3\t0\t1\t0\t0\t\t\tN/A\t\t\r\n");
}

TEST(SummaryRows, UnmarkedLessonsAreNeverNegativeAndMoreMarksThanLessonsAreNoted) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann Bell,S1,1,A,M1,M2,M3,M4,M5\r\n");
    folder.put("modulesTotal.txt", "M1,4\r\nM2,2\r\nM3,1\r\nM5,-3\r\n");
    folder.put("AttendanceRecord.txt", "S1,M1,1\r\nS1,M1,2\r\nS1,M2,1\r\nS1,M2,3\r\nS1,M3,1\r\nS1,M3,4\r\nS1,M4,1\r\n");
    struct Case {
        const char* module;
        const char* unmarked;
        const char* note;
    };
    const Case cases[] = {
        {"M1", "2", ""},                              // fewer marks than lessons
        {"M2", "0", ""},                              // as many
        {"M3", "", "more marks than lessons held"},   // more: no negative count
        {"M4", "", ""},                               // no total: nothing known
        {"M5", "", "more marks than lessons held"},   // a total below 0 and no mark
    };
    FolderSummary summary = summaryOf(folder.path());
    std::vector<SummaryRow> rows = summaryRows(summary.tally, {});
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].module, cases[i].module);
        EXPECT_EQ(rows[i].unmarked, cases[i].unmarked) << cases[i].module;
        EXPECT_EQ(rows[i].note, cases[i].note) << cases[i].module;
    }
}

// A class of four students in lecture groups, lab groups and strands, and roll calls of PR201 for
// several groups: which of them took each student.
struct RollCallFixture {
    ScratchFolder folder;
    RollCallFixture() {
        folder.put("studentList.txt",
                   "Ann Bell,S1,1,A,PR201,MA201,E\r\n"   // lecture 1, lab A, strand Elec.
                   "Bob Cole,S2,2,B,PR201,CP\r\n"        // lecture 2, lab B, strand Comp.
                   "Cat Dunn,S3,1,C,PR201\r\n"           // lecture 1, lab C, no strand
                   "Dan Egan,S4,3,D,PR201,C\r\n");       // lecture 3, lab D, strand Comm.
        folder.put("RollCallJournal.txt",
                   // Lecture 1, three roll calls; Cat is marked in the first only, the second ended early.
                   "2026-12-01T09:00:00+01:00,PR201,1,1,S1,1,2026-12-01T09:00:05+01:00\r\n"
                   "2026-12-01T09:00:00+01:00,PR201,1,2,S3,1,2026-12-01T09:00:09+01:00\r\n"
                   "2026-12-08T09:00:00+01:00,PR201,1,1,S1,2,2026-12-08T09:00:05+01:00\r\n"
                   "2026-12-15T09:00:00+01:00,PR201,1,1,S9,1,2026-12-15T09:00:05+01:00\r\n"  // an ID on no roster line
                   // Lecture 2, with Dan marked twice though his roster line says lecture 3: one roll call.
                   "2026-12-02T09:00:00+01:00,PR201,2,1,S2,1,2026-12-02T09:00:05+01:00\r\n"
                   "2026-12-02T09:00:00+01:00,PR201,2,2,S4,1,2026-12-02T09:00:07+01:00\r\n"
                   "2026-12-02T09:00:00+01:00,PR201,2,2,S4,3,2026-12-02T09:00:08+01:00\r\n"
                   // Group C: lab C or strand Comm., which the journal does not tell apart.
                   "2026-12-03T14:00:00+01:00,PR201,C,1,S3,2,2026-12-03T14:00:05+01:00\r\n"
                   // Another module, for lab A.
                   "2026-12-04T11:00:00+01:00,MA201,A,1,S1,1,2026-12-04T11:00:05+01:00\r\n"
                   "not a journal line\r\n");
    }
};

TEST(SummaryRollCalls, EachRowCountsTheRollCallsOfItsGroupsAndThoseThatMarkedTheStudent) {
    RollCallFixture fixture;
    struct Case {
        const char* module;  // the summary of this module only, when not empty
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"",
         {"S1/PR201=3",    // lecture 1's three roll calls
          "S1/MA201=1",    // lab A's
          "S2/PR201=1",    // lecture 2's
          "S3/PR201=4",    // lecture 1's three and group C's
          "S4/PR201=2"}},  // group C's (strand Comm.) and lecture 2's, which marked him, once
        {"MA201", {"S1/MA201=1"}},
    };
    for (const Case& c : cases) {
        FolderSummary summary;
        ASSERT_TRUE(readFolderSummary(fixture.folder.path(), c.module, summary).ok());
        SummaryOptions options;
        options.module = c.module;
        std::vector<std::string> rows;
        for (const SummaryRow& row : summaryRows(summary.tally, options))
            rows.push_back(row.id + "/" + row.module + "=" + row.rollCalls);
        EXPECT_EQ(rows, c.rows) << "module '" << c.module << "'";
        EXPECT_EQ(summary.files[3].lines, 10u);
    }
    // Without a journal the roll calls are unknown, not none.
    std::filesystem::remove("RollCallJournal.txt");
    FolderSummary summary = summaryOf(fixture.folder.path());
    for (const SummaryRow& row : summaryRows(summary.tally, {})) EXPECT_EQ(row.rollCalls, "") << row.id;
}

TEST(SummaryFolder, MissingFilesReadAsEmptyAndAreNotCreated) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann Bell,S1,1,A,C1\r\n");
    FolderSummary summary = summaryOf(folder.path());
    ASSERT_EQ(summary.files.size(), 4u);
    EXPECT_FALSE(summary.files[0].missing);
    EXPECT_EQ(summary.files[0].lines, 1u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(summary.files[i].missing) << summary.files[i].name;
    EXPECT_FALSE(summary.journalFound);
    for (const char* file : {"modulesTotal.txt", "AttendanceRecord.txt", "RollCallJournal.txt"})
        EXPECT_FALSE(ScratchFolder::exists(file)) << file;
    EXPECT_EQ(rowKeys(summaryRows(summary.tally, {})), std::vector<std::string>{"S1/C1=N/A"});
}

TEST(SummaryFolder, AFileThatCannotBeReadStopsWithItsName) {
    ScratchFolder folder;
    folder.put("studentList.txt", "Ann Bell,S1,1,A,C1\r\n");
    ASSERT_TRUE(std::filesystem::create_directory("AttendanceRecord.txt"));
    FolderSummary summary;
    Status read = readFolderSummary(folder.path(), "", summary);
    EXPECT_EQ(read.file(), folder.path() + "/AttendanceRecord.txt");
    EXPECT_EQ(read.code(), EISDIR);
}

TEST(SummaryJournal, CountsEachRollCallByModuleAndStart) {
    const std::string journal =
        "2026-12-15T09:00:03+01:00,PR201,2,1,S2,1,2026-12-15T09:00:10+01:00\r\n"
        "2026-12-15T09:00:03+01:00,PR201,2,2,S3,2,2026-12-15T09:00:14+01:00\r\n"
        "2026-12-15T09:00:03+01:00,PR201,A,1,S2,3,2026-12-15T09:01:00+01:00\r\n"   // another group: another roll call
        "2026-12-08T11:00:00+01:00,PR201,2,1,S2,4,2026-12-08T11:00:05+01:00\r\n"
        "2026-12-15T09:00:03+01:00,MA201,2,1,S2,1,2026-12-15T09:00:10+01:00\n"
        "2026-12-15T09:00:03+01:00,PR201,2,3,S4,1,2026-12-15T09:00:20+01:00\r\n"
        "2026-12-15T09:00:03+01:00,PR201,2,4,S5,9,2026-12-15T09:00:21+01:00\r\n"   // no status
        "2026-12-15T09:00:03+01:00,PR201,2,0,S5,1,2026-12-15T09:00:22+01:00\r\n"   // place 0
        "2026-12-15T09:00:03+01:00,PR201,2,5,S6,1\r\n"                             // six fields
        "2026-12-15T09:00:03+01:00,PR201,2,5,S6,1,2026-12-15T09:00:22+01:00,x\r\n" // eight
        "\r\n"
        "bad time,PR201,2,1,S2,2,2026-12-15T09:00:10+01:00";  // no time: not a journal line
    auto lessons = [&journal](const std::string& module) {
        RecordStream stream = recordStreamFromText(journal);
        std::size_t lines = 0;
        std::vector<LessonRow> rows = tallyJournal(stream, module, lines);
        EXPECT_EQ(lines, 12u);
        std::string text;
        writeLessonTable(rows, text);
        return text;
    };
    const std::string header = "Module\tRoll call\tGroup\tPresent\tAbsent\tLate\tExcused\r\n";
    EXPECT_EQ(lessons(""), header +
                               "MA201\t2026-12-15 09:00:03\t2\t1\t0\t0\t0\r\n"
                               "PR201\t2026-12-08 11:00:00\t2\t0\t0\t0\t1\r\n"
                               "PR201\t2026-12-15 09:00:03\t2\t2\t1\t0\t0\r\n"
                               "PR201\t2026-12-15 09:00:03\tA\t0\t0\t1\t0\r\n");
    EXPECT_EQ(lessons("MA201"), header + "MA201\t2026-12-15 09:00:03\t2\t1\t0\t0\t0\r\n");
}

}  // namespace
