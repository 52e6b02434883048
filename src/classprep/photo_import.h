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

// The largest JPEG or PNG file converted: a 100-megapixel camera JPEG takes about 50 MB. A bitmap may
// be as large as the roll call reads (photoFileBytesMax), for it is decoded a few rows at a time.
constexpr std::size_t compressedPhotoBytesMax = std::size_t{64} << 20;

// Why a picture file that its name or first bytes show to be of a kind not converted (HEIC or AVIF, as
// many phones save) is not, or empty for any other file.
std::string unsupportedPictureReason(std::string_view fileName, std::string_view firstBytes);

// Decodes a photo (a JPEG, a PNG or a Windows bitmap, told by its first bytes), turns it upright by its
// EXIF orientation and shrinks it to fit the photo box by area averaging. Fails, saying why, when the
// bytes cannot be decoded, are cut short or corrupt, are past the decoders' bounds (photo_decode.h) or
// are a HEIC or AVIF picture. Whatever the bytes, it takes at most about 2 s and 300 MB.
Status convertPhoto(std::string_view bytes, ConvertedPhoto& photo);

// A 24-bit Windows bitmap of the image: rows bottom to top, each padded to four bytes.
std::string encodeBitmap(const RgbImage& image);
