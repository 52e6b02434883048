#include "rollcall/text_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TextFile : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = "file.txt";
};

TEST_F(TextFile, ReplaceTruncatesAndAppendAdds) {
    ASSERT_EQ(replaceFileContents(path, "first line\r\nsecond\r\n"), 0);
    ASSERT_EQ(replaceFileContents(path, "new\r\n"), 0);
    EXPECT_EQ(contentsOf(path), "new\r\n");
    ASSERT_EQ(appendLineDurably(path, "a,b,1\r\n"), 0);
    ASSERT_EQ(appendToFile(path, "c\r\n"), 0);
    EXPECT_EQ(contentsOf(path), "new\r\na,b,1\r\nc\r\n");
}

TEST_F(TextFile, FailuresAreReported) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(replaceFileContents(path, "x"), EISDIR);
    EXPECT_EQ(appendLineDurably(path, "x"), EISDIR);
    EXPECT_EQ(replaceFileContents("/dev/full", "x"), ENOSPC);
    EXPECT_EQ(appendLineDurably("/dev/full", "x"), ENOSPC);
    EXPECT_EQ(replaceFileContents("no-such-folder/file.txt", "x"), ENOENT);
    EXPECT_FALSE(describeWriteError(ENOSPC).empty());
}

}  // namespace
