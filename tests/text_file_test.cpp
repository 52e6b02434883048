#include "rollcall/text_file.h"
#include "test_os.h"
#include "scratch_folder.h"

#include "platform/os_files.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names in the working folder, sorted.
std::vector<std::string> folderNames() {
    Result<std::vector<std::string>> names = os::listFolder(".");
    EXPECT_TRUE(names.ok()) << names.status().message();
    if (!names.ok()) return {};
    std::sort(names->begin(), names->end());
    return *names;
}

class TextFile : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = "file.txt";
};

TEST_F(TextFile, ReplaceTruncatesAndAppendAdds) {
    ASSERT_EQ(replaceFileContents(path, "first line\r\nsecond\r\n").code(), 0);
    ASSERT_EQ(replaceFileContents(path, "new\r\n").code(), 0);
    EXPECT_EQ(contentsOf(path), "new\r\n");
    ASSERT_EQ(appendLineDurably(path, "a,b,1\r\n").code(), 0);
    ASSERT_EQ(appendToFile(path, "c\r\n").code(), 0);
    EXPECT_EQ(contentsOf(path), "new\r\na,b,1\r\nc\r\n");
}

TEST_F(TextFile, FailuresAreReported) {
    ASSERT_TRUE(std::filesystem::create_directory(path));
    const Status replaced = replaceFileContents(path, "x");
    EXPECT_EQ(replaced.code(), EISDIR);
    EXPECT_EQ(replaced.file(), path);
    EXPECT_EQ(replaced.message(), path + ": " + os::errorText(EISDIR));
    EXPECT_EQ(appendLineDurably(path, "x").code(), EISDIR);
    const Status missingFolder = replaceFileContents("no-such-folder/file.txt", "x");
    EXPECT_EQ(missingFolder.code(), ENOENT);
    EXPECT_EQ(missingFolder.file(), "no-such-folder/file.txt");
    EXPECT_FALSE(Status(ENOSPC).text().empty());
}

// A NUL byte ends a name for the system's calls: "AttendanceRecord.txt\0.bmp" would be the log itself.
TEST_F(TextFile, EveryCallRefusesANameHoldingANulByteAndTouchesNothing) {
    const std::string log = "AttendanceRecord.txt";
    ASSERT_TRUE(replaceFileContents(log, "1001,PR201,1\r\n").ok());
    ASSERT_TRUE(std::filesystem::create_directory("sub"));
    const std::string withNul = log + std::string(1, '\0') + ".bmp";
    const std::string folderWithNul = std::string("sub\0", 4) + "x";
    std::string bytes;
    os::FileHandle file;
    const struct {
        const char* call;
        Status status;
    } cases[] = {
        {"openForReading", os::openForReading(withNul, false, file)},
        {"openForReading creating", os::openForReading(withNul, true, file)},
        {"openForAppending", os::openForAppending(withNul, file)},
        {"openForChanging", os::openForChanging(withNul, file)},
        {"replaceFile", os::replaceFile(withNul, "BM")},
        {"replaceFile taking permissions", os::replaceFile("other.txt", "x", withNul)},
        {"readWholeFile", os::readWholeFile(withNul, 1000, bytes)},
        {"fileStatus", os::fileStatus(withNul, true).status()},
        {"fileStatus of a link", os::fileStatus(withNul, false).status()},
        {"listFolder", os::listFolder(folderWithNul).status()},
        {"changeFolder", os::changeFolder(folderWithNul)},
        {"createNewFile", os::createNewFile(withNul, "", file)},
        {"renameFile from", os::renameFile(withNul, "moved.txt")},
        {"renameFile to", os::renameFile("other.txt", withNul)},
        {"removeFile", os::removeFile(withNul)},
        {"makeFolder", os::makeFolder(folderWithNul)},
        {"removeStagingFolder", os::removeStagingFolder(folderWithNul)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.status.ok()) << c.call;
        EXPECT_NE(c.status.message().find("\\x00"), std::string::npos) << c.call << ": " << c.status.message();
        EXPECT_NE(c.status.message().find("NUL byte"), std::string::npos) << c.call << ": " << c.status.message();
    }
    EXPECT_FALSE(file.isOpen());
    ASSERT_TRUE(os::openForReading(log, false, file).ok());
    EXPECT_FALSE(os::namesOpenFile(withNul, file));
    EXPECT_EQ(contentsOf(log), "1001,PR201,1\r\n");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{log, "sub"}));
}

