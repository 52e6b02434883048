// attendance-cli amend and remove killed at random moments, hundreds of times: after the next run of
// the program the log and the journal are either both as before the correction or both as after it,
// their backups are the pair from before it, the audit has one line a change, and nothing is left over.
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_log.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A log of marks, each with its journal line; some marks are alike, so that pairing by rank matters.
void putFixture(const std::string& folder) {
    std::string log, journal;
    for (int i = 0; i < 60; ++i) {
        const std::string id = "S" + std::to_string(i % 23);
        const std::string module = i % 3 == 0 ? "MA201" : "PR201";
        const char status = static_cast<char>('1' + i % 4);
        log += id + "," + module + "," + status + "\r\n";
        const std::string place = std::to_string(i % 23 + 1);
        journal += "2026-12-15T09:00:00+01:00," + module + ",2," + place + "," + id + "," + status +
                   ",2026-12-15T09:" + std::to_string(10 + i % 50) + ":00+01:00\r\n";
    }
    ScratchFolder::put(folder + "/" + attendanceLogFile, log);
    ScratchFolder::put(folder + "/" + rollCallJournalFile, journal);
}

// Runs attendance-cli with args, its output thrown away; with killAfter, SIGKILL after that long.
// Gives true when it ran to its end.
bool runCli(const std::vector<std::string>& args, std::chrono::microseconds killAfter = std::chrono::microseconds(-1)) {
    std::vector<char*> argv{const_cast<char*>(ATTENDANCE_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // or the child's freopen writes out what the test has printed
    pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(ATTENDANCE_CLI, argv.data());
        _exit(127);
    }
    if (killAfter.count() >= 0) {
        std::this_thread::sleep_for(killAfter);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status);
}

std::size_t auditLines(const std::string& folder) {
    std::string audit = ScratchFolder::read(folder + "/" + correctionAuditFile);
    return static_cast<std::size_t>(std::count(audit.begin(), audit.end(), '\n'));
}

struct Tally {
    int kills = 0, madeWhole = 0, leftAsBefore = 0, recordFound = 0, leftoversFound = 0;
};

// One correction killed after killAfter, then `marks` run; checks the folder and counts what was found.
// Gives how long the correction ran.
std::chrono::microseconds killOneCorrection(const std::string& folder, bool removal, std::mt19937& random,
                                            std::chrono::microseconds killAfter, std::size_t& audited, Tally& tally) {
    const std::string logPath = folder + "/" + attendanceLogFile, journalPath = folder + "/" + rollCallJournalFile;
    const std::string logBefore = ScratchFolder::read(logPath), journalBefore = ScratchFolder::read(journalPath);
    const MarkLog marks = readMarkLog(logBefore, journalBefore);
    EXPECT_FALSE(marks.marks.empty());
    if (marks.marks.empty()) return {};
    const Mark& mark = marks.marks[random() % marks.marks.size()];
    char status = 0;
    if (!removal) status = static_cast<char>('1' + (mark.status[0] - '1' + 1 + random() % 3) % 4);
    const CorrectedFiles after = correctedFiles(logBefore, journalBefore, marks, {{mark.line, status}});
    std::vector<std::string> args = removal ? std::vector<std::string>{"remove", std::to_string(mark.line), folder, "--yes"}
                                            : std::vector<std::string>{"amend", std::to_string(mark.line),
                                                                       std::string(1, status), folder, "--yes"};
    const auto start = std::chrono::steady_clock::now();
    const bool finished = runCli(args, killAfter);
    const auto ran = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    tally.kills += !finished;

    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        tally.recordFound += name == correctionRecordFile;
        tally.leftoversFound += isCorrectionLeftover(name);
    }
    EXPECT_TRUE(runCli({"marks", folder}));  // the next run

    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(isCorrectionLeftover(name) || name == correctionRecordFile) << name << " left after the next run";
    }
    const std::string log = ScratchFolder::read(logPath), journal = ScratchFolder::read(journalPath);
    const bool asBefore = log == logBefore && journal == journalBefore;
    const bool asAfter = log == after.log && journal == after.journal;
    EXPECT_TRUE(asBefore || asAfter) << args[0] << " of line " << mark.line << " split: log "
                                     << (log == logBefore ? "as before" : log == after.log ? "corrected" : "neither")
                                     << ", journal "
                                     << (journal == journalBefore ? "as before" : journal == after.journal ? "corrected" : "neither");
    const MarkLog now = readMarkLog(log, journal);
    EXPECT_TRUE(now.journalWithoutMark.empty());
    for (const Mark& each : now.marks) EXPECT_NE(each.journalLine, 0u) << "line " << each.line << " lost its journal line";
    if (asAfter && !asBefore) {
        ++tally.madeWhole;
        ++audited;
        EXPECT_EQ(ScratchFolder::read(logPath + ".bak"), logBefore);
        EXPECT_EQ(ScratchFolder::read(journalPath + ".bak"), journalBefore);
    } else {
        ++tally.leftAsBefore;
    }
    EXPECT_EQ(auditLines(folder), audited == 0 ? 0 : audited + 1) << "one audit line a change, after the header";
    return ran;
}

TEST(CorrectionKilled, LeavesLogAndJournalInStepAndNothingBehind) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/class";
    fs::create_directory(folder);
    std::mt19937 random(20270102);
    for (bool removal : {false, true}) {
        putFixture(folder);
        std::size_t audited = auditLines(folder) == 0 ? 0 : auditLines(folder) - 1;
        // How long one correction takes unkilled: the kills fall anywhere within it.
        std::chrono::microseconds span{0};
        for (int i = 0; i < 5; ++i) {
            Tally unkilled;
            span += killOneCorrection(folder, removal, random, std::chrono::microseconds(-1), audited, unkilled) / 5;
            ASSERT_EQ(unkilled.madeWhole, 1);
        }
        Tally tally;
        for (int i = 0; i < 300 && !HasFailure(); ++i) {
            if (ScratchFolder::read(folder + "/" + attendanceLogFile).size() < 200) putFixture(folder);
            const auto killAfter = std::chrono::microseconds(random() % (span.count() + 1));
            const int killsBefore = tally.kills;
            killOneCorrection(folder, removal, random, killAfter, audited, tally);
            // The span follows the machine's pace: a run that ended before its kill (the machine got
            // faster than when the span was measured) narrows it, a kill widens it again a little.
            span = tally.kills == killsBefore ? span * 9 / 10 : span * 102 / 100;
        }
        std::cout << (removal ? "remove" : "amend") << ": " << tally.kills << " killed of 300 (about "
                  << span.count() << " us a run), " << tally.madeWhole << " made whole, " << tally.leftAsBefore
                  << " left as before; the record of the correction found " << tally.recordFound
                  << " times, leftover files " << tally.leftoversFound << " times\n";
        EXPECT_GE(tally.kills, 200);
    }
}

}  // namespace
