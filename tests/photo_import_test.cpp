// Department photos decoded, turned upright, shrunk by area averaging and written as bitmaps.
#include "bitmap_file.h"
#include "classprep/photo_decode.h"
#include "classprep/photo_import.h"
#include "photo_files.h"
#include "rollcall/photo.h"
#include "rollcall/rgb_image.h"

#include <gtest/gtest.h>

namespace {

// Takes one value per pixel, row by row, and repeats it for red, green and blue: {10, 200} becomes
// 10, 10, 10, 200, 200, 200. The pixel data is sized by the values, so the caller must pass width
// * height of them.
RgbImage grayImage(int width, int height, std::vector<unsigned char> values) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(values.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = values[i / 3];
    return image;
}

std::vector<unsigned char> grays(const RgbImage& image) {
    std::vector<unsigned char> values;
    // Only the red of each pixel is read; a difference in green or blue alone would not show.
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) values.push_back(image.pixels[i]);
    return values;
}

TEST(ShrinkToFit, KeepsProportionsAndNeverEnlarges) {
    struct Case {
        int width, height, newWidth, newHeight;
    };
    // The longer side becomes 450 and the other is rounded to the nearest pixel, halves upwards:
    // 1200 * 450 / 1600 = 337.5 gives 338, and 10 * 450 / 2000 = 2.25 gives 2. A side never drops
    // to zero: 1 * 450 / 2000 = 0.225 still gives 1.
    const Case cases[] = {{1600, 1200, 450, 338}, {1200, 1600, 338, 450}, {450, 450, 450, 450},
                          {300, 200, 300, 200},   {1000, 10, 450, 5},     {10, 2000, 2, 450},
                          {2000, 1, 450, 1}};
    for (const Case& c : cases) {
        RgbImage image = grayImage(c.width, c.height, std::vector<unsigned char>(std::size_t(c.width) * c.height, 7));
        RgbImage shrunk = shrinkToFit(image, 450, 450);
        EXPECT_EQ(shrunk.width, c.newWidth) << c.width << "x" << c.height;
        EXPECT_EQ(shrunk.height, c.newHeight) << c.width << "x" << c.height;
        // An even picture must stay even: weights that did not add up to one would show as a value
        // other than 7, first of all at the edges.
        EXPECT_EQ(shrunk.pixels, std::vector<unsigned char>(std::size_t(c.newWidth) * c.newHeight * 3, 7));
    }
}

TEST(ShrinkToFit, AveragesTheAreaEachPixelCovers) {
    // A fine checkerboard turns grey, where picking pixels would keep black or white.
    RgbImage checker = grayImage(4, 2, {0, 255, 0, 255, 255, 0, 255, 0});
    // Each new pixel covers two black and two white ones: 510 / 4 = 127.5, rounded up to 128.
    EXPECT_EQ(grays(shrinkToFit(checker, 2, 1)), (std::vector<unsigned char>{128, 128}));
    // Three pixels into two: each new pixel takes one old pixel whole and half of the middle one.
    RgbImage ramp = grayImage(3, 1, {0, 90, 180});
    // Each new pixel is 1.5 old ones wide: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150.
    // The height, 2/3 of a pixel, is rounded to 1.
    EXPECT_EQ(grays(shrinkToFit(ramp, 2, 2)), (std::vector<unsigned char>{30, 150}));
}

TEST(TurnUpright, EachExifOrientation) {
    // a b c
    // d e f
    const RgbImage stored = grayImage(3, 2, {'a', 'b', 'c', 'd', 'e', 'f'});
    struct Case {
        int orientation, width;
        std::string upright;
    };
    // Orientations 5 to 8 swap the sides, so the text is then three rows of two. For 6, a quarter
    // turn clockwise, the rows are "da", "eb", "fc": the stored left column, read upwards, becomes
    // the top row.
    const Case cases[] = {{1, 3, "abcdef"}, {2, 3, "cbafed"}, {3, 3, "fedcba"}, {4, 3, "defabc"},
                          {5, 2, "adbecf"}, {6, 2, "daebfc"}, {7, 2, "fcebda"}, {8, 2, "cfbead"}};
    for (const Case& c : cases) {
        RgbImage turned = turnUpright(stored, c.orientation);
        std::vector<unsigned char> values = grays(turned);
        EXPECT_EQ(turned.width, c.width) << c.orientation;
        EXPECT_EQ(std::string(values.begin(), values.end()), c.upright) << c.orientation;
    }
}