// A report or log kept from the other users of a shared folder must stay so when it is replaced.
TEST_F(TextFile, AReplacementKeepsThePermissionsOfTheFileItReplaces) {
    if (*testos::noPermissionBits) GTEST_SKIP() << testos::noPermissionBits;
    for (unsigned bits : {0600u, 0640u, 0664u}) {
        ASSERT_EQ(replaceFileContents(path, "old\r\n").code(), 0);
        ASSERT_EQ(testos::setPermissions(path, bits), 0);
        ASSERT_EQ(replaceFileContents(path, "new\r\n").code(), 0);
        EXPECT_EQ(testos::permissionsOf(path), static_cast<int>(bits)) << std::oct << bits;
        // A new copy of the file takes its permissions from the file it copies.
        ASSERT_EQ(replaceFileContents(path + ".bak", "old\r\n", path).code(), 0);
        EXPECT_EQ(testos::permissionsOf(path + ".bak"), static_cast<int>(bits)) << std::oct << bits;
        std::remove((path + ".bak").c_str());
    }
    // A link at the name is replaced by a file of the program's own, not one shaped by the link's target.
    if (*testos::noSymbolicLinks) return;
    ASSERT_EQ(replaceFileContents("target.txt", "x").code(), 0);
    ASSERT_EQ(testos::setPermissions("target.txt", 0600), 0);
    ASSERT_EQ(replaceFileContents("fresh.txt", "x").code(), 0);
    ASSERT_EQ(testos::makeSymbolicLink("target.txt", "link.txt"), 0);
    ASSERT_EQ(replaceFileContents("link.txt", "y").code(), 0);
    EXPECT_EQ(testos::permissionsOf("link.txt"), testos::permissionsOf("fresh.txt"));
    EXPECT_EQ(testos::permissionsOf("target.txt"), 0600);
}

TEST_F(TextFile, FullDiskLeavesTheReplacedFileAsItWasAndNoTemporaryFile) {
    if (*testos::noFileSizeLimit) GTEST_SKIP() << testos::noFileSizeLimit;
    ASSERT_EQ(replaceFileContents(path, "old\r\n").code(), 0);
    {
        testos::FileSizeLimit fullDisk(4);
        EXPECT_EQ(replaceFileContents(path, "a longer new text\r\n").code(), EFBIG);
        EXPECT_EQ(appendLineDurably(path, "x\r\n").code(), EFBIG);
    }
    EXPECT_EQ(contentsOf(path), "old\r\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{path});
}

}  // namespace

namespace {

// What stands at the name of a file that the program writes.
enum class AtTheName { linkToOutside, danglingLink, pipe, folder };

struct WriteRuleCase {
    const char* name;
    AtTheName thing;
    os::Error replaceError;  // 0: the name then holds the new contents as a plain file
    os::Error appendError;
};

void PrintTo(const WriteRuleCase& c, std::ostream* out) { *out << c.name; }

class WriteRule : public ::testing::TestWithParam<WriteRuleCase> {
protected:
    ScratchFolder folder;
    // A file outside the class folder, a colleague's target; a sibling of the scratch folder.
    std::string outside = folder.path() + "-outside.txt";
    std::string missingOutside = folder.path() + "-created-outside.txt";

    void TearDown() override {
        std::remove(outside.c_str());
        std::remove(missingOutside.c_str());
    }

