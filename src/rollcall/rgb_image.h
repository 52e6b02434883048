// A decoded picture in memory, and shrinking it to fit a box.
#pragma once

#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // 8-bit R,G,B, rows top to bottom, no padding
};

// The image scaled down to fit maxWidth x maxHeight, keeping its proportions, each new pixel the
// average of the area of old pixels it covers (parts of pixels weighted by the part covered); an
// image that fits already is returned as it is, never enlarged.
RgbImage shrinkToFit(const RgbImage& image, int maxWidth, int maxHeight);
