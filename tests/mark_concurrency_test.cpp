// Two processes on one attendance log: one appends marks and their journal lines as a roll call does,
// the other removes marks and changes their status over and over as attendance-cli remove and amend do.
// No appended mark may be lost or written twice, and the journal must stay in step with the log.
#include "rollcall/attendance_log.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

std::string journalLine(const std::string& id, int place, char status) {
    return "2026-12-15T09:00:00+01:00,MA201,1," + std::to_string(place) + "," + id + "," + status +
           ",2026-12-15T09:00:01+01:00\r\n";
}

constexpr int appends = 2000;      // at least; more until the other process has removed enough
constexpr int appendsMax = 50000;
constexpr int removalsWanted = 5;  // and as many changes of status
constexpr const char* enoughRemovals = "enough-removals";  // made by the corrector when it has corrected enough
constexpr int fillers = 400;  // marks there beforehand, for the other process to remove

// The other process: appends marks as a roll call does, and their number to the file "appended".
int appendMarks() {
    // On a machine busy elsewhere the removals come slowly: go on until there were enough of them.
    int i = 0;
    for (; i < appendsMax && (i < appends || !ScratchFolder::exists(enoughRemovals)); ++i) {
        std::string id = "A" + std::to_string(i);
        AppendOutcome outcome = appendLineWithCompanion(attendanceLogFile, attendanceRecord(id, "MA201", "1"),
                                                        rollCallJournalFile, journalLine(id, i + 1, '1'));
        if (!outcome.line.ok() || !outcome.companion.ok()) return 1;
    }
    ScratchFolder::put("appended", std::to_string(i));
    return 0;
}

const bool appenderRole = testos::childRole("appender", appendMarks);

TEST(MarkCorrections, MarksAppendedDuringCorrectionsAreKeptExactlyOnce) {
    ScratchFolder folder;
    std::string seed, seedJournal;
    for (int i = 0; i < fillers; ++i) {
        seed += "F" + std::to_string(i) + ",MA201,2\r\n";
        seedJournal += journalLine("F" + std::to_string(i), i + 1, '2');
    }
    ScratchFolder::put("AttendanceRecord.txt", seed);
    ScratchFolder::put(rollCallJournalFile, seedJournal);

    auto started = std::chrono::steady_clock::now();
    testos::Child appender("appender");
    ASSERT_TRUE(appender.started());

    int removals = 0, amends = 0, refusals = 0;
    double longest = 0;  // the longest correction, in seconds: the appender waits for its turn that long
    bool appending = true;
    while (appending) {
        appending = appender.running();
        MarkFiles files = readMarkFiles("");
        MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
        // Every other correction changes a status in place (Absent to Late) instead of removing a mark.
        const bool amend = amends < removals;
        const Mark* filler = nullptr;
        for (const Mark& mark : log.marks)
            if (mark.id[0] == 'F' && mark.status == "2") filler = &mark;  // a Late one stays, to be counted
        if (filler == nullptr) continue;
        auto before = std::chrono::steady_clock::now();
        CorrectionOutcome outcome =
            correctMarks("", {{{filler->line, amend ? '3' : '\0'}, std::string(log.logLines[filler->line - 1].text)}});
        ASSERT_TRUE(outcome.status.ok() || outcome.status.text().find("no longer holds") != std::string::npos)
            << outcome.status.message();
        if (!outcome.status.ok())
            ++refusals;
        else
            ++(amend ? amends : removals);
        if (removals >= removalsWanted && amends >= removalsWanted && !ScratchFolder::exists(enoughRemovals))
            ScratchFolder::put(enoughRemovals, "");
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(appender.wait(), 0) << "an append failed";

    const int appended = std::stoi(ScratchFolder::read("appended"));
    MarkFiles files = readMarkFiles("");
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::map<std::string, int> times;
    int fillersLeft = 0, fillersLate = 0, withoutJournal = 0;
    for (const Mark& mark : log.marks) {
        if (mark.id[0] == 'F') {
            ++fillersLeft;
            fillersLate += mark.status == "3";
        } else {
            ++times[std::string(mark.id)];
        }
        // Each mark has its own journal line: the same ID and status, and no two marks share one.
        withoutJournal += mark.journalLine == 0 || mark.journal.id != mark.id || mark.journal.status != mark.status;
    }
    EXPECT_EQ(log.notMarks, 0u);
    EXPECT_EQ(withoutJournal, 0);
    EXPECT_EQ(log.journalLines.size(), log.marks.size()) << "journal lines of removed marks were left behind";
    EXPECT_EQ(fillersLeft, fillers - removals);
    EXPECT_EQ(fillersLate, amends);
    int lost = 0, doubled = 0;
    for (int i = 0; i < appended; ++i) {
        int n = times["A" + std::to_string(i)];
        lost += n == 0;
        doubled += n > 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_GE(removals, removalsWanted) << "the removals hardly overlapped the appends";
    EXPECT_GE(amends, removalsWanted) << "the changes of status hardly overlapped the appends";
    std::cout << appended << " appends against " << removals << " removals and " << amends << " changes of status (" << refusals
              << " refused as the log had changed) in " << seconds << " s: " << lost << " lost, " << doubled
              << " written twice; the longest correction took " << longest << " s; " << log.marks.size() << " marks and " << log.journalLines.size() << " journal lines at the end\n";
}

}  // namespace
