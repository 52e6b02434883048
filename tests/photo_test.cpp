/*
 * Checks how a photo is found, judged, decoded and shrunk: from an id to a file name, from a
 * file's headers to a verdict, and from its bytes to RGB pixels that fit a box. Most suites are
 * tables of named cases run through one parameterised test body, so a new case is usually one more
 * row. The bitmaps are built in memory, either by the bitmap helpers from a Layout or byte by byte
 * by bitmapOf, and reach the disk only in the BitmapFile tests. Those work with relative names
 * inside a scratch folder. The last test joins the steps by reading a photo while another thread
 * keeps replacing it.
 */
#include "rollcall/photo.h"

#include "bitmap_file.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// One id and the file name expected for it. An empty fileName means the id must give no photo at
// all, which differs from the empty id, whose name is ".bmp".
struct NameCase {
    const char* name;
    std::string id;
    std::string fileName;
};

// GoogleTest finds this overload by the argument's type and uses it when it reports a parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class PhotoName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PhotoName, IsTheIdInTheWorkingFolder) {
    EXPECT_EQ(photoFileName(GetParam().id), GetParam().fileName);
}

// The id with a NUL is built with an explicit length, 20 characters and the NUL making 21, because
// a plain literal would end at the NUL and test an ordinary name. The non-ASCII id is split into
// two literals since a hex escape takes every hex digit that follows: "\xab1" would be read as one
// escape. The case names become parts of test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoName,
    ::testing::Values(NameCase{"PlainId", "S1234", "S1234.bmp"}, NameCase{"EndOfListId", "0000", "0000.bmp"},
                      NameCase{"EmptyId", "", ".bmp"}, NameCase{"DotsStayInTheFolder", "..", "...bmp"},
                      NameCase{"SlashGivesNoPhoto", "../S1", ""}, NameCase{"AbsolutePathGivesNoPhoto", "/tmp/S1", ""},
                      NameCase{"BackslashGivesNoPhoto", "..\\S1", ""},
                      NameCase{"NulGivesNoPhoto", std::string("AttendanceRecord.txt\0", 21), ""},
                      NameCase{"ControlCharacterGivesNoPhoto", "S1\x1b[2J", ""}, NameCase{"ColonGivesNoPhoto", "C:S1", ""},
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

// Takes the layout by value, so the change touches only this case's copy. The bytes are written
// after the change, which lets a row make a header claim something that its pixelBytes do not back
// up.
template <typename Change>
std::string changed(bitmap::Layout l, Change change) {
    change(l);
    return bitmap::file(l);
}

// The complete bytes of a file and whether its header should be accepted. The bytes may be cut
// short or not be a bitmap at all.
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
    // Only the leading bytes are handed over, with the full size beside them, so the verdict has
    // to come from comparing the header's claims with the size. For a file shorter than
    // bitmapHeadersMax, substr gives what there is, down to an empty string.
    std::string header = bytes.substr(0, bitmapHeadersMax);
    EXPECT_EQ(isSoundBitmapHeader(header, bytes.size()), GetParam().sound);
}

// Five 24-bit pixels take 15 bytes, which the format pads to 16 for each row, so this picture also
// exercises row padding. Several cases below damage a copy of it.
const std::string smallRgb = bitmap::rgb(5, 3);

