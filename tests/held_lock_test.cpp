// The log's lock held by someone who may only read the log, and a correction's rename that lands
// between an append and the appender's look at the name: neither may stop or lose a mark.
#include "platform/os_files.h"
#include "rollcall/data_files.h"
#include "rollcall/text_file.h"
#include "scratch_folder.h"
#include "tool_run.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// What the next fsync of the file that `name` names does once the bytes are synced: renames
// `replacement` over the name, as a correction that held the lock would at that moment.
struct RenameAtSync {
    std::string name, replacement;
    bool armed = false;
} renameAtSync;

bool namesDescriptor(const std::string& name, int fd) {
    struct stat named {}, held {};
    return ::stat(name.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

}  // namespace

// Put before the C library's, for the whole test program; it only acts once armed.
extern "C" int fsync(int fd) {
    static const auto realFsync = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    const int done = realFsync(fd);
    if (renameAtSync.armed && namesDescriptor(renameAtSync.name, fd)) {
        renameAtSync.armed = false;
        if (std::rename(renameAtSync.replacement.c_str(), renameAtSync.name.c_str()) != 0) std::abort();
    }
    return done;
}

namespace {

const std::string markLine = "S2,EE401,1\r\n";
const std::string journalEntry = "2026-12-15T09:00:00+01:00,EE401,1,2,S2,1,2026-12-15T09:00:01+01:00\r\n";

enum class Holding { flockExclusive, openFileReadLock, processReadLock };

// A process that opens the log for reading only and holds one kind of lock over the whole file until
// it is destroyed; under root, a process of the user nobody, who may not write the log.
class ReaderHoldingTheLock {
public:
    explicit ReaderHoldingTheLock(Holding kind) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            std::string told = holdLock(kind);
            if (::write(ready[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) ::_exit(1);
            ::close(ready[1]);
            char byte;
            while (::read(release[0], &byte, 1) > 0) {}  // until the test closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char block[256];
        for (ssize_t got; (got = ::read(ready[0], block, sizeof block)) > 0;) told_.append(block, static_cast<std::size_t>(got));
        ::close(ready[0]);
    }
    ~ReaderHoldingTheLock() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    ReaderHoldingTheLock(const ReaderHoldingTheLock&) = delete;
    ReaderHoldingTheLock& operator=(const ReaderHoldingTheLock&) = delete;

    // "held" once the lock is held, else what went wrong in the process.
    const std::string& told() const { return told_; }
    pid_t pid() const { return pid_; }

private:
    static std::string holdLock(Holding kind) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedId) != 0 || ::setuid(unprivilegedId) != 0)
                return "could not drop root";
            if (::open(attendanceLogFile, O_RDWR) >= 0) return "the holder may write the log";
        }
        const int fd = ::open(attendanceLogFile, O_RDONLY);
        if (fd < 0) return "the holder cannot read the log";
        struct flock whole {};
        whole.l_type = F_RDLCK;  // all that read access allows
        whole.l_whence = SEEK_SET;
        int locked = -1;
        switch (kind) {
        case Holding::flockExclusive: locked = ::flock(fd, LOCK_EX | LOCK_NB); break;
        case Holding::openFileReadLock: locked = ::fcntl(fd, F_OFD_SETLK, &whole); break;
        case Holding::processReadLock: locked = ::fcntl(fd, F_SETLK, &whole); break;
        }
        return locked == 0 ? "held" : "the holder could not lock the log";
    }

    pid_t pid_ = -1;
    int release_ = -1;
    std::string told_;
};

