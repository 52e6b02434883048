// The file rules on Windows, with the faults that only Windows has: a read-only log, a log that
// another program holds open without sharing, device names, non-ASCII names, the appenders' lock
// between handles, and a file replaced while others hold it open. Runs in the Windows build only.
#include "platform/os_files.h"
#include "rollcall/text_file.h"
#include "scratch_folder.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tries the os functions and the text-file writers against conditions that the tests set up with
// Win32 calls of their own, each in a fresh scratch folder. Results are read back through
// ScratchFolder, through readAll, which goes by way of the os functions, or from Windows itself.
// Where a test holds a file or a lock, it lets go of it before checking what must work afterwards.
// The conversion here calls MultiByteToWideChar twice, first for the length and then for the text;
// as the size is passed in, no terminating null is counted, so the four bytes of "Zoë" give three
// wide characters.
std::wstring wide(const std::string& utf8) {
    int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

// A handle another program would hold: opened for reading and writing, sharing nothing.
HANDLE holdWithoutSharing(const std::string& path) {
    // Share mode 0 makes other opens of the file fail until this handle is closed, which is left
    // to the caller. OPEN_ALWAYS creates a missing file, so a test need not put one there first.
    return ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string readAll(const std::string& path) {
    os::FileHandle file;
    EXPECT_EQ(os::openForReading(path, false, file).code(), 0) << path;
    std::string bytes;
    char block[4096];
    // The loop ends at the end of the file, where got is 0, or at an error, so a failed read shows
    // as a shorter text in the caller's comparison.
    std::size_t got = 0;
    while (os::readSome(file, block, sizeof block, got).code() == 0 && got > 0) bytes.append(block, got);
    return bytes;
}

TEST(WindowsFiles, LineBreaksAreWrittenAndReadAsTheyAre) {
    ScratchFolder folder;
    // The lone \n after b is there on purpose: text mode would write these bytes as
    // "a\r\r\nb\r\n".
    ASSERT_EQ(replaceFileContents("list.txt", "a\r\nb\n").code(), 0);
    ASSERT_EQ(appendLineDurably("list.txt", "c\r\n").code(), 0);
    EXPECT_EQ(ScratchFolder::read("list.txt"), "a\r\nb\nc\r\n") << "a text-mode translation crept in";
    EXPECT_EQ(readAll("list.txt"), "a\r\nb\nc\r\n");
}

TEST(WindowsFiles, DevicesAndFoldersAreNeverOpened) {
    ScratchFolder folder;
    ASSERT_TRUE(::CreateDirectoryW(L"folder", nullptr));
    // The names cover upper and lower case, an extension, a space before the dot, and the lowest
    // and highest port digits, 1 and 9.
    for (const char* name :
         {"CON", "con.bmp", "NUL", "Nul.txt", "PRN", "aux", "COM1", "com9.bmp", "LPT1", "lpt9.txt", "CON .bmp"}) {
        SCOPED_TRACE(name);
        os::FileHandle file;
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(os::openForReading(name, true, file).code(), os::notRegularFile);
        EXPECT_EQ(os::openForAppending(name, file).code(), os::notRegularFile);
        EXPECT_EQ(os::replaceFile(name, "x").code(), os::notRegularFile);
        EXPECT_FALSE(file.isOpen());
        // The limit covers all three calls, so one that opened the device and waited on it would
        // fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    }
    os::FileHandle file;
    EXPECT_EQ(os::openForReading("folder", true, file).code(), EISDIR);
    EXPECT_EQ(os::openForAppending("folder", file).code(), EISDIR);
    EXPECT_EQ(os::replaceFile("folder", "x").code(), EISDIR);
    // Near misses: two digits, the digit 0, and longer words that begin with a device name. None
    // of these files exists yet, so opening for appending also has to create them.
    for (const char* name : {"COM10.txt", "CONSOLE.bmp", "LPT0", "NULL"}) {
        SCOPED_TRACE(name);
        os::FileHandle file;
        EXPECT_EQ(os::openForAppending(name, file).code(), 0) << "an ordinary name taken for a device";
    }
}

TEST(WindowsFiles, NonAsciiNamesAreUtf8Throughout) {
    ScratchFolder folder;
    ASSERT_EQ(replaceFileContents("Zoë1.txt", "Zoë\r\n").code(), 0);
    // Asks Windows directly with an escaped wide name. Had the UTF-8 bytes been taken for the ANSI
    // code page, os::listFolder might still give back the same bytes, but this name would not
    // exist.
    EXPECT_NE(::GetFileAttributesW(L"Zo\u00eb1.txt"), INVALID_FILE_ATTRIBUTES) << "the name on disk is not Zoë1.txt";
    Result<std::vector<std::string>> names = os::listFolder(".");
    ASSERT_TRUE(names.ok()) << names.status().message();
    EXPECT_NE(std::find(names->begin(), names->end(), "Zoë1.txt"), names->end());
    Result<os::FileStatus> status = os::fileStatus("Zoë1.txt", false);
    ASSERT_TRUE(status.ok()) << status.status().message();
    EXPECT_EQ(status->kind, os::FileKind::regular);
    // ë takes two bytes in UTF-8: 1 + 1 + 2 for the name and 2 for \r\n make 6.
    EXPECT_EQ(status->size, 6u);

    ASSERT_TRUE(::CreateDirectoryW(L"Klasse Zo\u00eb", nullptr));
    // The append below uses a relative name, so it lands in this folder only while it is the
    // working folder. The change back must come before readAll, whose path starts from the scratch
    // folder.
    ASSERT_EQ(os::changeFolder("Klasse Zoë").code(), 0);
    ASSERT_EQ(appendLineDurably("AttendanceRecord.txt", "Zoë1,EE301,1\r\n").code(), 0);
    ASSERT_EQ(os::changeFolder("..").code(), 0);
    EXPECT_EQ(readAll("Klasse Zoë/AttendanceRecord.txt"), "Zoë1,EE301,1\r\n");
}

TEST(WindowsFiles, AReadOnlyLogRefusesTheMarkWithWindowsText) {
    ScratchFolder folder;
    ScratchFolder::put("AttendanceRecord.txt", "S1,EE401,1\r\n");
    ASSERT_TRUE(::SetFileAttributesW(L"AttendanceRecord.txt", FILE_ATTRIBUTE_READONLY));
    Status refused = appendLineDurably("AttendanceRecord.txt", "S2,EE401,1\r\n");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.code(), replaceFileContents("AttendanceRecord.txt", "x").code()) << "both writes meet the same refusal";
    std::string text = refused.text();
    // The first letter is left out so that both "Access" and "access" match.
    EXPECT_NE(text.find("ccess"), std::string::npos) << "not Windows' access-denied text: " << text;
    ::SetFileAttributesW(L"AttendanceRecord.txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1,EE401,1\r\n");
}

TEST(WindowsFiles, ALogHeldWithoutSharingRefusesTheMarkAtOnce) {
    ScratchFolder folder;
    HANDLE holder = holdWithoutSharing("AttendanceRecord.txt");
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The sharing conflict already stops the open, so there is no handle on which to wait for a
    // turn.
    auto started = std::chrono::steady_clock::now();
    Status refused = appendLineDurably("AttendanceRecord.txt", "S1,EE401,1\r\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.text().empty());
    ::CloseHandle(holder);
    EXPECT_EQ(appendLineDurably("AttendanceRecord.txt", "S1,EE401,1\r\n").code(), 0) << "the refusal outlived the holder";
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1,EE401,1\r\n");
}

TEST(WindowsFiles, AReportReadsTheLogWhileAnAppenderHoldsItsLock) {
    ScratchFolder folder;
    ScratchFolder::put("AttendanceRecord.txt", "S1,EE401,1\r\n");
    os::FileHandle appender;
    ASSERT_EQ(os::openForAppending("AttendanceRecord.txt", appender).code(), 0);
    ASSERT_EQ(os::lockForAppending(appender).code(), 0);
    ASSERT_EQ(os::writeAll(appender, "S2,EE401,2\r\n").code(), 0);
    // Windows enforces byte-range locks against reads through other handles, so a lock over the
    // log's own bytes would make this read fail or come up short.
    EXPECT_EQ(readAll("AttendanceRecord.txt"), "S1,EE401,1\r\nS2,EE401,2\r\n");
    // Both start with the opposite of what is expected, so a call that left them untouched would
    // fail the checks.
    char last = 0;
    bool empty = true;
    ASSERT_EQ(os::lastByte(appender, last, empty).code(), 0);
    EXPECT_FALSE(empty);
    EXPECT_EQ(last, '\n');
}

TEST(WindowsFiles, TheAppendersLockGivesUpAfterAboutTwoSeconds) {
    ScratchFolder folder;
    // Two handles in one process must shut each other out just as two programs do.
    os::FileHandle first, second;
    ASSERT_EQ(os::openForAppending("AttendanceRecord.txt", first).code(), 0);
    ASSERT_EQ(os::openForAppending("AttendanceRecord.txt", second).code(), 0);
    ASSERT_EQ(os::lockForAppending(first).code(), 0);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(os::lockForAppending(second).code(), os::lockedByAnother);
    auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound shows that the call really waited; the upper one is wide enough for a slow
    // machine.
    EXPECT_GT(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::seconds(10));
    // No unlock is called: closing the handle alone must release the lock.
    ASSERT_EQ(os::close(first).code(), 0);
    EXPECT_EQ(os::lockForAppending(second).code(), 0) << "closing did not hand the lock back";
}

TEST(WindowsFiles, AppendersInParallelLoseAndTearNoLine) {
    ScratchFolder folder;
    constexpr int linesEach = 100;
    auto appendMany = [](char who) {
        for (int i = 0; i < linesEach; ++i)
            EXPECT_EQ(appendLineDurably("AttendanceRecord.txt", std::string(40, who) + "\r\n").code(), 0);
    };
    std::thread a(appendMany, 'a'), b(appendMany, 'b');
    a.join();
    b.join();
    std::string log = ScratchFolder::read("AttendanceRecord.txt");
    // A line is 40 letters and \r\n, 42 bytes, so two writers of 100 lines make 8400. A lost line
    // shows here, and a torn or mixed one in the loop below, which steps from line to line.
    ASSERT_EQ(log.size(), 2u * linesEach * 42);
    for (std::size_t at = 0; at < log.size(); at += 42) {
        std::string line = log.substr(at, 42);
        ASSERT_TRUE(line == std::string(40, 'a') + "\r\n" || line == std::string(40, 'b') + "\r\n")
            << "torn line at byte " << at << ": " << line;
    }
}

TEST(WindowsFiles, AFileHeldOpenIsStillReplacedWhole) {
    ScratchFolder folder;
    ScratchFolder::put("generateList1.txt", "old\r\n");
    os::FileHandle reader;
    // The handle is opened before the replacement and kept over it, as by a program still reading
    // the list.
    ASSERT_EQ(os::openForReading("generateList1.txt", false, reader).code(), 0);
    ASSERT_EQ(replaceFileContents("generateList1.txt", "new\r\n").code(), 0);
    EXPECT_EQ(ScratchFolder::read("generateList1.txt"), "new\r\n");
    EXPECT_FALSE(os::namesOpenFile("generateList1.txt", reader)) << "the name still names the replaced file";
    char block[16];
    std::size_t got = 0;
    // This is the first read through the handle, so the old bytes come from the replaced file and
    // not from a buffer filled earlier.
    ASSERT_EQ(os::readSome(reader, block, sizeof block, got).code(), 0);
    EXPECT_EQ(std::string(block, got), "old\r\n") << "the reader lost the file it held";
    // The old file, deleted, goes once its last reader lets go of it.
    ASSERT_EQ(os::close(reader).code(), 0);
    Result<std::vector<std::string>> names = os::listFolder(".");
    ASSERT_TRUE(names.ok()) << names.status().message();
    EXPECT_EQ(*names, std::vector<std::string>{"generateList1.txt"}) << "a temporary file was left behind";
}

TEST(WindowsFiles, ErrorsReadAsWindowsText) {
    EXPECT_NE(os::errorText(ENOENT), std::strerror(ENOENT)) << "not Windows' own text";
    EXPECT_FALSE(os::errorText(ENOENT).empty());
    ScratchFolder folder;
    os::FileHandle file;
    // Windows has one error for a missing folder and another for a missing file; the missing
    // folder too must come out as ENOENT, with the path as it was given.
    Status missing = os::openForReading("no-such-folder/x.txt", false, file);
    EXPECT_EQ(missing.code(), ENOENT);
    EXPECT_EQ(missing.file(), "no-such-folder/x.txt");
}

}  // namespace
