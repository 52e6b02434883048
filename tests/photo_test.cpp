#include "rollcall/photo.h"

#include "bitmap_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

struct NameCase {
    const char* name;
    std::string id;
    std::string fileName;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class PhotoName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PhotoName, IsTheIdInTheWorkingFolder) {
    EXPECT_EQ(photoFileName(GetParam().id), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoName,
    ::testing::Values(NameCase{"PlainId", "S1234", "S1234.bmp"}, NameCase{"EndOfListId", "0000", "0000.bmp"},
                      NameCase{"EmptyId", "", ".bmp"}, NameCase{"DotsStayInTheFolder", "..", "...bmp"},
                      NameCase{"SlashGivesNoPhoto", "../S1", ""}, NameCase{"AbsolutePathGivesNoPhoto", "/tmp/S1", ""},
                      NameCase{"BackslashGivesNoPhoto", "..\\S1", ""}, NameCase{"ColonGivesNoPhoto", "C:S1", ""},
                      NameCase{"StreamGivesNoPhoto", "S1:x", ""}, NameCase{"DeviceGivesNoPhoto", "CON", ""},
                      NameCase{"DeviceInAnyCaseGivesNoPhoto", "nUl", ""},
                      NameCase{"DeviceWithExtensionGivesNoPhoto", "lpt9.x", ""},
                      NameCase{"DeviceWithSpacesGivesNoPhoto", "Com1 ", ""},
                      NameCase{"LongerNameIsNoDevice", "CONSOLE", "CONSOLE.bmp"},
                      NameCase{"PortZeroIsNoDevice", "COM0", "COM0.bmp"},
                      NameCase{"DeviceInsideTheNameIsNone", "S1CON", "S1CON.bmp"},
                      NameCase{"NonAsciiId", "Zo\xc3\xab" "1", "Zo\xc3\xab" "1.bmp"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

bitmap::Layout layout(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel = 24) {
    bitmap::Layout l;
    l.width = width;
    l.height = height;
    l.bitsPerPixel = bitsPerPixel;
    return l;
}

template <typename Change>
std::string changed(bitmap::Layout l, Change change) {
    change(l);
    return bitmap::file(l);
}

struct HeaderCase {
    const char* name;
    std::string bytes;
    bool sound;
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class BitmapHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BitmapHeader, IsSoundOnlyWhenTheFileHoldsWhatItClaims) {
    const std::string& bytes = GetParam().bytes;
    std::string header = bytes.substr(0, bitmapHeadersMax);
    EXPECT_EQ(isSoundBitmapHeader(header, bytes.size()), GetParam().sound);
}

const std::string smallRgb = bitmap::rgb(5, 3);

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapHeader,
    ::testing::Values(
        HeaderCase{"Small24Bit", smallRgb, true},
        HeaderCase{"Palette8Bit", bitmap::file(layout(4, 4, 8)), true},
        HeaderCase{"Palette1Bit", bitmap::file(layout(9, 2, 1)), true},
        HeaderCase{"Palette4BitFewColours", changed(layout(3, 3, 4), [](auto& l) { l.colorsUsed = 5; }), true},
        HeaderCase{"Rgb16Bit", bitmap::file(layout(3, 3, 16)), true},
        HeaderCase{"BitFields32Bit", changed(layout(3, 3, 32), [](auto& l) { l.compression = 3; }), true},
        HeaderCase{"Version5Header", changed(layout(3, 3), [](auto& l) { l.infoSize = 124; }), true},
        HeaderCase{"Os2Header", changed(layout(3, 3), [](auto& l) { l.infoSize = 12; }), true},
        HeaderCase{"RunLength8WithFewBytes", changed(layout(40, 40, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), true},
        HeaderCase{"LargestSideAllowed", bitmap::rgb(photoSideMax, 1), true},
        HeaderCase{"SideTooLarge", bitmap::rgb(photoSideMax + 1, 1), false},
        HeaderCase{"HugeDimensionsInASmallFile", changed(layout(60000, 60000), [](auto& l) { l.pixelBytes = 100; }), false},
        HeaderCase{"HugeRunLengthImage", changed(layout(60000, 60000, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), false},
        HeaderCase{"NegativeHeight", bitmap::rgb(3, -3), false},
        HeaderCase{"HugeNegativeHeight", changed(layout(10, -2147483647), [](auto& l) { l.pixelBytes = 100; }), false},
        HeaderCase{"NegativeWidth", changed(layout(-10, 10), [](auto& l) { l.pixelBytes = 400; }), false},
        HeaderCase{"ZeroSize", bitmap::rgb(0, 0), false},
        HeaderCase{"PixelsTruncated", smallRgb.substr(0, smallRgb.size() - 1), false},
        HeaderCase{"HeaderTruncated", smallRgb.substr(0, 30), false},
        HeaderCase{"NotABitmap", std::string("GIF89a") + std::string(100, '\0'), false},
        HeaderCase{"Text", std::string(200, 'x'), false},
        HeaderCase{"Empty", "", false},
        HeaderCase{"UnknownHeaderSize", changed(layout(3, 3), [](auto& l) { l.infoSize = 64; }), false},
        HeaderCase{"OddDepth", bitmap::file(layout(3, 3, 7)), false},
        HeaderCase{"JpegInside", changed(layout(3, 3), [](auto& l) { l.compression = 4; }), false},
        HeaderCase{"RunLength8On24Bit", changed(layout(3, 3), [](auto& l) { l.compression = 1; }), false},
        HeaderCase{"TwoPlanes", changed(layout(3, 3), [](auto& l) { l.planes = 2; }), false},
        HeaderCase{"MoreColoursThanTheDepthHolds", changed(layout(3, 3, 8), [](auto& l) { l.colorsUsed = 0x7fffffff; l.pixelBytes = 12; }), false},
        HeaderCase{"FullPaletteBeside24BitPixels", changed(layout(3, 3), [](auto& l) { l.colorsUsed = 256; }), true},
        HeaderCase{"PaletteOver256Beside24BitPixels", changed(layout(3, 3), [](auto& l) { l.colorsUsed = 257; }), false},
        HeaderCase{"HugePaletteBeside24BitPixels", changed(layout(3, 3), [](auto& l) { l.colorsUsed = 0x33333333; }), false},
        HeaderCase{"PixelsBeyondTheEnd", smallRgb.substr(0, 10) + std::string("\xff\xff\xff\x7f", 4) + smallRgb.substr(14), false}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

class BitmapFile : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(BitmapFile, OnlyARegularFileWithASoundBitmapPasses) {
    ScratchFolder::put("S1.bmp", smallRgb);
    ScratchFolder::put("S2.bmp", "");
    ASSERT_EQ(::mkdir("S3.bmp", 0755), 0);
    ASSERT_EQ(::mkfifo("S4.bmp", 0644), 0);  // would block a reader that waits for a writer

    EXPECT_TRUE(isSoundBitmapFile("S1.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("S2.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("S3.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("S4.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("missing.bmp"));
}

}  // namespace
