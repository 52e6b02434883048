// The summary of a period: only the marks whose journal line tells of a roll call started within it.
#include "reports/summary.h"
#include "rollcall/journal.h"
#include "rollcall/mark_log.h"
#include "rollcall/record_format.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(CalendarDate, OnlyRealDaysWrittenInFull) {
    struct Case {
        const char* text;
        bool date;
    };
    const Case cases[] = {
        {"2026-11-03", true},  {"2024-02-29", true},  {"2000-02-29", true},   {"2026-12-31", true},
        {"2023-02-29", false}, {"1900-02-29", false}, {"2026-04-31", false},  {"2026-13-01", false},
        {"2026-00-10", false}, {"2026-11-00", false}, {"2026-11-3", false},   {"2026/11/03", false},
        {"03-11-2026", false}, {"", false},           {"2026-11-03x", false}, {"2026-11-03T09:00:00", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isCalendarDate(c.text), c.date) << c.text;
}

std::string journalLine(const std::string& started, const std::string& id, const std::string& status) {
    return started + ",M1,1,1," + id + "," + status + "," + started + "\r\n";
}

// The counts of S1 in M1 (present, absent, late, excused) and the marks left out, for the period.
struct Outcome {
    StatusCounts counts;
    std::size_t leftOut;
};

Outcome summaryOf(const std::string& log, const std::string& journal, const SummaryPeriod& period) {
    SummaryTally tally;
    RecordStream roster = recordStreamFromText("Ann Bell,S1,1,A,M1\r\nBob Cole,S2,1,A,M2\r\n");
    loadSummaryRoster(roster, tally);
    RecordStream logStream = recordStreamFromText(log);
    tallySummaryLog(logStream, tally, partedReadSize, LogMarkRule::wellFormed);
    RecordStream journalStream = recordStreamFromText(journal);
    const std::size_t leftOut = readSummaryJournal(journalStream, "", tally, period).marksLeftOut;
    EXPECT_TRUE(journalStream.status().ok());
    return {tally.counts[0], leftOut};
}

TEST(SummaryPeriod, CountsTheMarksOfRollCallsStartedWithinItsDays) {
    const std::string lastNight = "2026-11-02T23:59:59+00:00", midnight = "2026-11-03T00:00:00+00:00",
                      evening = "2026-11-03T23:59:59+00:00", nextDay = "2026-11-04T00:00:00+00:00";
    // Four roll calls around 3 November; S1 present at each, and at one before the journal was kept.
    const std::string log = "S1,M1,2\r\nS1,M1,1\r\nS1,M1,1\r\nS1,M1,1\r\nS1,M1,1\r\nS2,M2,1\r\n";
    const std::string journal = journalLine(lastNight, "S1", "1") + journalLine(midnight, "S1", "1") +
                                journalLine(evening, "S1", "1") + journalLine(nextDay, "S1", "1");
    struct Case {
        const char* name;
        SummaryPeriod period;
        std::int32_t present;
    };
    const Case cases[] = {
        {"OneDayFromItsFirstToItsLastSecond", {"2026-11-03", "2026-11-03"}, 2},
        {"FromOnly", {"2026-11-03", ""}, 3},
        {"ToOnly", {"", "2026-11-03"}, 3},
        {"AllDays", {"2000-01-01", "2099-12-31"}, 4},
        {"NoRollCallWithin", {"2026-12-01", "2026-12-31"}, 0},
        // Days not written as YYYY-MM-DD still compare with the roll calls' days as texts.
        {"DaysNotWrittenInFull", {"2026-11", "2026-11-3"}, 4},
        {"ADayOfOtherCharacters", {"2026-11-03", "2026-11-0x"}, 3},
        {"ADayWithMoreAfterIt", {"2026-11-03x", ""}, 1},
    };
    for (const Case& c : cases) {
        const Outcome outcome = summaryOf(log, journal, c.period);
        EXPECT_EQ(outcome.counts.present, c.present) << c.name;
        // The absence and S2's mark have no journal line: in no period, always counted as left out.
        EXPECT_EQ(outcome.counts.absent, 0) << c.name;
        EXPECT_EQ(outcome.leftOut, 2u) << c.name;
    }
}

