/*
 * Checks that readZoom and writeZoom agree on a settings file of one "zoom N" line. A table of
 * file contents pins down what is accepted when reading, with 1 as the answer for everything else.
 * The write tests then compare the exact bytes, read the value back, and cover a settings folder
 * that is missing or blocked by a file.
 */
#include "rollcall/window_settings.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ZoomFile {
    const char* name;
    const char* contents;  // nullptr: no window.txt
    float zoom;
};

// Both ends of the range, 0.5 and 3, are accepted. A value outside it is not clamped: 9 gives 1,
// not 3.
const ZoomFile zoomFiles[] = {
    {"NoFile", nullptr, 1.0f},
    {"KeptWithCrLf", "zoom 1.5\r\n", 1.5f},
    {"KeptWithLf", "zoom 0.8\n", 0.8f},
    {"NoLineBreak", "zoom 2.4", 2.4f},
    {"SmallestStep", "zoom 0.5\r\n", 0.5f},
    {"LargestStep", "zoom 3\r\n", 3.0f},
    {"TooLarge", "zoom 9\r\n", 1.0f},
    {"TooSmall", "zoom 0.1\r\n", 1.0f},
    {"Negative", "zoom -2\r\n", 1.0f},
    {"NotANumber", "zoom big\r\n", 1.0f},
    {"NumberThenText", "zoom 1.5x\r\n", 1.0f},
    {"SecondLine", "zoom 1.5\r\nzoom 2\r\n", 1.0f},
    {"OtherKey", "Zoom 1.5\r\n", 1.0f},
    {"Empty", "", 1.0f},
    {"CommaDecimal", "zoom 1,5\r\n", 1.0f},
};

// Kept in the namespace of ZoomFile, where GoogleTest finds it by argument-dependent lookup when
// it prints a parameter.
void PrintTo(const ZoomFile& file, std::ostream* out) {
    *out << file.name;
}

class ReadZoom : public ::testing::TestWithParam<ZoomFile> {};

TEST_P(ReadZoom, GivesTheKeptZoomOrOne) {
    ScratchFolder folder;
    // A null pointer leaves the file out, while "" creates an empty one; both must read as 1.
    if (GetParam().contents != nullptr) ScratchFolder::put(windowSettingsFile, GetParam().contents);
    EXPECT_FLOAT_EQ(readZoom(folder.path()), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadZoom, ::testing::ValuesIn(zoomFiles),
                         [](const ::testing::TestParamInfo<ZoomFile>& info) { return std::string(info.param.name); });

TEST(WriteZoom, KeepsOneCrLfLineThatReadsBackAndReplacesTheLast) {
    ScratchFolder folder;
    ASSERT_TRUE(writeZoom(folder.path(), 1.1f).ok());
    EXPECT_EQ(ScratchFolder::read(windowSettingsFile), "zoom 1.1\r\n");
    EXPECT_FLOAT_EQ(readZoom(folder.path()), 1.1f);
    // 4/3 has no finite decimal form, so enough digits must be written for the value to read back
    // as nearly the same float.
    ASSERT_TRUE(writeZoom(folder.path(), 4.f / 3).ok());
    EXPECT_FLOAT_EQ(readZoom(folder.path()), 4.f / 3);
    ASSERT_TRUE(writeZoom(folder.path(), 1.0f).ok());
    // Comparing the whole file shows that nothing of the longer line before it remains.
    EXPECT_EQ(ScratchFolder::read(windowSettingsFile), "zoom 1\r\n");
}

TEST(WriteZoom, MakesTheSettingsFolderAndTheOneItSitsIn) {
    ScratchFolder folder;
    // Neither "config" nor "attendance" exists yet, so two levels have to be made.
    const std::string settings = folder.path() + "/config/attendance";
    ASSERT_TRUE(writeZoom(settings, 2.0f).ok());
    EXPECT_EQ(ScratchFolder::read("config/attendance/window.txt"), "zoom 2\r\n");
    EXPECT_FLOAT_EQ(readZoom(settings), 2.0f);
}

TEST(WriteZoom, FailsNamingTheFileThatStandsWhereTheFolderWouldBe) {
    ScratchFolder folder;
    ScratchFolder::put("attendance", "a file, not a folder");
    const Status written = writeZoom(folder.path() + "/attendance", 1.2f);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.message().find("attendance"), std::string::npos) << written.message();
    EXPECT_EQ(ScratchFolder::read("attendance"), "a file, not a folder");
}

}  // namespace
