/*
 * Checks how failures are carried and worded: a Status pairs a code with a file name and turns
 * them into a message, and a Result holds either a value or such a Status. The last test calls the
 * platform functions on a folder that does not exist, to see that what they return names the path
 * they were given.
 */
#include "platform/os_files.h"
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Every reason of the program's own reads as words, never as a number or a platform's "unknown".
TEST(Status, OwnReasonsReadAsWords) {
    // Leaving off the first letter makes the search below catch both "Unknown" and "unknown".
    for (os::Error code : {os::notRegularFile, os::symbolicLink, os::tooLarge, os::lockedByAnother}) {
        const std::string text = Status(code, "AttendanceRecord.txt").text();
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find(std::to_string(code)), std::string::npos) << text;
        EXPECT_EQ(text.find("nknown"), std::string::npos) << text;
    }
}

// A message is the file, a colon and the reason; without a file it is the reason alone, and for
// success it is empty. A text given by the caller replaces the one belonging to the code. System
// reasons are compared through os::errorText because their wording differs between platforms.
TEST(Status, SaysTheFileAndWhy) {
    struct Case {
        Status status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Status(), ""},
        {Status(EISDIR, "ModuleReport.xls"), "ModuleReport.xls: " + os::errorText(EISDIR)},
        {Status(EACCES), os::errorText(EACCES)},
        {Status::described("no longer holds the mark shown", "AttendanceRecord.txt:12"),
         "AttendanceRecord.txt:12: no longer holds the mark shown"},
        {Status(os::notRegularFile, "log", "a text of its own"), "log: a text of its own"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.message(), c.message);
        EXPECT_EQ(c.status.ok(), c.message.empty()) << c.message;
    }
    // about() changes the file that is named and keeps the code, so a caller can report a failure
    // under another name.
    const Status moved = Status(ENOENT, "a/b.txt").about("b.txt");
    EXPECT_EQ(moved.code(), ENOENT);
    EXPECT_EQ(moved.file(), "b.txt");
}

// Both kinds are made by plain conversion, from a value or from a Status. The value is reached
// through * and -> only after ok() has been asserted.
TEST(Status, AResultHoldsItsValueOrTheFailure) {
    Result<std::string> made = std::string("bytes");
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(*made, "bytes");
    EXPECT_EQ(made->size(), 5u);

    Result<std::string> refused = Status(os::tooLarge, "photo.jpg");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().file(), "photo.jpg");
    EXPECT_EQ(refused.status().code(), os::tooLarge);
}

// The platform names the file of every failure, and of a handle's calls the name it was opened by.
TEST(Status, PlatformFailuresNameTheirFile) {
    os::FileHandle file;
    const Status missing = os::openForReading("no-such-folder/AttendanceRecord.txt", false, file);
    EXPECT_EQ(missing.code(), ENOENT);
    EXPECT_EQ(missing.file(), "no-such-folder/AttendanceRecord.txt");

    const Result<std::vector<std::string>> listed = os::listFolder("no-such-folder");
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.status().file(), "no-such-folder");

    // Asking about a name that does not exist succeeds and answers with the kind missing, unlike
    // opening or listing it, which fail above.
    const Result<os::FileStatus> nothing = os::fileStatus("no-such-folder/x", false);
    ASSERT_TRUE(nothing.ok()) << "a missing name is no failure";
    EXPECT_EQ(nothing->kind, os::FileKind::missing);
}

}  // namespace