TEST(SummaryPeriod, PairsMarksAndLinesAsReadMarkLogDoes) {
    const std::string early = "2026-11-02T09:00:00+00:00", late = "2026-11-03T09:00:00+00:00";
    const SummaryPeriod third{"2026-11-03", "2026-11-03"};
    struct Case {
        const char* name;
        std::string log, journal;
        StatusCounts counts;
        std::size_t leftOut;
    };
    // The log and journal of an absence on the 3rd amended to excused, as amend leaves them.
    const std::string log = "S1,M1,1\r\nS1,M1,2\r\n";
    const std::string journal = journalLine(early, "S1", "1") + journalLine(late, "S1", "2");
    MarkLog marks = readMarkLog(log, journal);
    const CorrectedFiles amended = correctedFiles(log, journal, marks, {{2, '4'}});
    const Case cases[] = {
        {"AmendedMarkCountsWithItsNewStatus", amended.log, amended.journal, {0, 0, 0, 1}, 0},
        // Two lines of a present mark and one mark left: the mark goes with the later line.
        {"MoreLinesThanMarksTheLastLinesHaveThem", "S1,M1,1\r\n",
         journalLine(early, "S1", "1") + journalLine(late, "S1", "1"), {1, 0, 0, 0}, 0},
        {"MoreLinesThanMarksTheEarlierLineOutside", "S1,M1,1\r\n",
         journalLine(late, "S1", "1") + journalLine(early, "S1", "1"), {0, 0, 0, 0}, 0},
        {"LinesThatAreNoWellFormedMarkHaveNoLine", "S1,M1,1,x\r\n,S1,M1,1\r\n" + std::string(199, 'x') + "S1,M1,1\r\n",
         journalLine(late, "S1", "1"), {0, 0, 0, 0}, 0},
        {"NoJournalEveryMarkLeftOut", "S1,M1,1\r\nS1,M1,3\r\n", "", {0, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        const Outcome outcome = summaryOf(c.log, c.journal, third);
        EXPECT_EQ(outcome.counts.present, c.counts.present) << c.name;
        EXPECT_EQ(outcome.counts.absent, c.counts.absent) << c.name;
        EXPECT_EQ(outcome.counts.late, c.counts.late) << c.name;
        EXPECT_EQ(outcome.counts.excused, c.counts.excused) << c.name;
        EXPECT_EQ(outcome.leftOut, c.leftOut) << c.name;
    }
}

// A journal of many roll calls, some of groups that the marked student is not in, with lines that are
// no journal line and journal lines of 199 to 511 characters (which the roll calls, reading lines of
// at most 199, take in pieces, and the pairing takes whole); and two logs, one with a mark for each
// line and marks to spare, one also with marks missing, whose journal lines pair from the end. The summary's one reading of it in parts by several threads must give what one reading
// by one thread gives, roll calls as tallyJournal counts them, and each row's counts of the period as
// readMarkLog pairs the marks with their journal lines.
TEST(SummaryJournalReading, InPartsAsInOneAndPairedAsReadMarkLogDoes) {
    const std::string longId = "S" + std::string(180, '4');
    const std::string roster =
        "Ann Bell,S1,1,A,M1,M2\r\nBob Cole,S2,2,B,M1\r\nCai Dunn,S3,1,B,M2,C\r\nDee Egan," + longId + ",2,A,M1\r\n";
    const std::string ids[] = {"S1", "S2", "S3", "S9", longId};
    const std::string modules[] = {"M1", "M2"};
    const std::string groups[] = {"1", "2", "A", "B", "C"};
    std::mt19937 random(20270102);
    auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
    std::string journal, completeLog, logWithGaps;
    for (int day = 1; day <= 28; ++day) {
        for (int rollCall = 0; rollCall < 12; ++rollCall) {
            const std::string started = "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T0" +
                                        std::to_string(rollCall % 10) + ":00:00+00:00";
            const std::string& module = modules[pick(2)];
            const std::string& group = groups[pick(5)];
            for (int place = 1; place <= 30; ++place) {
                const std::string& id = ids[pick(5)];
                const std::string status(1, static_cast<char>('1' + pick(4)));
                std::string line = started + "," + module + "," + group + "," + std::to_string(place) + "," + id + "," +
                                   status + "," + started;
                if (pick(40) == 0) line = line.substr(0, pick(line.size()));      // cut short: no journal line
                if (pick(60) == 0) line += std::string(511 - line.size(), 'x');  // 511 characters: no journal line
                journal += line + "\r\n";
                const std::string mark = id + "," + module + "," + status + "\r\n";
                const std::string spare = pick(15) == 0 ? id + "," + module + ",1\r\n" : "";  // without a journal line
                completeLog += mark + spare;
                logWithGaps += (pick(10) != 0 ? mark : "") + spare;
            }
        }
    }
    ScratchFolder folder;
    ScratchFolder::put("journal.txt", journal);
    for (const std::string* logText : {&completeLog, &logWithGaps}) {
        const std::string& log = *logText;
        SCOPED_TRACE(logText == &completeLog ? "a mark for each journal line" : "marks missing");
        const SummaryPeriod period{"2026-11-08", "2026-11-20"};

        struct Reading {
            SummaryTally tally;
            SummaryJournal journal;
        };
        auto read = [&](bool inParts) {
            Reading reading;
            RecordStream rosterStream = recordStreamFromText(roster);
            loadSummaryRoster(rosterStream, reading.tally);
            RecordStream logStream = recordStreamFromText(log);
            tallySummaryLog(logStream, reading.tally, partedReadSize, LogMarkRule::wellFormed);
            RecordStream journalStream = inParts ? openRecordStream("journal.txt") : recordStreamFromText(journal);
            reading.journal = readSummaryJournal(journalStream, "", reading.tally, period, inParts ? 1 : partedReadSize);
            EXPECT_TRUE(journalStream.status().ok());
            return reading;
        };
        const Reading whole = read(false), parts = read(true);

        auto sameCounts = [](const StatusCounts& a, const StatusCounts& b) {
            return std::tie(a.present, a.absent, a.late, a.excused) == std::tie(b.present, b.absent, b.late, b.excused);
        };
        auto sameLessons = [&](const std::vector<LessonRow>& a, const std::vector<LessonRow>& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (std::tie(a[i].module, a[i].started, a[i].group) != std::tie(b[i].module, b[i].started, b[i].group) ||
                    !sameCounts(a[i].counts, b[i].counts))
                    return false;
            return true;
        };
        EXPECT_EQ(parts.journal.lines, whole.journal.lines);
        EXPECT_EQ(parts.journal.marksLeftOut, whole.journal.marksLeftOut);
        EXPECT_TRUE(sameLessons(parts.journal.lessons, whole.journal.lessons));
        EXPECT_EQ(parts.tally.rollCallsMarkedElsewhere, whole.tally.rollCallsMarkedElsewhere);
        EXPECT_EQ(parts.tally.rollCallsByGroup, whole.tally.rollCallsByGroup);
        for (std::size_t place = 0; place < whole.tally.counts.size(); ++place)
            EXPECT_TRUE(sameCounts(parts.tally.counts[place], whole.tally.counts[place])) << "row " << place;

        // The roll calls: tallyJournal's, of the period.
        RecordStream journalStream = recordStreamFromText(journal);
        std::size_t lines = 0;
        std::vector<LessonRow> expectedLessons = tallyJournal(journalStream, "", lines);
        expectedLessons.erase(std::remove_if(expectedLessons.begin(), expectedLessons.end(),
                                             [&](const LessonRow& lesson) { return !startedInPeriod(lesson.started, period); }),
                              expectedLessons.end());
        EXPECT_EQ(whole.journal.lines, lines);
        EXPECT_TRUE(sameLessons(whole.journal.lessons, expectedLessons));
        EXPECT_GT(expectedLessons.size(), 100u);

        // The counts of the period and the marks left out: readMarkLog's pairing.
        const MarkLog reference = readMarkLog(log, journal);
        std::map<std::pair<std::string, std::string>, StatusCounts> expected;
        std::map<std::pair<std::string, std::string>, std::size_t> expectedLeftOut;
        for (const Mark& mark : reference.marks) {
            const std::pair<std::string, std::string> key{std::string(mark.id), std::string(mark.module)};
            if (mark.journalLine == 0)
                ++expectedLeftOut[key];
            else if (startedInPeriod(mark.journal.started, period))
                ++(expected[key].*statusCounter(mark.status));
        }
        std::size_t leftOut = 0, rows = 0;
        forEachSummaryRow(whole.tally, SummaryOptions{}, [&](const SummaryRow& row) {
            EXPECT_TRUE(sameCounts(row.counts, expected[{row.id, row.module}])) << row.id << " " << row.module;
            leftOut += expectedLeftOut[{row.id, row.module}];
            ++rows;
        });
        EXPECT_EQ(rows, 5u);
        EXPECT_EQ(whole.journal.marksLeftOut, leftOut);
    }
}

}  // namespace
