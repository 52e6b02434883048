// Decoding the photos a department has (JPEG, PNG) into RGB pixels, turned upright.
#pragma once

#include "platform/status.h"
#include "rollcall/rgb_image.h"

#include <string>
#include <string_view>

// The largest picture decoded, in pixels, beyond which a file is taken for a damaged one.
constexpr long long decodedPixelsMax = 200'000'000;

// Decodes a JPEG. Large pictures are decoded at 1/2, 1/4 or 1/8 of their size by the decoder itself
// (which averages as it scales), as far as the result still covers fitWidth x fitHeight once it is
// shrunk to fit that box; fullWidth and fullHeight are the picture's own size, orientation its EXIF
// orientation (1 to 8, 1 when there is none).
// Fails, saying why, for a file that is no JPEG the library can read.
struct JpegPicture {
    RgbImage image;
    int fullWidth = 0, fullHeight = 0;
    int orientation = 1;
};
Status decodeJpeg(std::string_view bytes, int fitWidth, int fitHeight, JpegPicture& picture);

// Decodes a PNG; transparent parts are laid on white. Fails, saying why, when it cannot.
Status decodePng(std::string_view bytes, RgbImage& image);

// The orientation tag (1 to 8) of an EXIF block (an APP1 segment's contents, "Exif\0\0" first); 1 when
// it has none or cannot be read.
int exifOrientation(std::string_view exif);

// The image turned as EXIF orientation says, so that it shows upright: 2 mirrored, 3 turned half round,
// 4 flipped, 5 mirrored along its diagonal, 6 turned a quarter clockwise, 7 mirrored along the other
// diagonal, 8 turned a quarter anticlockwise.
RgbImage turnUpright(const RgbImage& image, int orientation);