TEST(ExifOrientation, ReadsEitherByteOrderAndToleratesDamage) {
    // The length is passed because the text holds zero bytes, at which it would otherwise end. The
    // orientation is a two-byte value at the front of a four-byte field, so it is 06 00 here and
    // 00 08 in the big-endian block.
    const std::string little("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 28);
    const std::string big("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0", 28);
    EXPECT_EQ(exifOrientation(little), 6);
    EXPECT_EQ(exifOrientation(big), 8);
    // The 12-byte entry runs from byte 16 to 27. Its value is still there at 24 and 25, but an
    // incomplete entry counts as none and gives the default 1.
    EXPECT_EQ(exifOrientation(little.substr(0, 26)), 1) << "cut inside the entry";
    EXPECT_EQ(exifOrientation("http://ns.adobe.com/xap/1.0/"), 1);
    std::string farOffset = little;
    // Byte 10 is the low byte of the directory's offset, which is counted from the TIFF header at
    // byte 6. It now points 127 bytes on, past the end of the 28.
    farOffset[10] = '\x7F';
    EXPECT_EQ(exifOrientation(farOffset), 1);
}

TEST(DecodeJpeg, LargePicturesAreDecodedScaledButStillCoverTheBox) {
    JpegPicture picture;
    Status decoded = decodeJpeg(encodeJpeg(phonePicture(1000, 800), 6), 450, 450, picture);
    ASSERT_TRUE(decoded.ok()) << decoded.message();
    // Half size still covers 450x360; a quarter would not.
    EXPECT_EQ(picture.image.width, 500);
    EXPECT_EQ(picture.image.height, 400);
    EXPECT_EQ(picture.fullWidth, 1000);
    // The orientation is only handed on: the picture is still 500 wide and 400 high, as stored.
    EXPECT_EQ(picture.orientation, 6);
}

TEST(ConvertPhoto, PhonePhotoEndsUprightInTheBox) {
    // The bright block is stored top left; a phone held upright stores the picture turned, orientation 6.
    ConvertedPhoto photo;
    // Turned upright the picture is 900x1200, and 900 * 450 / 1200 = 337.5 gives the width 338,
    // which the lambda below relies on as its row length.
    Status converted = convertPhoto(encodeJpeg(phonePicture(1200, 900), 6), photo);
    ASSERT_TRUE(converted.ok()) << converted.message();
    EXPECT_EQ(photo.image.width, 338);
    EXPECT_EQ(photo.image.height, 450);
    auto red = [&](int x, int y) { return photo.image.pixels[(static_cast<std::size_t>(y) * 338 + x) * 3]; };
    // The block's red is 250 before compression, so 235 leaves room for JPEG loss. The pixel at
    // (5, 5) comes from the stored bottom left corner, where red is only about 2 plus a grain of
    // up to 31.
    EXPECT_GT(red(330, 5), 235) << "the block is in the top right corner once upright";
    EXPECT_LT(red(5, 5), 200);
}

TEST(ConvertPhoto, PngKeepsItsPixelsAndLaysTransparencyOnWhite) {
    RgbImage small = grayImage(2, 1, {10, 200});
    ConvertedPhoto photo;
    Status converted = convertPhoto(encodePng(small), photo);
    ASSERT_TRUE(converted.ok()) << converted.message();
    EXPECT_EQ(photo.image.pixels, small.pixels);
    // With alpha 0 nothing of the pixels' own colour may remain, whatever they hold.
    converted = convertPhoto(encodePng(small, 0), photo);
    ASSERT_TRUE(converted.ok()) << converted.message();
    EXPECT_EQ(grays(photo.image), (std::vector<unsigned char>{255, 255}));
}

TEST(ConvertPhoto, PngOfEveryLayoutGivesItsPixels) {
    std::vector<unsigned char> levels;
    // The 35 levels, 0 to 238, all differ, so a pixel put in the wrong row or column shows. At 16
    // bits each level fills both bytes, 7 becoming 0x0707, so it comes back exactly.
    for (int i = 0; i < 35; ++i) levels.push_back(static_cast<unsigned char>(i * 7));
    const RgbImage image = grayImage(7, 5, levels);
    struct Case {
        const char* what;
        int colorType, bitDepth;
        bool interlaced;
    };
    const Case cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false},         {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},   {"16-bit RGB", PNG_COLOR_TYPE_RGB, 16, false},
        {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, true}, {"interlaced 16-bit grey", PNG_COLOR_TYPE_GRAY, 16, true}};
    for (const Case& c : cases) {
        ConvertedPhoto photo;
        Status converted = convertPhoto(encodePngAs(image, c.colorType, c.bitDepth, c.interlaced), photo);
        ASSERT_TRUE(converted.ok()) << c.what << ": " << converted.text();
        EXPECT_EQ(photo.sourceWidth, 7) << c.what;
        EXPECT_EQ(photo.image.pixels, image.pixels) << c.what;
    }
}

