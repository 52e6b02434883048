/*
 * Area-average shrinking of 8-bit pictures, split so that rows can arrive one at a time.
 * startShrink fixes the new size and works out, once per side, how each old pixel divides between
 * two neighbouring new ones. addRow shrinks a row across into the scratch row, then adds that row,
 * weighted by its share down, to one or two rows of sums. finishShrink rounds the sums to bytes,
 * which are right only after each old row was added exactly once. shrinkToFit runs the three steps
 * over a picture already in memory.
 */
#include "rollcall/rgb_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

std::vector<Share> sharesAlong(int oldLength, int newLength) {
    std::vector<Share> shares(static_cast<std::size_t>(oldLength));
    const double scale = static_cast<double>(newLength) / oldLength;
    for (int i = 0; i < oldLength; ++i) {
        const double start = i * scale, end = (i + 1) * scale;
        int first = static_cast<int>(start);
        // Keeps the index inside the new side should rounding push start up to newLength.
        if (first >= newLength) first = newLength - 1;
        const double boundary = first + 1.0;
        shares[static_cast<std::size_t>(i)] = Share{first, static_cast<float>(std::min(end, boundary) - start)};
    }
    return shares;
}

// Shrinks one old row across into shrink.row; First is the offset of red in a pixel of bytesPerPixel.
template <int bytesPerPixel, bool bgr>
void shrinkAcross(AreaShrink& shrink, const unsigned char* source) {
    // The sums of the new pixel being filled and of the next one stay in registers until it is done.
    float current[3] = {0, 0, 0}, next[3] = {0, 0, 0};
    int column = 0;
    float* row = shrink.row.data();
    for (int x = 0; x < shrink.width; ++x, source += bytesPerPixel) {
        const Share share = shrink.across[static_cast<std::size_t>(x)];
        // An old pixel is at most one new pixel long, so first moves on by one at a time and
        // carrying next over to current loses nothing.
        if (share.first != column) {
            for (int c = 0; c < 3; ++c) {
                row[column * 3 + c] = current[c];
                current[c] = next[c];
                next[c] = 0;
            }
            column = share.first;
        }
        const float rest = shrink.scaleAcross - share.firstShare;
        for (int c = 0; c < 3; ++c) {
            const float value = source[bgr ? 2 - c : c];
            current[c] += value * share.firstShare;
            next[c] += value * rest;
        }
    }
    // The last new pixel has no successor to trigger its store; what is left in next lands in the
    // spare pixel.
    for (int c = 0; c < 3; ++c) {
        row[column * 3 + c] = current[c];
        row[column * 3 + 3 + c] = next[c];
    }
}

}  // namespace

AreaShrink startShrink(int width, int height, int maxWidth, int maxHeight) {
    AreaShrink shrink;
    // The shrink returned here has empty vectors, so no row may be added to it.
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return shrink;
    std::int64_t fitWidth = width, fitHeight = height;
    if (width > maxWidth || height > maxHeight) {
        // The side that overflows more takes the box's full length; the other keeps the proportions.
        fitWidth = maxWidth;
        fitHeight = maxHeight;
        // Cross-multiplied in 64 bits to compare the ratios without division or overflow. For 4000
        // x 3000 into 200 x 100, 400000 is less than 600000, so height takes 100 and width becomes
        // 401500 / 3000 = 133.
        if (std::int64_t{width} * maxHeight >= std::int64_t{height} * maxWidth)
            fitHeight = std::max<std::int64_t>(1, (std::int64_t{height} * maxWidth + width / 2) / width);
        else
            fitWidth = std::max<std::int64_t>(1, (std::int64_t{width} * maxHeight + height / 2) / height);
    }
    shrink.width = width;
    shrink.height = height;
    shrink.newWidth = static_cast<int>(fitWidth);
    shrink.newHeight = static_cast<int>(fitHeight);
    shrink.across = sharesAlong(width, shrink.newWidth);
    shrink.down = sharesAlong(height, shrink.newHeight);
    shrink.scaleAcross = static_cast<float>(shrink.newWidth) / width;
    shrink.scaleDown = static_cast<float>(shrink.newHeight) / height;
    const std::size_t newRow = static_cast<std::size_t>(shrink.newWidth) * 3;
    shrink.sums.assign(newRow * static_cast<std::size_t>(shrink.newHeight) + newRow, 0.0f);  // a spare row
    shrink.row.assign(newRow + 3, 0.0f);                                                     // a spare pixel
    return shrink;
}

void addRow(AreaShrink& shrink, int y, const unsigned char* pixels, PixelOrder order) {
    switch (order) {
    case PixelOrder::rgb: shrinkAcross<3, false>(shrink, pixels); break;
    case PixelOrder::bgr: shrinkAcross<3, true>(shrink, pixels); break;
    case PixelOrder::bgrx: shrinkAcross<4, true>(shrink, pixels); break;
    }
    const std::size_t newRow = static_cast<std::size_t>(shrink.newWidth) * 3;
    const Share share = shrink.down[static_cast<std::size_t>(y)];
    const float rest = shrink.scaleDown - share.firstShare;
    float* first = &shrink.sums[static_cast<std::size_t>(share.first) * newRow];
    // For the last new row this is the spare row, which finishShrink leaves out.
    float* below = first + newRow;
    const float* row = shrink.row.data();
    for (std::size_t i = 0; i < newRow; ++i) {
        first[i] += row[i] * share.firstShare;
        below[i] += row[i] * rest;
    }
}

RgbImage finishShrink(const AreaShrink& shrink) {
    RgbImage shrunk;
    shrunk.width = shrink.newWidth;
    shrunk.height = shrink.newHeight;
    shrunk.pixels.resize(static_cast<std::size_t>(shrink.newWidth) * 3 * static_cast<std::size_t>(shrink.newHeight));
    // The shares that make up one new pixel add up to one: the sums are the averages.
    for (std::size_t i = 0; i < shrunk.pixels.size(); ++i)
        shrunk.pixels[i] = static_cast<unsigned char>(std::clamp(shrink.sums[i] + 0.5f, 0.0f, 255.0f));
    return shrunk;
}

RgbImage shrinkToFit(const RgbImage& image, int maxWidth, int maxHeight) {
    if (image.width <= 0 || image.height <= 0 || maxWidth <= 0 || maxHeight <= 0) return RgbImage{};
    if (image.width <= maxWidth && image.height <= maxHeight) return image;
    AreaShrink shrink = startShrink(image.width, image.height, maxWidth, maxHeight);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) addRow(shrink, y, image.pixels.data() + y * rowBytes, PixelOrder::rgb);
    return finishShrink(shrink);
}
