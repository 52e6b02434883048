// Marks of the attendance log by line, their journal lines, and the files after a correction.
#include "rollcall/mark_log.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitFileLines, NumbersLinesAndKeepsTheirBytes) {
    std::string bytes = "a,b\r\n\nlast";
    std::vector<FileLine> lines = splitFileLines(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "a,b");
    EXPECT_EQ(lines[0].size, 5u);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_EQ(lines[2].number, 3u);
    EXPECT_EQ(lines[2].text, "last");
    EXPECT_EQ(lines[2].offset, 6u);
}

TEST(ParseMark, OnlyThreeFieldsWithAKnownStatus) {
    struct Case {
        std::string text;
        bool mark;
    };
    const Case cases[] = {
        {"S1,PR201,1", true},   {"S1,PR201,4", true},   {"S1,PR201,5", false},   {"S1,PR201, 1", false},
        {",PR201,1", false},    {"S1,,1", false},       {"S1,PR,201,1", false},  {"S1,PR201,1,", false},
        {"S1,PR201", false},    {"", false},            {"S1,PR201,12", false},
        {std::string(190, 'x') + ",PR201,1", true},
        {std::string(191, 'x') + ",PR201,1", false},  // 199 characters: read back as the line and an empty one
    };
    for (const Case& c : cases) {
        std::string_view id, module, status;
        EXPECT_EQ(parseMark(c.text, id, module, status), c.mark) << c.text;
    }
}

const std::string journalOf2 = "2026-12-15T09:00:03+01:00,PR201,2,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
                               "2026-12-15T09:00:03+01:00,PR201,2,2,S2,2,2026-12-15T09:00:15+01:00\r\n"
                               "2026-12-16T09:00:00+01:00,PR201,2,1,S1,1,2026-12-16T09:00:05+01:00\r\n";

TEST(ReadMarkLog, PairsTheKthMarkWithTheKthJournalLineOfTheSameMark) {
    // Two marks of S1 and two journal lines of S1: the first goes with the first, the last with the last.
    std::string log = "S1,PR201,1\r\nS2,PR201,2\r\nbroken\r\nS1,PR201,1\r\nS1,MA201,1\r\n";
    MarkLog marks = readMarkLog(log, journalOf2);
    ASSERT_EQ(marks.marks.size(), 4u);
    EXPECT_EQ(marks.notMarks, 1u);
    EXPECT_EQ(marks.marks[0].journalLine, 1u);
    EXPECT_EQ(marks.marks[1].journalLine, 2u);
    EXPECT_EQ(marks.marks[1].journal.marked, "2026-12-15T09:00:15+01:00");
    EXPECT_EQ(marks.marks[2].line, 4u);
    EXPECT_EQ(marks.marks[2].journalLine, 3u);
    EXPECT_EQ(marks.marks[2].journal.started, "2026-12-16T09:00:00+01:00");
    EXPECT_EQ(marks.marks[3].journalLine, 0u) << "no journal line of S1 in MA201";
    EXPECT_EQ(markOnLine(marks, 3), nullptr);
}

// The journal line of a mark of S1 in PR201, group 2, Present, in the roll call started on day.
std::string journalLineOfS1(const std::string& day) {
    return day + "T09:00:00+01:00,PR201,2,1,S1,1," + day + "T09:00:05+01:00\r\n";
}

TEST(ReadMarkLog, PairsFromTheEndSoThatMarksOlderThanTheJournalHaveNone) {
    struct Case {
        const char* name;
        std::string log, journal;
        std::vector<std::size_t> journalLines;  // of each mark, in the log's order
        std::vector<std::size_t> withoutMark;   // journal lines that no mark goes with
    };
    const std::string mark = "S1,PR201,1\r\n";
    const Case cases[] = {
        {"TodaysMarkAfterTwoOlderThanTheJournal", mark + mark + mark, journalLineOfS1("2026-12-15"), {0, 0, 1}, {}},
        {"JournalLineWhoseMarkIsGone", mark, journalLineOfS1("2026-12-14") + journalLineOfS1("2026-12-15"), {2}, {1}},
        {"AsManyMarksAsLines", mark + mark, journalLineOfS1("2026-12-14") + journalLineOfS1("2026-12-15"), {1, 2}, {}},
        {"NoJournal", mark + mark, "", {0, 0}, {}},
        {"NoMarkOfThatStatus", "S1,PR201,2\r\n", journalLineOfS1("2026-12-14") + journalLineOfS1("2026-12-15"), {0}, {1, 2}},
    };
    for (const Case& c : cases) {
        const MarkLog marks = readMarkLog(c.log, c.journal);
        std::vector<std::size_t> journalLines;
        for (const Mark& m : marks.marks) journalLines.push_back(m.journalLine);
        EXPECT_EQ(journalLines, c.journalLines) << c.name;
        std::vector<std::size_t> withoutMark;
        for (const auto& line : marks.journalWithoutMark) withoutMark.push_back(line.first);
        EXPECT_EQ(withoutMark, c.withoutMark) << c.name;
    }
}

TEST(CorrectedFiles, RemovalsAndStatusChangesGoToTheJournalToo) {
    std::string log = "S1,PR201,1\r\nS2,PR201,2\r\nbroken\nS1,PR201,1";  // the last line lacks its line break
    MarkLog marks = readMarkLog(log, journalOf2);
    CorrectedFiles removed = correctedFiles(log, journalOf2, marks, {{1, 0}});
    EXPECT_EQ(removed.log, "S2,PR201,2\r\nbroken\nS1,PR201,1");
    EXPECT_EQ(removed.journal, journalOf2.substr(journalOf2.find('\n') + 1));

    CorrectedFiles changed = correctedFiles(log, journalOf2, marks, {{2, '3'}, {4, 0}});
    EXPECT_EQ(changed.log, "S1,PR201,1\r\nS2,PR201,3\r\nbroken\n");
    EXPECT_EQ(changed.journal, "2026-12-15T09:00:03+01:00,PR201,2,1,S1,1,2026-12-15T09:00:10+01:00\r\n"
                               "2026-12-15T09:00:03+01:00,PR201,2,2,S2,3,2026-12-15T09:00:15+01:00\r\n");
    // Changed in place: the status sits where the offsets say, and the lengths stay.
    EXPECT_EQ(log[logStatusOffset(marks, marks.marks[1])], '2');
    EXPECT_EQ(journalOf2[journalStatusOffset(marks, marks.marks[1])], '2');
}

}  // namespace
