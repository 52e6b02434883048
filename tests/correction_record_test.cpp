// The record of a correction, its completion by the next reader, the backups kept and the audit file.
#include "check/class_check.h"
#include "platform/os_identity.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

const std::string log3 = "S1,PR201,1\r\nS2,PR201,2\r\nS3,PR201,1\r\n";
const std::string journal3 = "2026-12-15T09:00:00+01:00,PR201,2,1,S1,1,2026-12-15T09:00:05+01:00\r\n"
                             "2026-12-15T09:00:00+01:00,PR201,2,2,S2,2,2026-12-15T09:00:09+01:00\r\n"
                             "2026-12-15T09:00:00+01:00,PR201,2,3,S3,1,2026-12-15T09:00:12+01:00\r\n";

TEST(CorrectionPlan, ReadsBackWhatItWritesAndRefusesAnythingElse) {
    CorrectionPlan plan;
    plan.logSize = 36;
    plan.journalSize = 207;
    plan.auditSize = 0;
    plan.writes = {{false, 10, '3'}, {true, 130, '3'}};
    plan.replaceLog = plan.replaceJournal = true;
    plan.renames = {{"AttendanceRecord.txt.bak", "AttendanceRecord.txt.bak.2"}};
    plan.auditLines = {"2027-01-02T03:00:00+00:00,ann,pc1,2,S2,PR201,Absent,Late"};
    CorrectionPlan read;
    ASSERT_TRUE(parsePlan(planText(plan), read));
    // The plans are compared through their text, so a field that planText left out would go
    // unnoticed here.
    EXPECT_EQ(planText(read), planText(plan));

    const std::string text = planText(plan);
    // The handwritten records all close with the end line, so none of them can be refused merely
    // for being cut short.
    const std::string refused[] = {
        text.substr(0, text.size() - 5),                                          // cut before its end
        "attendance correction 2\r\nsizes,1,2,3\r\nend\r\n",                      // another kind of record
        "attendance correction 1\r\nend\r\n",                                     // without the sizes
        "attendance correction 1\r\nsizes,1,2,3\r\nrename,../x,y\r\nend\r\n",     // a path out of the folder
        "attendance correction 1\r\nsizes,1,2,3\r\nwrite,log,5,7\r\nend\r\n",     // no status
        "attendance correction 1\r\nsizes,1,x,3\r\nend\r\n",
        "attendance correction 1\r\nsizes,1,2,3\r\nremove,log\r\nend\r\n",
    };
    for (const std::string& bad : refused) EXPECT_FALSE(parsePlan(bad, read)) << bad;
}

// The scratch member is constructed before SetUp runs, so the bare file names and the empty folder
// name used below refer to a fresh folder for each test.
class Corrections : public ::testing::Test {
protected:
    ScratchFolder scratch;
    void SetUp() override {
        ScratchFolder::put(attendanceLogFile, log3);
        ScratchFolder::put(rollCallJournalFile, journal3);
    }
    // Lines count from 1, so 0 would wrap around in the index. Both files are read again on every
    // call, because the line's current text goes along with the change and the call before may
    // have altered it. A failed ASSERT leaves this helper only, not the test that called it.
    static void amend(std::size_t line, char status) {
        MarkFiles files = readMarkFiles("");
        MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
        CorrectionOutcome outcome = correctMarks("", {{{line, status}, std::string(log.logLines[line - 1].text)}});
        ASSERT_TRUE(outcome.status.ok()) << outcome.status.message();
    }
};

TEST_F(Corrections, KeepFiveBackupsOfBothFilesInPairsAndAuditEveryChange) {
    // Line 2 goes through seven statuses: backup k holds the status before the k-th last change.
    const char statuses[] = {'3', '4', '1', '3', '4', '1', '3'};
    for (char status : statuses) amend(2, status);
    for (int age = 1; age <= keptBackups; ++age) {
        // With seven changes, age 1 gives index 7 - 1 - 1 = 5, the '1' that the last '3' replaced,
        // and age 5 gives index 1, a '4'. Neighbouring statuses differ, so a backup shifted by one
        // place would show. The index stays in range only while keptBackups is at most 6.
        const char before = statuses[std::size(statuses) - 1 - age];
        const std::string log = ScratchFolder::read(backupName(attendanceLogFile, age));
        const std::string journal = ScratchFolder::read(backupName(rollCallJournalFile, age));
        EXPECT_EQ(log.substr(0, log.find("\r\n", 12) + 2), std::string("S1,PR201,1\r\nS2,PR201,") + before + "\r\n")
            << age;
        EXPECT_NE(journal.find(std::string(",S2,") + before + ","), std::string::npos) << age << ": " << journal;
    }
    EXPECT_FALSE(std::filesystem::exists(backupName(attendanceLogFile, keptBackups + 1)));
    EXPECT_FALSE(std::filesystem::exists(backupName(rollCallJournalFile, keptBackups + 1)));

    std::istringstream audit(ScratchFolder::read(correctionAuditFile));
    std::string line;
    std::getline(audit, line);
    // getline drops the LF but keeps the CR, hence the \r in this and the later expectations.
    EXPECT_EQ(line, "when,user,machine,line,ID,module,old status,new status\r");
    std::vector<std::string> lines;
    while (std::getline(audit, line)) lines.push_back(line);
    // The header was read before the loop, so one line per change is left; a second header would
    // make the count wrong. It is an ASSERT because lines[6] is read below.
    ASSERT_EQ(lines.size(), std::size(statuses));
    const std::string who = "," + os::userName() + "," + os::machineName() + ",2,S2,PR201,";
    EXPECT_NE(lines[0].find(who + "Absent,Late\r"), std::string::npos) << lines[0];
    EXPECT_NE(lines[6].find(who + "Present,Late\r"), std::string::npos) << lines[6];
}

