// The write failures of a report, made alike for the module report and the student report: one of
// its output files a folder, on a full disk, or marked read-only.
#pragma once

#include "platform/os_files.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

// How an output file is made unwritable.
// ReadOnly: Windows' read-only mark, which POSIX has not (error 0: the reason is Windows' own text).
enum class Blocker { Directory, FullDisk, ReadOnly };

struct WriteFailureCase {
    const char* name;
    const char* blockedFile;
    Blocker blocker;
    int error;
    bool reportWritten;  // whether the report itself still gets its new contents
};

inline void PrintTo(const WriteFailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Why this platform cannot make the blocker, or "" when it can.
inline const char* cannotBlock(Blocker blocker) {
    if (blocker == Blocker::FullDisk) return testos::noFileSizeLimit;
    if (blocker == Blocker::ReadOnly) return testos::noReadOnlyFiles;
    return "";
}

// Makes file unwritable; a full disk has room for roomOnFullDisk bytes, kept while fullDisk lives.
inline void block(const char* file, Blocker blocker, std::size_t roomOnFullDisk,
                  std::optional<testos::FileSizeLimit>& fullDisk) {
    if (blocker == Blocker::Directory) {
        ASSERT_TRUE(std::filesystem::create_directory(file));
    } else if (blocker == Blocker::ReadOnly) {
        ScratchFolder::put(file, "old read-only file");
        ASSERT_EQ(testos::makeReadOnly(file), 0);
    } else {
        fullDisk.emplace(roomOnFullDisk);
    }
}

// Checks the error that the blocked file gave; a read-only file must have kept its bytes, and is
// made writable again.
inline void expectBlockedFailure(const WriteFailureCase& c, int error) {
    if (c.blocker == Blocker::ReadOnly) {
        EXPECT_EQ(os::errorText(error), testos::readOnlyReason());
        EXPECT_EQ(ScratchFolder::read(c.blockedFile), "old read-only file");
        testos::makeReadOnly(c.blockedFile, false);
    } else {
        EXPECT_EQ(error, c.error);
    }
}
