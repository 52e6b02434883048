// The index of every mark of a log against readMarkLog, the pairing of the whole files that
// attendance-cli's removal of a roll call uses, however many parts the log is read in.
#include "platform/os_files.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_index.h"
#include "rollcall/mark_log.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Module and place are fixed, so lines differ only in start, group, ID, status and time of the
// mark.
std::string journalLine(const std::string& started, const std::string& group, const std::string& id, char status,
                        const std::string& marked) {
    return started + ",CS101," + group + ",1," + id + "," + status + "," + marked + "\r\n";
}

struct Opened {
    os::FileHandle handle;
    std::uint64_t size = 0;
};

// Uses EXPECT because ASSERT needs a function that returns void. A failed size is reported and
// becomes 0, so the failed result is not dereferenced.
Opened open(const std::string& name) {
    Opened file;
    EXPECT_TRUE(os::openForReading(name, false, file.handle).ok());
    Result<std::uint64_t> size = os::fileSize(file.handle);
    EXPECT_TRUE(size.ok());
    file.size = size.ok() ? *size : 0;
    return file;
}

// A byte-order mark, lines with and without CR, a line too long to be a mark, a mark cut short by the
// end of the file, kinds with more marks than journal lines and with fewer, two roll calls that start
// at one time in two groups.
std::string logFixture() {
    std::string log = "\xEF\xBB\xBFS1,CS101,1\r\n";
    // IDs run from S0 to S6 and statuses from 1 to 4. Every third line, starting with the first,
    // ends in a bare line feed.
    for (int i = 0; i < 40; ++i) log += "S" + std::to_string(i % 7) + ",CS101," + std::to_string(1 + i % 4) + (i % 3 ? "\r\n" : "\n");
    // None of these four lines is a mark: one is too long, one has no ID, one is empty and one has
    // the unknown status 5.
    log += std::string(5000, 'x') + "\r\n,CS101,1\r\n\r\nS2,CS101,5\r\n";
    for (int i = 0; i < 20; ++i) log += "S" + std::to_string(i % 5) + ",CS101," + std::to_string(1 + i % 2) + "\r\n";
    return log + "S3,CS101,2";
}

std::string journalFixture() {
    std::string journal = "\xEF\xBB\xBF";
    const char* starts[] = {"2026-03-02T09:00:00+00:00", "2026-03-09T09:00:00+00:00"};
    for (int i = 0; i < 30; ++i)
        journal += journalLine(starts[i / 15], i % 2 ? "A" : "B", "S" + std::to_string(i % 5), static_cast<char>('1' + i % 2),
                               std::string(starts[i / 15]).substr(0, 17) + std::to_string(10 + i) + "+00:00");
    return journal + "not a journal line\r\n";
}

TEST(MarkIndex, PairsEveryMarkAsReadMarkLogDoesInAnyNumberOfParts) {
    ScratchFolder folder;
    const std::string log = logFixture(), journal = journalFixture();
    ScratchFolder::put(attendanceLogFile, log);
    ScratchFolder::put(rollCallJournalFile, journal);
    const MarkLog expected = readMarkLog(log, journal);
    // The two loops of the log alone give 60 marks, so this guards against comparing two nearly
    // empty results.
    ASSERT_GT(expected.marks.size(), 50u);
    for (std::size_t parts : {1u, 2u, 3u, 7u}) {
        SCOPED_TRACE(parts);
        Opened logFile = open(attendanceLogFile), journalFile = open(rollCallJournalFile);
        MarkIndex index;
        ASSERT_TRUE(buildMarkIndex(logFile.handle, logFile.size, journalFile.handle, journalFile.size, index, nullptr, parts).ok());
        // Must hold before the loop, which walks both lists with one index.
        ASSERT_EQ(index.marks.size(), expected.marks.size());
        EXPECT_EQ(index.notMarks, expected.notMarks);
        EXPECT_EQ(index.journalWithoutMark, expected.journalWithoutMark.size());
        std::size_t journaled = 0;
        for (std::size_t i = 0; i < index.marks.size(); ++i) {
            const IndexedMark& mark = index.marks[i];
            const Mark& want = expected.marks[i];
            ASSERT_EQ(mark.line, want.line);
            EXPECT_EQ(index.idOf(mark), want.id);
            EXPECT_EQ(index.moduleOf(mark), want.module);
            EXPECT_EQ(mark.status(), want.status[0]);
            const IndexedRollCall* rollCall = index.rollCallOf(mark);
            // Both sides must agree on whether the mark has a journal line. The fields below are
            // compared only when it has one.
            ASSERT_EQ(rollCall != nullptr, want.journalLine != 0) << "line " << want.line;
            if (rollCall == nullptr) continue;
            ++journaled;
            EXPECT_EQ(index.journalLines[mark.journal].line, want.journalLine);
            EXPECT_EQ(rollCall->started, want.journal.started);
            EXPECT_EQ(rollCall->group, want.journal.group);
            EXPECT_EQ(index.modules[rollCall->module], want.journal.module);
            EXPECT_EQ(index.markedOf(mark), want.journal.marked);
        }
        // Together these two checks show that the loop met marks with a journal line and marks
        // without.
        EXPECT_GT(journaled, 10u);
        EXPECT_LT(journaled, index.marks.size());
    }
}

TEST(MarkIndex, ACancelledBuildEndsWithTheCancelledStatus) {
    ScratchFolder folder;
    std::string log;
    while (log.size() < 3 * markIndexPartedSize) log += "S1,CS101,1\r\n";
    ScratchFolder::put(attendanceLogFile, log);
    Opened logFile = open(attendanceLogFile);
    WorkProgress progress;
    // Cancelled before the build begins, so the result does not depend on timing.
    progress.cancel();
    MarkIndex index;
    // An empty handle with size 0 stands for having no journal.
    const Status status = buildMarkIndex(logFile.handle, logFile.size, os::FileHandle(), 0, index, &progress);
    EXPECT_EQ(status.code(), os::cancelled) << status.message();
}

}  // namespace