// Many rows come in pairs around a limit: photoSideMax and one more, 256 and 257 palette colours,
// 6000 x 6000 pixels accepted and 10000 x 10000 refused. Run-length cases set pixelBytes by hand
// because compressed data may be far shorter than the picture, so the file size alone cannot bound
// the dimensions. The last case overwrites bytes 10 to 13, the offset of the pixels, with
// 0x7fffffff, far past the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapHeader,
    ::testing::Values(
        HeaderCase{"Small24Bit", smallRgb, true},
        HeaderCase{"Palette8Bit", bitmap::file(layout(4, 4, 8)), true},
        HeaderCase{"Palette1Bit", bitmap::file(layout(9, 2, 1)), true},
        HeaderCase{"Palette4BitFewColours", changed(layout(3, 3, 4), [](auto& l) { l.colorsUsed = 5; }), true},
        HeaderCase{"Rgb16Bit", bitmap::file(layout(3, 3, 16)), true},
        HeaderCase{"BitFields32BitWithoutItsMasks", changed(layout(3, 3, 32), [](auto& l) { l.compression = 3; }), false},
        HeaderCase{"Version5Header", changed(layout(3, 3), [](auto& l) { l.infoSize = 124; }), true},
        HeaderCase{"Os2Header", changed(layout(3, 3), [](auto& l) { l.infoSize = 12; }), true},
        HeaderCase{"RunLength8WithFewBytes", changed(layout(40, 40, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), true},
        HeaderCase{"LargestSideAllowed", bitmap::rgb(photoSideMax, 1), true},
        HeaderCase{"SideTooLarge", bitmap::rgb(photoSideMax + 1, 1), false},
        HeaderCase{"HugeDimensionsInASmallFile", changed(layout(60000, 60000), [](auto& l) { l.pixelBytes = 100; }), false},
        HeaderCase{"HugeRunLengthImage", changed(layout(60000, 60000, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), false},
        HeaderCase{"TopDownRows", bitmap::rgb(3, -3), true},
        HeaderCase{"TopDownRunLength", changed(layout(40, -40, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), false},
        HeaderCase{"MostPixelsAllowed", changed(layout(6000, 6000, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 2; }), true},
        HeaderCase{"RunLengthOverThePixelBound", changed(layout(10000, 10000, 8), [](auto& l) { l.compression = 1; l.pixelBytes = 1000; }), false},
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
    // GoogleTest builds a new fixture for each test, so every test starts with its own folder. The
    // bodies use bare names such as S1.bmp and depend on this member living until they end.
    ScratchFolder folder;
};

TEST_F(BitmapFile, OnlyARegularFileWithASoundBitmapPasses) {
    ScratchFolder::put("S1.bmp", smallRgb);
    ScratchFolder::put("S2.bmp", "");
    // The folder carries a photo's name, so the name alone must not be enough to pass.
    ASSERT_TRUE(std::filesystem::create_directory("S3.bmp"));
    // Neither a file nor a folder: a named pipe would block a reader that waits for a writer; Windows,
    // which has no pipes in folders, keeps device names such as COM1 in every folder instead.
    std::string device = *testos::noNamedPipes ? "COM1.bmp" : "S4.bmp";
    if (!*testos::noNamedPipes) {
        ASSERT_EQ(testos::makeNamedPipe(device), 0);
    }

    EXPECT_TRUE(isSoundBitmapFile("S1.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("S2.bmp"));
    EXPECT_FALSE(isSoundBitmapFile("S3.bmp"));
    EXPECT_FALSE(isSoundBitmapFile(device));
    EXPECT_FALSE(isSoundBitmapFile("missing.bmp"));
}

// A bitmap file made of its parts: extra goes right after the first 40 bytes of the info header (the
// masks of bit fields) or after the 12-byte one, then the palette and the pixels.
std::string le(std::uint64_t value, int bytes) {
    // Multi-byte fields of a bitmap are stored lowest byte first, so le(40, 4) has to give 28 00
    // 00 00 in hex.
    std::string out;
    bitmap::put(out, value, bytes);
    return out;
}

std::string bitmapOf(std::uint32_t infoSize, std::int32_t width, std::int32_t height, std::uint16_t bits,
                     std::uint32_t compression, const std::string& extra, const std::string& palette,
                     const std::string& pixels) {
    std::string info;
    if (infoSize == 12) {
        // The 12-byte header has 16-bit sizes and no compression field, so the compression
        // argument is ignored here.
        info = le(12, 4) + le(static_cast<std::uint16_t>(width), 2) + le(static_cast<std::uint16_t>(height), 2) + le(1, 2) +
               le(bits, 2);
    } else {
        // A negative height is stored as its two's complement, -2 as 0xFFFFFFFE, which marks rows
        // running from the top down. The last two fields, the colour counts, are zero, which
        // stands for the full palette of the depth. That is why some cases pad their palette: 24 +
        // 40 bytes make 16 entries of 4, and 24 + 1000 make 256.
        info = le(infoSize, 4) + le(static_cast<std::uint32_t>(width), 4) + le(static_cast<std::uint32_t>(height), 4) +
               le(1, 2) + le(bits, 2) + le(compression, 4) + le(pixels.size(), 4) + le(2835, 4) + le(2835, 4) +
               le(0, 4) + le(0, 4);
    }
    info += extra;
    // Fills up headers longer than the fields written: with 12 bytes of masks, a 108-byte header
    // has 52 and gets 56 zeros. After a 40-byte header the same masks already exceed infoSize, so
    // nothing is added.
    if (info.size() < infoSize) info.append(infoSize - info.size(), '\0');
    // Uses the real length of info, not infoSize, so that masks placed after a 40-byte header are
    // counted: 14 + 52 + 0 = 66.
    const std::size_t offset = 14 + info.size() + palette.size();
    return "BM" + le(offset + pixels.size(), 4) + le(0, 4) + le(offset, 4) + info + palette + pixels;
}

// Takes ints because values such as 255 would be a narrowing error in a list of char where char is
// signed.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// The 3 x 2 picture that every layout below encodes: red, green, blue over white, black, yellow.
const std::vector<unsigned char> picture = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 0};
// Its palette (blue, green, red, unused): black, red, green, blue, white, yellow; and in 3-byte entries.
const std::string palette4 = bytes({0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0});
const std::string palette3 = bytes({0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 255, 255});
// Each pixel is blue, green, red, so yellow is 0, 255, 255. Three pixels take 9 bytes and the last
// three zeros pad the row to 12.
const std::string bottom24 = bytes({255, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0});
const std::string top24 = bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});

// Cases that leave out pixels expect the shared picture. Only those that cannot show it, with two
// colours or broken data, give their own.
struct DecodeCase {
    const char* name;
    std::string file;
    std::vector<unsigned char> pixels = picture;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesThePictureTopRowFirst) {
    RgbImage image;
    ASSERT_TRUE(decodeBitmap(GetParam().file, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, GetParam().pixels);
}

// Five bits a colour put red at 0x7C00, green at 0x03E0 and blue at 0x001F, so 0x7FE0 is yellow. A
// row of three such pixels is 6 bytes, and the fourth value in each row pads it to 8.
std::string pixels16(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += le(static_cast<std::uint32_t>(v), 2);
    return out;
}

// In the RunLength8 data, 1, 4 is one pixel of colour 4, 0, 0 ends the row, 0, 3 announces three
// literal indices followed by a zero to keep an even length, and 0, 1 ends the picture. In
// RunLength4, 2, 0x40 is two pixels alternating between colours 4 and 0. Rows are stored bottom
// first, so in the data cut short after 1, 4 the single white pixel is the fourth of the result,
// at the start of the lower row.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Decoding,
    ::testing::Values(
        DecodeCase{"Rgb24BottomUp", bitmapOf(40, 3, 2, 24, 0, "", "", bottom24 + top24)},
        DecodeCase{"Rgb24TopDown", bitmapOf(40, 3, -2, 24, 0, "", "", top24 + bottom24)},
        DecodeCase{"Rgb24Os2Header", bitmapOf(12, 3, 2, 24, 0, "", "", bottom24 + top24)},
        DecodeCase{"Rgb32", bitmapOf(40, 3, 2, 32, 0, "", "",
                                     bytes({255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}))},
        DecodeCase{"Rgb16FiveBitsEach", bitmapOf(40, 3, 2, 16, 0, "", "", pixels16({0x7FFF, 0, 0x7FE0, 0, 0x7C00, 0x03E0, 0x001F, 0}))},
        DecodeCase{"BitFields16After40ByteHeader",
                   bitmapOf(40, 3, 2, 16, 3, le(0xF800, 4) + le(0x07E0, 4) + le(0x001F, 4), "",
                            pixels16({0xFFFF, 0, 0xFFE0, 0, 0xF800, 0x07E0, 0x001F, 0}))},
        DecodeCase{"BitFields32InVersion4Header",
                   bitmapOf(108, 3, 2, 32, 3, le(0xFF000000u, 4) + le(0x00FF0000, 4) + le(0x0000FF00, 4), "",
                            le(0xFFFFFF00u, 4) + le(0, 4) + le(0xFFFF0000u, 4) + le(0xFF000000u, 4) + le(0x00FF0000, 4) +
                                le(0x0000FF00, 4))},
        DecodeCase{"Palette8", bitmapOf(40, 3, 2, 8, 0, "", palette4, bytes({4, 0, 5, 0, 1, 2, 3, 0}))},
        DecodeCase{"Palette8Os2Header", bitmapOf(12, 3, 2, 8, 0, "", palette3, bytes({4, 0, 5, 0, 1, 2, 3, 0}))},
        DecodeCase{"Palette4", bitmapOf(40, 3, 2, 4, 0, "", palette4 + std::string(40, '\0'), bytes({0x40, 0x50, 0, 0, 0x12, 0x30, 0, 0}))},
        DecodeCase{"Palette1", bitmapOf(40, 3, 2, 1, 0, "", bytes({0, 0, 0, 0, 255, 255, 255, 0}), bytes({0x40, 0, 0, 0, 0xA0, 0, 0, 0})),
                   {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        DecodeCase{"RunLength8", bitmapOf(40, 3, 2, 8, 1, "", palette4 + std::string(1000, '\0'),
                                          bytes({1, 4, 1, 0, 1, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}))},
        DecodeCase{"RunLength4", bitmapOf(40, 3, 2, 4, 2, "", palette4 + std::string(40, '\0'),
                                          bytes({2, 0x40, 1, 0x55, 0, 0, 0, 3, 0x12, 0x30, 0, 1}))},
        // Damaged run-length data ends the picture where it breaks off: the rest stays black.
        DecodeCase{"RunLengthCutShort", bitmapOf(40, 3, 2, 8, 1, "", palette4 + std::string(1000, '\0'), bytes({1, 4, 0})),
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Decoding, RefusesWhatTheCheckRefuses) {
    RgbImage image;
    // The header promises 100,000,000 bytes of pixels, but the file is cut to 2000 bytes.
    EXPECT_FALSE(decodeBitmap(bitmap::file(layout(10000, 10000, 8)).substr(0, 2000), image));
    bitmap::Layout huge = layout(10000, 10000, 8);
    huge.compression = 1;
    huge.pixelBytes = 1000;  // a 1 KB run-length file claiming 100 megapixels
    EXPECT_FALSE(decodeBitmap(bitmap::file(huge), image));
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_FALSE(decodeBitmap("", image));
}

// Expects rgb to hold exactly three values, since they are appended once for each pixel.
RgbImage filled(int width, int height, std::vector<unsigned char> rgb) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
    return image;
}

TEST(Shrinking, AveragesTheAreaEachNewPixelCovers) {
    // Black and white columns: dropping pixels would give all black or all white; averaging gives grey.
    RgbImage stripes = filled(4, 2, {0, 0, 0});
    // Whitens columns 1 and 3. The index counts three bytes a pixel, so row 1, column 3 starts at
    // (1 * 4 + 3) * 3 = 21.
    for (int y = 0; y < 2; ++y)
        for (int x = 1; x < 4; x += 2)
            for (int c = 0; c < 3; ++c) stripes.pixels[static_cast<std::size_t>((y * 4 + x) * 3 + c)] = 255;
    // The width sets the scale of one half, giving 2 x 1. Each new pixel covers two black and two
    // white ones: 510 / 4 = 127.5, rounded up to 128.
    RgbImage grey = shrinkToFit(stripes, 2, 2);
    ASSERT_EQ(grey.width, 2);
    ASSERT_EQ(grey.height, 1);
    EXPECT_EQ(grey.pixels, std::vector<unsigned char>(6, 128));

    // Three pixels into two: each new one takes one whole old pixel and half of the middle one.
    RgbImage three = filled(3, 1, {0, 0, 0});
    three.pixels[3] = three.pixels[4] = three.pixels[5] = 255;
    // Each new pixel is 1.5 old ones wide, and half an old one of that is white: 127.5 / 1.5 = 85.
    RgbImage two = shrinkToFit(three, 2, 2);
    ASSERT_EQ(two.width, 2);
    EXPECT_EQ(two.pixels, std::vector<unsigned char>(6, 85));

    // The height comes to 999 * 0.45 = 449.55 and rounds to 450. The fractional weights at the
    // edges must still add up, or the plain colour would drift.
    RgbImage plain = shrinkToFit(filled(1000, 999, {10, 200, 77}), 450, 450);
    EXPECT_EQ(plain.width, 450);
    EXPECT_EQ(plain.height, 450);
    EXPECT_EQ(plain.pixels, filled(450, 450, {10, 200, 77}).pixels);
}

struct FitCase {
    const char* name;
    int width, height, fitWidth, fitHeight;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, KeepsTheShapeAndNeverEnlarges) {
    const FitCase& c = GetParam();
    RgbImage fitted = shrinkToFit(filled(c.width, c.height, {1, 2, 3}), 450, 450);
    EXPECT_EQ(fitted.width, c.fitWidth);
    EXPECT_EQ(fitted.height, c.fitHeight);
    EXPECT_EQ(fitted.pixels.size(), static_cast<std::size_t>(c.fitWidth * c.fitHeight * 3));
}

// Large scales by a quarter, and 337.5 rounds to 338. Thread would be 0.225 pixels wide, which
// must become 1 and not 0.
INSTANTIATE_TEST_SUITE_P(Sizes, Fitting,
                         ::testing::Values(FitCase{"Small", 20, 10, 20, 10}, FitCase{"Wide", 900, 300, 450, 150},
                                           FitCase{"Tall", 300, 900, 150, 450}, FitCase{"Large", 1800, 1350, 450, 338},
                                           FitCase{"Thread", 1, 2000, 1, 450}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A photo swapped by rename, again and again, between a sound bitmap and one whose header lies: every
// read gives the sound picture or nothing, for the bytes checked are the bytes decoded.
TEST_F(BitmapFile, SwappedWhileBeingReadGivesTheSoundPictureOrNothing) {
    const std::string sound = bitmap::rgb(40, 30);
    std::string liar = sound;
    // The width starts at byte 18, after the 14-byte file header and the 4-byte header size. FF 7F
    // makes it 32767, while the file keeps the same length as the sound one.
    liar[18] = static_cast<char>(0xff);  // a width far beyond the pixels
    liar[19] = static_cast<char>(0x7f);
    ScratchFolder::put("sound.bmp", sound);
    ScratchFolder::put("liar.bmp", liar);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        for (bool flip = false; !stop; flip = !flip) {
            ScratchFolder::put("next.bmp", flip ? liar : sound);
            // The new content is completed under another name first. Where rename replaces its
            // target in one step, as on POSIX systems, a reader opening S1.bmp never meets a
            // half-written file.
            std::rename("next.bmp", "S1.bmp");
        }
    });
    int shown = 0, refused = 0, wrong = 0;
    for (int i = 0; i < 300; ++i) {
        RgbImage image;
        // A refusal is expected both for the lying header and while S1.bmp does not exist yet. A
        // 40 x 30 picture already fits the box, so a sound one comes back in its own size.
        if (!readPhotoToFit("S1.bmp", 450, 450, image))
            ++refused;
        else if (image.width == 40 && image.height == 30)
            ++shown;
        else
            ++wrong;
    }
    // Has to come before join, for the swapper loops until it sees the flag. The thread must be
    // joined before it goes out of scope, or its destructor ends the program.
    stop = true;
    swapper.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shown + refused, 300);
}

}  // namespace
