// The summary of a period: only the marks whose journal line tells of a roll call started within it.
#include "reports/summary.h"
#include "rollcall/journal.h"
#include "rollcall/mark_log.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
