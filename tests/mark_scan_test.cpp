// The marks on some lines found while the files stream past, and the files copied with changes: the
// same lines, pairs and bytes as readMarkLog and correctedFiles give of the whole files in memory.
#include "rollcall/mark_scan.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <tuple>

namespace {

// The marks of the log and journal written to files, found on every line, against readMarkLog; then a
// random change of some marks, copied, against correctedFiles.
void expectSameAsInMemory(const std::string& log, const std::string& journal, std::mt19937& random) {
    // The files go into the current folder, so the caller must keep a ScratchFolder alive. The
    // same two handles serve three scans and then the copies, so a scan that relied on where the
    // last one stopped reading would fail here.
    ScratchFolder::put("log.txt", log);
    ScratchFolder::put("journal.txt", journal);
    os::FileHandle logFile, journalFile;
    ASSERT_TRUE(os::openForReading("log.txt", false, logFile).ok());
    ASSERT_TRUE(os::openForReading("journal.txt", false, journalFile).ok());
    const MarkLog marks = readMarkLog(log, journal);
    std::vector<std::size_t> lines;
    // Lines without a mark are asked for too, and one number past the last line; none of them may
    // add to found.marks.
    for (std::size_t line = 1; line <= marks.logLines.size() + 1; ++line) lines.push_back(line);
    const FoundMarks found = findMarksOnLines(logFile, log.size(), journalFile, journal.size(), lines);
    ASSERT_TRUE(found.status.ok()) << found.status.message();
    ASSERT_EQ(found.marks.size(), marks.marks.size());
    for (const Mark& mark : marks.marks) {
        const FoundMark* same = found.onLine(mark.line);
        ASSERT_NE(same, nullptr) << "line " << mark.line;
        EXPECT_EQ(same->text, marks.logLines[mark.line - 1].text);
        EXPECT_EQ(same->offset, marks.logLines[mark.line - 1].offset);
        EXPECT_EQ(same->statusOffset, logStatusOffset(marks, mark));
        EXPECT_EQ(same->mark.journalLine, mark.journalLine) << "line " << mark.line;
        if (mark.journalLine != 0) {
            EXPECT_EQ(same->journalStatusOffset, journalStatusOffset(marks, mark));
            EXPECT_EQ(same->mark.journal.marked, mark.journal.marked);
        }
    }

    // The marks of one ID, and the journal lines of that ID without a mark, as `marks --id` shows them.
    const FoundMarks ofS2 = findMarks(
        logFile, log.size(), journalFile, journal.size(),
        [](std::size_t, std::string_view id, std::string_view) { return id == "S2"; },
        [](std::string_view id, std::string_view) { return id == "S2"; });
    ASSERT_TRUE(ofS2.status.ok());
    // The predicates narrow what is returned, not what is counted: allMarks and notMarks still
    // cover the whole log.
    EXPECT_EQ(ofS2.allMarks, marks.marks.size());
    EXPECT_EQ(ofS2.notMarks, marks.notMarks);
    std::vector<std::size_t> want, got;
    for (const Mark& mark : marks.marks)
        if (mark.id == "S2") want.push_back(mark.line * 1000 + mark.journalLine);
    for (const auto& mark : ofS2.marks) got.push_back(mark->mark.line * 1000 + mark->mark.journalLine);
    EXPECT_EQ(got, want);
    want.clear();
    got.clear();
    for (const auto& [line, entry] : marks.journalWithoutMark)
        if (entry.id == "S2") want.push_back(line);
    for (const auto& [line, entry] : ofS2.journalWithoutMark) got.push_back(line);
    EXPECT_EQ(got, want) << "journal lines without a mark";

    // A few lines asked for, as a correction asks: the same marks and journal lines.
    std::vector<std::size_t> some;
    for (const Mark& mark : marks.marks)
        if (random() % 3 == 0) some.push_back(mark.line);
    const FoundMarks ofSome = findMarksOnLines(logFile, log.size(), journalFile, journal.size(), some);
    ASSERT_EQ(ofSome.marks.size(), some.size());
    // Asking for fewer lines must not shift the pairing: equal marks that were not asked for still
    // count.
    for (const auto& mark : ofSome.marks)
        EXPECT_EQ(mark->mark.journalLine, found.onLine(mark->mark.line)->mark.journalLine) << mark->mark.line;

    std::vector<MarkChange> changes;
    std::vector<CopyChange> logChanges, journalChanges;
    for (const Mark& mark : marks.marks) {
        if (random() % 4 != 0) continue;
        const char status = random() % 2 == 0 ? 0 : static_cast<char>('1' + random() % 4);
        changes.push_back({mark.line, status});
        const FoundMark& same = *found.onLine(mark.line);
        // The same change is given twice, by line number for correctedFiles and by the scan's byte
        // offsets for copyWithChanges. journalChanges follows the order of the log's marks, which
        // need not be that of the journal.
        logChanges.push_back({same.offset, same.size, same.statusOffset, status});
        if (same.mark.journalLine != 0)
            journalChanges.push_back({same.journalOffset, same.journalSize, same.journalStatusOffset, status});
    }
    const CorrectedFiles expected = correctedFiles(log, journal, marks, changes);
    for (auto [from, size, copyChanges, want] :
         {std::tuple{&logFile, log.size(), logChanges, expected.log},
          std::tuple{&journalFile, journal.size(), journalChanges, expected.journal}}) {
        os::FileHandle copy;
        // The copy is opened for appending, so bytes left by the log's turn or an earlier round
        // would stay in front of the new ones.
        std::filesystem::remove("copy.txt");
        ASSERT_TRUE(os::openForAppending("copy.txt", copy).ok());
        ASSERT_TRUE(copyWithChanges(*from, size, copy, copyChanges).ok());
        ASSERT_TRUE(os::close(copy).ok());
        EXPECT_EQ(ScratchFolder::read("copy.txt"), want);
    }
}

TEST(FindMarksOnLines, PairsAndPlacesAsReadMarkLogOnRandomFiles) {
    ScratchFolder scratch;
    std::mt19937 random(7);
    const std::string ids[] = {"S1", "S2", "S3"};
    const std::string oddLines[] = {"", "broken", "S1,PR201", "S1,PR201,5", "S1,PR201,1\r\r", std::string(300, 'x'),
                                    "S1,,1", "\r"};
    // A failed ASSERT leaves only the helper, so the loop itself has to stop at the first failing
    // round. The fixed seed makes that round the same on each run.
    for (int round = 0; round < 150 && !testing::Test::HasFailure(); ++round) {
        std::string log, journal;
        for (int i = 0, n = static_cast<int>(random() % 30); i < n; ++i) {
            const std::string& id = ids[random() % 3];
            const char status = static_cast<char>('1' + random() % 2);
            if (random() % 6 == 0)
                log += oddLines[random() % std::size(oddLines)];
            else
                log += id + ",PR201," + status;
            log += random() % 5 == 0 ? "\n" : "\r\n";
            // A journal line may be written for an odd log line and left out for a real mark, so
            // both files get lines without a partner. With i at most 28 the seconds run from 10 to
            // 38, and each journal line has its own time, which shows which of several equal marks
            // it was paired with.
            if (random() % 3 != 0)
                journal += "2026-12-15T09:00:00+01:00,PR201,2," + std::to_string(i + 1) + "," + id + "," + status +
                           ",2026-12-15T09:00:" + std::to_string(10 + i) + "+01:00\r\n";
            if (random() % 8 == 0) journal += "not a journal line\r\n";
        }
        if (random() % 3 == 0) log += "S2,PR201,1";  // a last line without its line break
        expectSameAsInMemory(log, journal, random);
    }
}

TEST(FindMarksOnLines, LinesAcrossTheReadsPiecesAndLongerThanAnyMark) {
    ScratchFolder scratch;
    std::mt19937 random(11);
    const std::size_t piece = std::size_t{4} << 20;
    // The first mark starts at before + 2 and is 10 bytes long. With piece - 5 the boundary falls
    // after "S1,"; with piece - 12 the mark ends exactly at it and its line break comes after;
    // with piece - 1 it parts the \r from the \n before the mark; with piece - 5000 it falls among
    // the 10000 y's.
    for (std::size_t before : {piece - 5, piece - 12, piece - 1, piece - 5000}) {
        std::string log(before, 'x');
        log += "\r\nS1,PR201,1\r\n" + std::string(10000, 'y') + "\r\nS1,PR201,1\r\nS2,PR201,2";
        // This replaces an x, so the offsets above still hold, and the log starts with a line of
        // 100 bytes and a very long one.
        log[100] = '\n';
        const std::string journal = "2026-12-15T09:00:00+01:00,PR201,2,1,S1,1,2026-12-15T09:00:10+01:00\r\n";
        expectSameAsInMemory(log, journal, random);
    }
}

}  // namespace