struct HeldCase {
    const char* name;
    Holding kind;
    bool conflicts;      // with the appenders' lock
    const char* holder;  // as the refusal names it; "" for the holder's own process id
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldByAReader : public ::testing::TestWithParam<HeldCase> {
protected:
    ScratchFolder folder;
};

TEST_P(HeldByAReader, MarksGoOnAndACorrectionSaysWhoHoldsTheLog) {
    const HeldCase& c = GetParam();
    ScratchFolder::put(attendanceLogFile, "S1,EE401,1\r\n");
    ASSERT_EQ(::chmod(attendanceLogFile, 0644), 0);
    ReaderHoldingTheLock reader(c.kind);
    ASSERT_EQ(reader.told(), "held");

    for (int mark = 1; mark <= 2; ++mark) {
        const auto started = std::chrono::steady_clock::now();
        AppendOutcome outcome = appendLineWithCompanion(attendanceLogFile, markLine, rollCallJournalFile, journalEntry);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << "mark " << mark;
        EXPECT_EQ(outcome.line.code(), 0) << outcome.line.message();
        EXPECT_EQ(outcome.companion.code(), 0) << outcome.companion.message();
        EXPECT_EQ(outcome.turn.code(), c.conflicts ? os::lockedByAnother : 0);
    }
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1,EE401,1\r\n" + markLine + markLine);
    EXPECT_EQ(ScratchFolder::read(rollCallJournalFile), journalEntry + journalEntry);

    const ToolRun amend = runTool({"amend", "1", "2", "--yes"});
    if (!c.conflicts) {
        EXPECT_EQ(amend.status, 0) << amend.out << amend.err;
        EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1,EE401,2\r\n" + markLine + markLine);
        return;
    }
    const std::string holder = *c.holder ? c.holder : "process " + std::to_string(reader.pid()) + " (";
    EXPECT_NE(amend.status, 0);
    EXPECT_NE(amend.out.find("AttendanceRecord.txt: kept locked by " + holder), std::string::npos) << amend.out;
    EXPECT_EQ(ScratchFolder::read(attendanceLogFile), "S1,EE401,1\r\n" + markLine + markLine);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, HeldByAReader,
    // flock's locks and the appenders' are apart on a local disk (NFS turns an flock into a lock of
    // the whole file, which the other two cases stand for).
    ::testing::Values(HeldCase{"FlockExclusive", Holding::flockExclusive, false, ""},
                      HeldCase{"OpenFileDescriptionReadLock", Holding::openFileReadLock, true, "another program"},
                      HeldCase{"ProcessReadLock", Holding::processReadLock, true, ""}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

struct RenameCase {
    const char* name;
    const char* renamed;  // the file a correction renames its new one over after our line is synced
};

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.name;
}

class RenamedAfterTheAppend : public ::testing::TestWithParam<RenameCase> {
protected:
    ScratchFolder folder;
};

// The correction holds the lock past the wait, so the mark goes without it; the correction renames
// its new file over the name just after the line reached the old one. The line goes again, to the
// new file, once, and the other file keeps its line once.
TEST_P(RenamedAfterTheAppend, TheLineIsAppendedAgainToTheNewFile) {
    const std::string renamed = GetParam().renamed;
    ScratchFolder::put(attendanceLogFile, "old\r\n");
    ScratchFolder::put(rollCallJournalFile, "old journal\r\n");
    std::filesystem::create_hard_link(renamed, "old-file");  // keeps the old file readable after the rename
    ScratchFolder::put("replacement", "new\r\n");
    os::FileHandle correction;
    ASSERT_EQ(os::openForAppending(attendanceLogFile, correction).code(), 0);
    ASSERT_EQ(os::lockForAppending(correction).code(), 0);
    renameAtSync = {renamed, "replacement", true};

    AppendOutcome outcome = appendLineWithCompanion(attendanceLogFile, markLine, rollCallJournalFile, journalEntry);
    EXPECT_FALSE(renameAtSync.armed) << "the appender never synced " << renamed;
    renameAtSync.armed = false;
    EXPECT_EQ(outcome.line.code(), 0) << outcome.line.message();
    EXPECT_EQ(outcome.companion.code(), 0) << outcome.companion.message();

    const std::string line = renamed == attendanceLogFile ? markLine : journalEntry;
    EXPECT_EQ(ScratchFolder::read(renamed), "new\r\n" + line);
    EXPECT_EQ(ScratchFolder::read("old-file"), (renamed == attendanceLogFile ? "old\r\n" : "old journal\r\n") + line);
    const std::string other = renamed == attendanceLogFile ? rollCallJournalFile : attendanceLogFile;
    EXPECT_EQ(ScratchFolder::read(other), other == attendanceLogFile ? "old\r\n" + markLine : "old journal\r\n" + journalEntry);
}

INSTANTIATE_TEST_SUITE_P(Files, RenamedAfterTheAppend,
                         ::testing::Values(RenameCase{"Log", attendanceLogFile}, RenameCase{"Journal", rollCallJournalFile}),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

}  // namespace