// A correction killed after the new journal got its name and before the new log did, with a mark
// appended to the old log since: the next reader completes it, the mark carried over, once.
TEST_F(Corrections, AnInterruptedRemovalIsCompletedWithTheMarksAppendedSince) {
    const std::string logAfter = "S1,PR201,1\r\nS3,PR201,1\r\n";
    // The first journal line is joined to what follows the second line break, which leaves out the
    // line of S2.
    const std::string journalAfter = journal3.substr(0, journal3.find('\n') + 1) +
                                     journal3.substr(journal3.find('\n', journal3.find('\n') + 1) + 1);
    const std::string appended = "S4,PR201,1\r\n";
    const std::string journalLine = "2026-12-15T09:00:00+01:00,PR201,2,4,S4,1,2026-12-15T09:00:20+01:00\r\n";
    ScratchFolder::put(newLogFile, logAfter);
    ScratchFolder::put(newLogBackupFile, log3);
    ScratchFolder::put(newJournalBackupFile, journal3);
    ScratchFolder::put(attendanceLogFile, log3 + appended);         // the roll call went on
    // No newJournalFile is put, since the rename used it up. Two lines kept and one appended make
    // 204 bytes, exactly the size of the old journal, so the size alone cannot tell that the
    // journal was already replaced.
    ScratchFolder::put(rollCallJournalFile, journalAfter + journalLine);  // renamed before the kill
    ScratchFolder::put(".AttendanceRecord.txt.new-41-0", "a replacement killed halfway");
    CorrectionPlan plan;
    // The log on disk is 48 bytes and the plan says 36: the 12 bytes past the recorded size are
    // the mark to carry over.
    plan.logSize = log3.size();
    plan.journalSize = journal3.size();
    plan.replaceLog = plan.replaceJournal = true;
    plan.renames = backupRenames("");
    plan.auditLines = {"2027-01-02T03:00:00+00:00,ann,pc1,2,S2,PR201,Absent,removed"};
    ASSERT_TRUE(recordPlan("", plan).ok());

    // The second run must find nothing left to do. The files are compared after both runs, so a
    // mark or an audit line added twice would show. The one file removed is the half-written
    // replacement, which no step of the plan uses.
    for (int run = 0; run < 2; ++run) {
        SettleOutcome settled = settleCorrections("");
        ASSERT_TRUE(settled.status.ok()) << settled.status.message();
        EXPECT_EQ(settled.completed, run == 0);
        EXPECT_EQ(settled.removed.size(), run == 0 ? 1u : 0u);
    }
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), logAfter + appended);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalAfter + journalLine);
    EXPECT_EQ(ScratchFolder::read(backupName(attendanceLogFile, 1)), log3);
    EXPECT_EQ(ScratchFolder::read(backupName(rollCallJournalFile, 1)), journal3);
    // There was no audit file before, so completing the correction has to write the header as well
    // as the planned line.
    EXPECT_EQ(ScratchFolder::read(correctionAuditFile),
              "when,user,machine,line,ID,module,old status,new status\r\n" + plan.auditLines[0] + "\r\n");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_FALSE(isCorrectionLeftover(entry.path().filename().string()) ||
                     entry.path().filename() == correctionRecordFile)
            << entry.path();
}

// A record cut short or written by hand is no plan: nothing is done with it, and the check says so.
TEST_F(Corrections, TheCheckTellsWhatItCompletedRemovedOrCouldNotComplete) {
    CorrectionPlan plan;
    plan.logSize = log3.size();
    plan.journalSize = journal3.size();
    plan.writes = {{false, 21, '3'}};
    plan.renames = {{newLogBackupFile, backupName(attendanceLogFile, 1)}};
    ScratchFolder::put(newLogBackupFile, log3);
    // The plan does not ask for the journal to be replaced, so this file must be removed and not
    // take the journal's name.
    ScratchFolder::put(newJournalFile, "left by a correction killed before its record");
    ASSERT_TRUE(recordPlan("", plan).ok());
    std::ostringstream out;
    // The check settles the folder as well as reporting on it, which is why the log is read back
    // below.
    checkClassFolder("", out);
    EXPECT_NE(out.str().find("AttendanceRecord.txt.correcting: warning: a correction of the marks was interrupted; "
                             "it is now completed"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("RollCallJournal.txt.new: warning: left by an interrupted correction of the marks; removed"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1,PR201,1\r\nS2,PR201,3\r\nS3,PR201,1\r\n");

    // The kind and the sizes are well formed; only the end line is lacking, as after a write cut
    // short.
    ScratchFolder::put(correctionRecordFile, "attendance correction 1\r\nsizes,1,2,3\r\n");
    std::ostringstream again;
    CheckTotals totals = checkClassFolder("", again);
    EXPECT_NE(again.str().find("AttendanceRecord.txt.correcting: an interrupted correction of the marks could not be "
                               "completed (AttendanceRecord.txt.correcting: is no record of a correction"),
              std::string::npos)
        << again.str();
    // A lower bound, so that other findings of the check in this folder do not fail the test.
    EXPECT_GE(totals.problems, 1u);
    EXPECT_TRUE(std::filesystem::exists(correctionRecordFile)) << "a record the program did not write is left alone";
}

}  // namespace