TEST(ConvertPhoto, DamagedFilesAreReported) {
    const std::string jpeg = encodeJpeg(phonePicture(64, 64));
    const std::string cases[] = {"", "plain text", jpeg.substr(0, 100), std::string("\x89PNG\r\n\x1A\n", 8) + "junk"};
    for (const std::string& bytes : cases) {
        ConvertedPhoto photo;
        Status refused = convertPhoto(bytes, photo);
        EXPECT_FALSE(refused.ok()) << bytes.size();
        EXPECT_FALSE(refused.text().empty());
    }
}

TEST(ConvertPhoto, BombsAreRefusedBeforeTheyCostAndSoundFilesPass) {
    const std::string jpeg = encodeJpeg(phonePicture(300, 200));
    const std::string png = encodePng(phonePicture(300, 200));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // a part of the refusal; empty when the photo converts
    };
    // Several cases pass one limit to reach another. The 8192x8192 picture has 1,048,576 blocks,
    // and its 151 scans stay below 200 but read 158 million blocks. The 1024x1024 one has only
    // 16,384 blocks, so the scan limit is met long before the block limit. At 9000x9000 the
    // progressive JPEG is refused for memory, while the baseline one gets as far as its missing
    // data. "remature end" leaves out the first letter, so it matches either case. The last file
    // starts with a sound JPEG and is refused for its size alone.
    const Case cases[] = {
        {"a progressive JPEG of a phone", encodeJpeg(phonePicture(1200, 900), 0, 90, true), ""},
        {"a progressive JPEG of 8 empty scans", bomb::jpegScanBomb(2048, 2048, 8), ""},
        {"5,000 empty scans of a small picture", bomb::jpegScanBomb(1024, 1024, 5000), "more than 200 scans"},
        {"empty scans of a large picture", bomb::jpegScanBomb(8192, 8192, 150), "more than 64 million blocks"},
        {"a progressive JPEG claiming 14000x14000", bomb::jpegClaiming(14000, 14000, true),
         "14000x14000 pixels is more"},
        {"a baseline JPEG claiming 14000x14000", bomb::jpegClaiming(14000, 14000, false), "14000x14000 pixels is more"},
        {"a JPEG claiming 65500 pixels across", bomb::jpegClaiming(65500, 8, false), "remature end"},
        {"a progressive JPEG too large to hold", bomb::jpegClaiming(9000, 9000, true), "more than 150 MB"},
        {"a baseline JPEG of 81 megapixels, cut short", bomb::jpegClaiming(9000, 9000, false), "remature end"},
        {"a truncated JPEG", jpeg.substr(0, jpeg.size() * 2 / 3), "Premature end of JPEG file"},
        {"a JPEG with corrupt data", jpeg.substr(0, 1000) + std::string(200, '\xFF') + jpeg.substr(1200),
         "Corrupt JPEG data"},
        {"a PNG claiming 14000x14000", bomb::pngClaiming(14000, 14000, false), "14000x14000 pixels is more"},
        {"a PNG 70000 pixels across", bomb::pngClaiming(70000, 10, false), "IHDR"},
        {"an interlaced PNG too large to hold", bomb::pngClaiming(9000, 9000, true), "more than 150 MB"},
        {"a PNG of 81 megapixels without its data", bomb::pngClaiming(9000, 9000, false), "image data"},
        {"a truncated PNG", png.substr(0, png.size() * 2 / 3), "the file ends before the picture does"},
        {"a HEIC photo of an iPhone", bomb::isoMediaHeader("heic", "mif1heic"), "HEIC/HEIF picture"},
        {"a HEIF of another brand", bomb::isoMediaHeader("mif1", "heic"), "HEIC/HEIF picture"},
        {"an AVIF picture", bomb::isoMediaHeader("avif", "mif1avif"), "AVIF picture"},
        {"a MP4 video", bomb::isoMediaHeader("isom", "mp41"), "not a JPEG, PNG or BMP file"},
        {"a JPEG file larger than a photo", jpeg + std::string(compressedPhotoBytesMax, '\0'), "more than 64 MB"},
    };
    for (const Case& c : cases) {
        ConvertedPhoto photo;
        Status converted = convertPhoto(c.bytes, photo);
        if (*c.reason == '\0') {
            EXPECT_TRUE(converted.ok()) << c.what << ": " << converted.text();
            EXPECT_GT(photo.image.width, 0) << c.what;
        } else {
            EXPECT_FALSE(converted.ok()) << c.what;
            EXPECT_NE(converted.text().find(c.reason), std::string::npos) << c.what << ": " << converted.text();
            // A refusal leaves no pixels behind, not even the rows that a truncated file could
            // still supply.
            EXPECT_TRUE(photo.image.pixels.empty()) << c.what;
        }
    }
}

