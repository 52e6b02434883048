// The journal lines paired with the log while both stream past: the same pairing as readMarkLog.
#include "rollcall/mark_log.h"
#include "rollcall/mark_pairing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The journal line of a mark of id in PR201, group 2, with status, in the roll call started on day.
std::string journalLine(const std::string& day, const std::string& id, const std::string& status = "1") {
    return day + "T09:00:00+01:00,PR201,2,1," + id + "," + status + "," + day + "T09:00:05+01:00\r\n";
}

// The journal lines that readMarkLog gives a mark.
std::set<std::size_t> linesWithMarksByReadMarkLog(const std::string& log, const std::string& journal) {
    std::set<std::size_t> lines;
    for (const Mark& mark : readMarkLog(log, journal).marks)
        if (mark.journalLine != 0) lines.insert(mark.journalLine);
    return lines;
}

std::set<std::size_t> linesWithMarks(const std::vector<PairedJournalLine>& paired) {
    std::set<std::size_t> lines;
    for (const PairedJournalLine& line : paired)
        if (line.hasMark) lines.insert(line.line);
    return lines;
}

TEST(PairJournalLines, GivesEachJournalLineTheMarkReadMarkLogGivesIt) {
    struct Case {
        const char* name;
        std::string log, journal;
    };
    const std::string s1 = "S1,PR201,1\r\n", s2 = "S2,PR201,2\r\n";
    const std::string longLine = std::string(199, 'x') + "S1,PR201,1\r\n";  // read in pieces, the last like a mark
    const Case cases[] = {
        {"MarksOlderThanTheJournal", s1 + s1 + s1, journalLine("2026-12-15", "S1")},
        {"JournalLineWhoseMarkIsGone", s1, journalLine("2026-12-14", "S1") + journalLine("2026-12-15", "S1")},
        {"AsManyMarksAsLines", s1 + s2 + s1, journalLine("2026-12-14", "S1") + journalLine("2026-12-14", "S2", "2") +
                                                 journalLine("2026-12-15", "S1")},
        {"OtherStatusHasNoMark", s1, journalLine("2026-12-15", "S1", "3")},
        {"AmendedInBothFiles", "S1,PR201,3\r\n" + s1, journalLine("2026-12-14", "S1", "3") + journalLine("2026-12-15", "S1")},
        {"LinesThatAreNoMarks", "S1,PR201,1,x\r\n,S1,PR201,1\r\nS1,PR201,1 \r\n" + longLine,
         journalLine("2026-12-15", "S1") + "not a journal line\r\n"},
        {"NoLogEnding", "S1,PR201,1", journalLine("2026-12-15", "S1")},
        {"NoJournal", s1 + s2, ""},
    };
    for (const Case& c : cases) {
        RecordStream journal = recordStreamFromText(c.journal), log = recordStreamFromText(c.log);
        const auto paired = pairJournalLines(journal, log, {});
        EXPECT_EQ(linesWithMarks(paired), linesWithMarksByReadMarkLog(c.log, c.journal)) << c.name;
    }
}

TEST(PairJournalLines, ALineTakenAmongOthersOfItsMarkIsPairedFromTheEnd) {
    // Three lines of one mark and two marks: the first line has none. Taking only one of the lines
    // must count the others all the same.
    const std::string journal = journalLine("2026-12-13", "S1") + journalLine("2026-12-14", "S1") +
                                journalLine("2026-12-15", "S1");
    const std::string log = "S1,PR201,1\r\nS1,PR201,1\r\n";
    for (const char* day : {"2026-12-13", "2026-12-14", "2026-12-15"}) {
        RecordStream journalStream = recordStreamFromText(journal), logStream = recordStreamFromText(log);
        const auto paired = pairJournalLines(journalStream, logStream, {day, "PR201"});
        ASSERT_EQ(paired.size(), 1u) << day;
        EXPECT_EQ(paired[0].entry.id, "S1");
        EXPECT_EQ(paired[0].hasMark, std::string(day) != "2026-12-13") << day;
    }
}

}  // namespace
