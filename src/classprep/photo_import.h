// Turning a department's photos into the <ID>.bmp files the roll call shows.
#pragma once

#include "platform/status.h"
#include "rollcall/rgb_image.h"

#include <string>
#include <string_view>

// The photo box of the window: a photo is shrunk to fit it.
constexpr int photoBoxSide = 450;

struct ConvertedPhoto {
    RgbImage image;                         // upright, fitting the photo box
    int sourceWidth = 0, sourceHeight = 0;  // the picture as stored in the file
    int orientation = 1;                    // its EXIF orientation
};

// Decodes a photo (a JPEG, a PNG or a Windows bitmap, told by its first bytes), turns it upright by its
// EXIF orientation and shrinks it to fit the photo box by area averaging. Fails, saying why, when the
// bytes cannot be decoded.
Status convertPhoto(std::string_view bytes, ConvertedPhoto& photo);

// A 24-bit Windows bitmap of the image: rows bottom to top, each padded to four bytes.
std::string encodeBitmap(const RgbImage& image);