    void SetUp() override {
        if (GetParam().thing == AtTheName::pipe && *testos::noNamedPipes) GTEST_SKIP() << testos::noNamedPipes;
        if (GetParam().thing != AtTheName::pipe && GetParam().thing != AtTheName::folder && *testos::noSymbolicLinks)
            GTEST_SKIP() << testos::noSymbolicLinks;
        ScratchFolder::put(outside, "the lecturer's own file\n");
    }
    void putAtTheName(const std::string& name) {
        switch (GetParam().thing) {
        case AtTheName::linkToOutside: ASSERT_EQ(testos::makeSymbolicLink(outside, name), 0); break;
        case AtTheName::danglingLink: ASSERT_EQ(testos::makeSymbolicLink(missingOutside, name), 0); break;
        case AtTheName::pipe: ASSERT_EQ(testos::makeNamedPipe(name), 0); break;
        case AtTheName::folder: ASSERT_TRUE(std::filesystem::create_directory(name)); break;
        }
    }

    void expectNothingOutsideChanged() {
        EXPECT_EQ(ScratchFolder::read(outside), "the lecturer's own file\n");
        EXPECT_FALSE(ScratchFolder::exists(missingOutside)) << "a file was made at a link's target";
    }
};

TEST_P(WriteRule, ReplacingNeverWritesThroughAndNeverHangs) {
    const WriteRuleCase& c = GetParam();
    putAtTheName("ModuleReport.xls");
    EXPECT_EQ(replaceFileContents("ModuleReport.xls", "report\r\n").code(), c.replaceError);
    if (c.replaceError == 0) {
        Result<os::FileStatus> status = os::fileStatus("ModuleReport.xls", false);
        ASSERT_TRUE(status.ok()) << status.status().message();
        EXPECT_EQ(status->kind, os::FileKind::regular);
        EXPECT_EQ(ScratchFolder::read("ModuleReport.xls"), "report\r\n");
    }
    expectNothingOutsideChanged();
}

TEST_P(WriteRule, AppendingNeverGoesThroughAndNeverHangs) {
    const WriteRuleCase& c = GetParam();
    putAtTheName("AttendanceRecord.txt");
    EXPECT_EQ(appendLineDurably("AttendanceRecord.txt", "S1,M1,1\r\n").code(), c.appendError);
    EXPECT_EQ(appendToFile("AttendanceRecord.txt", "S1\r\n").code(), c.appendError);
    AppendOutcome outcome = appendLineWithCompanion("AttendanceRecord.txt", "S1,M1,1\r\n", "journal.txt", "j\r\n");
    EXPECT_EQ(outcome.line.code(), c.appendError);
    EXPECT_EQ(outcome.companion.code(), 0);
    EXPECT_FALSE(ScratchFolder::exists("journal.txt")) << "a companion line without its line";
    expectNothingOutsideChanged();
}

TEST_P(WriteRule, ReadingAMissingInputNeverCreatesItAtALinksTarget) {
    const WriteRuleCase& c = GetParam();
    putAtTheName("studentList.txt");
    RecordStream stream = openRecordStream("studentList.txt");
    std::string_view line;
    bool gotLine = readRecordLine(stream, rosterLineMax, line);
    if (c.thing == AtTheName::linkToOutside) {
        // Reading through a link stays allowed: a roster may be linked from a shared master.
        EXPECT_TRUE(gotLine);
        EXPECT_TRUE(stream.status().ok()) << stream.status().message();
    } else {
        EXPECT_FALSE(gotLine);
        EXPECT_EQ(stream.status().code(), c.thing == AtTheName::danglingLink ? 0 : c.appendError);
    }
    expectNothingOutsideChanged();
}

INSTANTIATE_TEST_SUITE_P(
    Things, WriteRule,
    ::testing::Values(WriteRuleCase{"LinkToAFileOutside", AtTheName::linkToOutside, 0, os::symbolicLink},
                      WriteRuleCase{"DanglingLink", AtTheName::danglingLink, 0, os::symbolicLink},
                      WriteRuleCase{"NamedPipe", AtTheName::pipe, os::notRegularFile, os::notRegularFile},
                      WriteRuleCase{"Folder", AtTheName::folder, EISDIR, EISDIR}),
    [](const ::testing::TestParamInfo<WriteRuleCase>& info) { return std::string(info.param.name); });

TEST_F(TextFile, CompanionLineFollowsItsLineAndIsRefusedThroughALink) {
    if (*testos::noSymbolicLinks) GTEST_SKIP() << testos::noSymbolicLinks;
    AppendOutcome both = appendLineWithCompanion(path, "mark\r\n", "journal.txt", "entry\r\n");
    EXPECT_EQ(both.line.code(), 0);
    EXPECT_EQ(both.companion.code(), 0);
    EXPECT_EQ(contentsOf(path), "mark\r\n");
    EXPECT_EQ(contentsOf("journal.txt"), "entry\r\n");

    ASSERT_EQ(std::remove("journal.txt"), 0);
    ASSERT_EQ(testos::makeSymbolicLink(path, "journal.txt"), 0);
    AppendOutcome refused = appendLineWithCompanion(path, "second\r\n", "journal.txt", "entry\r\n");
    EXPECT_EQ(refused.line.code(), 0);
    EXPECT_EQ(refused.companion.code(), os::symbolicLink);
    EXPECT_EQ(refused.companion.file(), "journal.txt");
    EXPECT_EQ(contentsOf(path), "mark\r\nsecond\r\n");
}

// An appender that waits for its turn while another program replaces the file by rename (an editor,
// a sync client) appends to the new file, not to the old one that no name leads to any more.
TEST_F(TextFile, AppenderThatWaitedForItsTurnAppendsToTheFileRenamedOverTheName) {
    ScratchFolder::put(path, "old\r\n");
    std::filesystem::create_hard_link(path, "old-file");  // keeps the old file readable after the rename
    os::FileHandle holder;
    ASSERT_EQ(os::openForAppending(path, holder).code(), 0);
    ASSERT_EQ(os::lockForAppending(holder).code(), 0);

    std::atomic<os::Error> result{-1};
    std::thread appender([&] { result = appendLineDurably(path, "mark\r\n").code(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ScratchFolder::put("replacement", "new\r\n");
    EXPECT_EQ(testos::replaceByRename("replacement", path), 0);
    ASSERT_EQ(os::close(holder).code(), 0);  // hands the turn over
    appender.join();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentsOf(path), "new\r\nmark\r\n");
    EXPECT_EQ(contentsOf("old-file"), "old\r\n");
}

// A correction on Windows may leave a file's name empty for an instant as it puts its new file in
// place. A line appended in that instant goes to the new file, never to a file of its own that the new
// one then replaces: a missing log or journal is made only once no correction is at work.
TEST_F(TextFile, AFileMissingWhileACorrectionIsAtWorkIsMadeOnlyOnceTheCorrectionIsDone) {
    for (const std::string missing : {attendanceLogFile, rollCallJournalFile}) {
        SCOPED_TRACE(missing + " missing");
        const bool logMissing = missing == attendanceLogFile;
        std::filesystem::remove(attendanceLogFile);
        std::filesystem::remove(rollCallJournalFile);
        ScratchFolder::put(logMissing ? rollCallJournalFile : attendanceLogFile, "old\r\n");
        CorrectionTurn correction;
        ASSERT_EQ(takeCorrectionTurn("", correction).code(), 0);

        AppendOutcome outcome;
        std::thread appender(
            [&] { outcome = appendLineWithCompanion(attendanceLogFile, "mark\r\n", rollCallJournalFile, "entry\r\n"); });
        for (int wait = 0; wait < 40 && !ScratchFolder::exists(missing); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(ScratchFolder::exists(missing)) << "made while a correction was at work";
        // The correction's new file takes the name, and the correction ends.
        ScratchFolder::put("replacement", "new\r\n");
        EXPECT_EQ(os::renameFile("replacement", missing).code(), 0);
        ASSERT_EQ(os::close(correction.audit).code(), 0);
        appender.join();

        EXPECT_EQ(outcome.line.code(), 0) << outcome.line.message();
        EXPECT_EQ(outcome.companion.code(), 0) << outcome.companion.message();
        EXPECT_EQ(contentsOf(attendanceLogFile), (logMissing ? "new" : "old") + std::string("\r\nmark\r\n"));
        EXPECT_EQ(contentsOf(rollCallJournalFile), (logMissing ? "old" : "new") + std::string("\r\nentry\r\n"));
    }
}

// A turn that another keeps past the wait is longer than any correction holds it: the line goes in
// without the turn, after the wait, and says so; the journal line with it.
TEST_F(TextFile, ATurnKeptPastTheWaitDoesNotStopTheLine) {
    ScratchFolder::put(path, "old\r\n");
    os::FileHandle holder;
    ASSERT_EQ(os::openForAppending(path, holder).code(), 0);
    ASSERT_EQ(os::lockForAppending(holder).code(), 0);
    auto started = std::chrono::steady_clock::now();
    AppendOutcome outcome = appendLineWithCompanion(path, "mark\r\n", "journal.txt", "entry\r\n");
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(outcome.line.code(), 0);
    EXPECT_EQ(outcome.companion.code(), 0);
    EXPECT_EQ(outcome.turn.code(), os::lockedByAnother);
    EXPECT_NE(outcome.turn.text().find("kept locked by"), std::string::npos) << outcome.turn.text();
    EXPECT_GE(waited, std::chrono::milliseconds(1900)) << "did not wait for a correction to end";
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(appendLineDurably(path, "second\r\n").code(), 0);
    EXPECT_EQ(contentsOf(path), "old\r\nmark\r\nsecond\r\n");
    EXPECT_EQ(contentsOf("journal.txt"), "entry\r\n");

    ASSERT_EQ(os::close(holder).code(), 0);
    outcome = appendLineWithCompanion(path, "third\r\n", "journal.txt", "entry\r\n");
    EXPECT_EQ(outcome.turn.code(), 0) << "the turn is had again once its holder lets go";
    EXPECT_EQ(contentsOf(path), "old\r\nmark\r\nsecond\r\nthird\r\n");
}

// Two reports written at the same time: every reader sees one whole report, never a mix of two.
// Where a file that a reader holds open cannot be replaced in one step, the writers go on alone.
TEST_F(TextFile, ReplacementsAtTheSameTimeNeverMixAndReadersSeeWholeFiles) {
    const bool reading = !*testos::noReplaceWhileRead;
    if (!reading) std::cout << "writers without a reader: " << testos::noReplaceWhileRead << "\n";
    const std::string first = "first header\r\n" + std::string(100000, 'a') + "\r\n";
    const std::string second = "second header\r\n" + std::string(50000, 'b') + "\r\n";
    ASSERT_EQ(replaceFileContents(path, first).code(), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& contents) {
        for (int i = 0; i < 100; ++i)
            if (replaceFileContents(path, contents).code() != 0) ++failures;
    };
    std::thread one(writer, first), two(writer, second);
    int mixed = 0, reads = 0;
    std::thread reader([&] {
        while (reading && !stop) {
            std::string seen = contentsOf(path);
            ++reads;
            if (seen != first && seen != second) ++mixed;
        }
    });
    one.join();
    two.join();
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(reads > 0, reading);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    std::string last = contentsOf(path);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(folderNames(), std::vector<std::string>{path}) << "a temporary file was left behind";
}

}  // namespace
