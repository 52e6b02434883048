// Decoding the photos a department has (JPEG, PNG) into RGB pixels, turned upright.
#pragma once

#include "platform/status.h"
#include "rollcall/rgb_image.h"

#include <string>
#include <string_view>

// The largest picture decoded: 100 megapixels and 65,535 pixels a side. Phones save 12 to 50 megapixels
// (the 200-megapixel mode of a few is refused) and cameras up to about 100; a file that claims more,
// as a damaged or hostile one can in a few bytes, is refused before any pixel is decoded.
constexpr long long decodedPixelsMax = 100'000'000;
constexpr long long decodedSideMax = 65'535;

// The most memory a decoder may take for one picture. A progressive JPEG holds every coefficient of the
// picture (128 bytes for each 8x8 block of each colour component): 50 megapixels with the usual halved
// colour, 25 with full colour. An interlaced PNG holds the whole picture at 4 bytes a pixel (37
// megapixels). Other pictures are decoded a few rows at a time.
constexpr long long decoderBytesMax = 150'000'000;

// The most bytes a PNG's pixels may unpack to (100 megapixels of 8-bit RGB, fewer with 16 bits or
// transparency): unpacking 300 MB takes about a second.
constexpr long long pngDataBytesMax = 300'000'000;

// The most scans of a JPEG: a phone's or an editor's progressive JPEG has about 10, and each scan is
// a pass over the picture, so that thousands of empty scans would cost minutes.
constexpr int jpegScansMax = 200;

// The most 8x8 blocks the scans of one JPEG may read, counted over all its scans, for scans of a large
// picture cost more: about a third of a second. The largest progressive photo held (above) reads about
// 7 million in its usual 10 scans.
constexpr long long jpegScanBlocksMax = 64'000'000;

// Decodes a JPEG. Large pictures are decoded at 1/2, 1/4 or 1/8 of their size by the decoder itself
// (which averages as it scales), as far as the result still covers fitWidth x fitHeight once it is
// shrunk to fit that box; fullWidth and fullHeight are the picture's own size, orientation its EXIF
// orientation (1 to 8, 1 when there is none).
// Fails, saying why, for a file that is no JPEG the library can read, one past the bounds above, and
// one whose data the library finds cut short or corrupt (where it would fill the rest in grey).
struct JpegPicture {
    RgbImage image;
    int fullWidth = 0, fullHeight = 0;
    int orientation = 1;
};
Status decodeJpeg(std::string_view bytes, int fitWidth, int fitHeight, JpegPicture& picture);

// Decodes a PNG, shrunk as its rows come in to fit fitWidth x fitHeight (never enlarged); transparent
// parts are laid on white. Fails, saying why, when it cannot, when the picture is past the bounds above,
// and when the file is cut short. fullWidth and fullHeight are set to the picture's own size.
Status decodePng(std::string_view bytes, int fitWidth, int fitHeight, RgbImage& image, int& fullWidth, int& fullHeight);

// The orientation tag (1 to 8) of an EXIF block (an APP1 segment's contents, "Exif\0\0" first); 1 when
// it has none or cannot be read.
int exifOrientation(std::string_view exif);

// The image turned as EXIF orientation says, so that it shows upright: 2 mirrored, 3 turned half round,
// 4 flipped, 5 mirrored along its diagonal, 6 turned a quarter clockwise, 7 mirrored along the other
// diagonal, 8 turned a quarter anticlockwise.
RgbImage turnUpright(const RgbImage& image, int orientation);
