// Pixels in memory, for photos: decoded from a file, shrunk to fit a box, shown by the window.
#pragma once

#include <vector>

// 8-bit R, G, B, rows top to bottom, no padding: pixels holds width * height * 3 bytes.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// The image made no larger than maxWidth x maxHeight, keeping its proportions (the side that overflows
// more takes the box's full length), each new pixel the average of the area of the old ones it covers.
// An image that fits is returned as it is: it is never enlarged.
RgbImage shrinkToFit(const RgbImage& image, int maxWidth, int maxHeight);

// Where each old pixel along one side goes: the first new pixel it covers and its share of it; the rest
// of it, scale - firstShare, goes to the next new pixel. scale is new length / old length, at most 1,
// the length of an old pixel measured in new pixels.
struct Share {
    int first;
    float firstShare;
};

// A shrink done one old row at a time, in any order, so that a decoder can feed it rows as it decodes
// them without holding the whole picture.
struct AreaShrink {
    int width = 0, height = 0, newWidth = 0, newHeight = 0;
    std::vector<Share> across, down;
    float scaleAcross = 1, scaleDown = 1;
    std::vector<float> sums;  // the new pixels' sums, rows top to bottom
    std::vector<float> row;   // one old row shrunk across
};

enum class PixelOrder { rgb, bgr, bgrx };

// A shrink of a width x height picture to fit maxWidth x maxHeight, as shrinkToFit sizes it (a picture
// that fits keeps its size).
AreaShrink startShrink(int width, int height, int maxWidth, int maxHeight);

// Adds old row y (0 the top), width pixels in the given byte order.
void addRow(AreaShrink& shrink, int y, const unsigned char* pixels, PixelOrder order);

// The shrunk picture, once every row was added.
RgbImage finishShrink(const AreaShrink& shrink);