TEST(UnsupportedPictureReason, NamesHeicAndAvifByNameOrContents) {
    // With empty contents the name alone decides, in capitals too. The "heix" case below is the
    // reverse: the contents decide against a .jpg name. An empty result means there is nothing to
    // report.
    EXPECT_NE(unsupportedPictureReason("IMG_0001.HEIC", {}).find("HEIC/HEIF"), std::string::npos);
    EXPECT_NE(unsupportedPictureReason("a.heif", {}).find("HEIC/HEIF"), std::string::npos);
    EXPECT_NE(unsupportedPictureReason("a.avif", {}).find("AVIF"), std::string::npos);
    EXPECT_NE(unsupportedPictureReason("a.jpg", bomb::isoMediaHeader("heix", "")).find("HEIC/HEIF"), std::string::npos);
    EXPECT_EQ(unsupportedPictureReason("a.jpg", encodeJpeg(phonePicture(8, 8))), "");
    EXPECT_EQ(unsupportedPictureReason("notes.txt", {}), "");
    EXPECT_EQ(unsupportedPictureReason("heic", {}), "") << "no extension";
}

TEST(EncodeBitmap, RowsBottomUpPaddedToFourBytes) {
    RgbImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {1, 2, 3, 0, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    std::string bitmap = encodeBitmap(image);
    // 54 bytes are the 14-byte file header and the 40-byte info header. A row of 3 pixels takes 9
    // bytes, padded to 12, so the top row starts at 54 + 12 = 66.
    ASSERT_EQ(bitmap.size(), 54u + 2 * 12);
    EXPECT_TRUE(isSoundBitmapHeader(bitmap, bitmap.size()));
    EXPECT_EQ(bitmap.substr(54, 3), "\x06\x05\x04") << "the bottom row first, blue green red";
    EXPECT_EQ(bitmap.substr(66, 3), "\x03\x02\x01");
}

TEST(EncodeBitmap, ReadsBackThroughTheWindowsDecoder) {
    // Five pixels take 15 bytes and one of padding, so a decoder that did not skip the padding
    // would shift each row after the first.
    RgbImage image = phonePicture(5, 3);
    RgbImage decoded;
    ASSERT_TRUE(decodeBitmap(encodeBitmap(image), decoded));
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 3);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

}  // namespace
