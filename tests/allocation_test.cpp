// The readers of the roster, the attendance log and the journal allocate nothing per line: every
// allocation of this test program is counted, and each reader must allocate as often over a long file
// as over one four times shorter.
#include "check/class_check.h"
#include "reports/module_report.h"
#include "reports/student_report.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_scan.h"

#include "counting_allocator.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <string>

namespace {

// Lines long enough for several blocks of the readers' buffer.
constexpr std::size_t fewLines = 5000;
constexpr std::size_t manyLines = 4 * fewLines;

const char* const moduleCodes[] = {"MA101", "EE202", "CP303", "CM404"};

// Twelve students of four modules each; the report and check cases use this roster as it is.
std::string roster() {
    std::string text;
    for (int student = 0; student < 12; ++student) {
        text += "Student Number" + std::to_string(student) + ",S10000" + std::to_string(student % 10) +
                std::to_string(student / 10) + ",1,A";
        for (const char* code : moduleCodes) text += std::string(",") + code;
        text += ",CP\r\n";
    }
    return text;
}

// Marks of every kind the readers meet, counted ones and ones that no report counts, in a cycle.
std::string attendanceLog(std::size_t lines) {
    const std::string oddRecords[] = {
        ",MA101,1",                // no student on show: an empty ID
        "0000,MA101,2",            // after the end of the class list
        "S999999,MA101,1",         // an ID on no roster line
        "S100000,XX999,1",         // a module on no roster line
        "S100000,MA101,0000",      // an unknown status
        "S100000,MA,101,1",        // a module number with a comma
        "S100000,MA101",           // too few fields
        std::string(230, 'x'),     // longer than a line is read
        "",                        // an empty line
    };
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        if (line % 10 == 9) {
            text += oddRecords[line / 10 % std::size(oddRecords)];
        } else {
            text += "S10000" + std::to_string(line % 10) + "0,";
            text += moduleCodes[line % 4];
            text += ',';
            text += static_cast<char>('1' + line % 4);
        }
        text += lineBreak;
    }
    return text;
}

// The roster of the selection case: members of the class only in its first lines, then lines of other classes.
std::string selectionRoster(std::size_t lines) {
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        text += "Student " + std::to_string(line) + ",T" + std::to_string(100000 + line) + ",2,";
        text += line < 20 ? "B,MA101,EE202,CP" : "C,MA101,EE202,CP";
        text += lineBreak;
    }
    return text;
}

// A log of two marks of S100000 and a journal of their kind, one line for each of the marks and the
// rest for marks removed since: a correction's scan keeps no more of it than the marks can pair with.
const std::string correctedLog = "S100000,MA101,1\r\nS100001,MA101,1\r\nS100000,MA101,1\r\n";
std::size_t correctedJournalLines = 0;
std::uint64_t correctedJournalSize = 0;

void putCorrectedFolder(std::size_t journalLines) {
    ScratchFolder::put(attendanceLogFile, correctedLog);
    std::string journal;
    for (std::size_t line = 0; line < journalLines; ++line) {
        journal += "2026-12-15T09:00:00+01:00,MA101,2,1,S100000,1,2026-12-15T09:" + std::to_string(10 + line % 50) +
                   ":00+01:00";
        journal += lineBreak;
    }
    ScratchFolder::put(rollCallJournalFile, journal);
    correctedJournalLines = journalLines;
    correctedJournalSize = journal.size();
}

struct ReaderCase {
    const char* name;
    // Puts the files of a folder whose long file has the given number of lines.
    std::function<void(std::size_t lines)> makeFolder;
    // Runs the reader over the folder of the working directory.
    std::function<void()> read;
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// The class folder of the reports and the check: a fixed roster and totals, a log of the given length.
void putClassFolder(std::size_t logLines) {
    ScratchFolder::put(rosterFile, roster());
    ScratchFolder::put(modulesTotalFile, "MA101,24\r\nEE202,12\r\nCP303,12\r\nCM404,36\r\n");
    ScratchFolder::put(attendanceLogFile, attendanceLog(logLines));
}

std::size_t allocationsOf(const std::function<void()>& run) {
    std::size_t before = allocations;
    run();
    return allocations - before;
}

class ReaderAllocations : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderAllocations, DoNotGrowWithTheFile) {
    ScratchFolder folder;
    const ReaderCase& reader = GetParam();
    reader.makeFolder(fewLines);
    reader.read();  // whatever the first run sets up once, such as the buffers of std::cout
    std::size_t overFewLines = allocationsOf(reader.read);
    reader.makeFolder(manyLines);
    std::size_t overManyLines = allocationsOf(reader.read);
    EXPECT_EQ(overManyLines, overFewLines) << "over " << fewLines << " and " << manyLines << " lines";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderAllocations,
    ::testing::Values(
        ReaderCase{"ModuleReport", putClassFolder,
                   [] {
                       ModuleReportOutcome outcome = makeModuleReport("MA101");
                       EXPECT_TRUE(outcome.moduleInRoster);
                       EXPECT_TRUE(outcome.failure.ok());
                   }},
        ReaderCase{"StudentReport", putClassFolder,
                   [] { EXPECT_TRUE(makeStudentReport("S100000").failure.ok()); }},
        ReaderCase{"ClassListSelection",
                   [](std::size_t lines) { ScratchFolder::put(rosterFile, selectionRoster(lines)); },
                   [] {
                       RecordStream roster = openRecordStream(rosterFile);
                       std::string classList = buildClassList(roster, "MA101", GroupKind::lab, "B");
                       EXPECT_EQ(std::count(classList.begin(), classList.end(), '\n'), 20);
                   }},
        ReaderCase{"Check", putClassFolder,
                   [] {
                       std::ostream discard(nullptr);
                       EXPECT_GT(checkClassFolder("", discard).records, fewLines / 2);
                   }},
        ReaderCase{"CorrectionScan", putCorrectedFolder,
                   [] {
                       os::FileHandle log, journal;
                       ASSERT_TRUE(os::openForReading(attendanceLogFile, false, log).ok());
                       ASSERT_TRUE(os::openForReading(rollCallJournalFile, false, journal).ok());
                       const FoundMarks found =
                           findMarksOnLines(log, correctedLog.size(), journal, correctedJournalSize, {1});
                       ASSERT_TRUE(found.status.ok()) << found.status.message();
                       ASSERT_EQ(found.marks.size(), 1u);
                       // The first of two marks of its kind goes with the last journal line but one.
                       EXPECT_EQ(found.marks[0]->mark.journalLine, correctedJournalLines - 1);
                   }}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// The counting itself works: a reader that copies every line into a string of its own is caught.
TEST(ReaderAllocations, AreSeenWhenEachLineIsCopied) {
    ScratchFolder folder;
    auto copyEveryLine = [] {
        RecordStream log = openRecordStream(attendanceLogFile);
        std::string_view line;
        while (readRecordLine(log, logLineMax, line)) {
            std::string copy(line);
            copy += " copied out of the buffer, past the short-string room";
            EXPECT_FALSE(copy.empty());
        }
    };
    putClassFolder(fewLines);
    std::size_t overFewLines = allocationsOf(copyEveryLine);
    putClassFolder(manyLines);
    std::size_t overManyLines = allocationsOf(copyEveryLine);
    EXPECT_GE(overManyLines, overFewLines + (manyLines - fewLines));
}

}  // namespace
