#include "rollcall/rgb_image.h"

#include <algorithm>
#include <cstdint>

namespace {

// For each new pixel along one axis, the old pixels it covers and the weight of each (in units where
// a whole old pixel weighs `newSize`, so that all weights of one new pixel add up to oldSize).
struct AxisWeights {
    std::vector<int> first;          // first old pixel of new pixel i
    std::vector<int> count;          // how many old pixels it covers
    std::vector<std::uint32_t> weights;  // count[i] weights for new pixel i, in order
    std::vector<std::size_t> start;  // where new pixel i's weights begin in weights
};

AxisWeights axisWeights(int oldSize, int newSize) {
    AxisWeights axis;
    // New pixel i covers old positions [i * oldSize, (i + 1) * oldSize) measured in 1/newSize of a pixel.
    for (int i = 0; i < newSize; ++i) {
        std::int64_t from = std::int64_t{i} * oldSize, to = from + oldSize;
        int first = static_cast<int>(from / newSize);
        int last = static_cast<int>((to - 1) / newSize);
        axis.first.push_back(first);
        axis.count.push_back(last - first + 1);
        axis.start.push_back(axis.weights.size());
        for (int old = first; old <= last; ++old) {
            std::int64_t begin = std::max(from, std::int64_t{old} * newSize);
            std::int64_t end = std::min(to, std::int64_t{old + 1} * newSize);
            axis.weights.push_back(static_cast<std::uint32_t>(end - begin));
        }
    }
    return axis;
}

}  // namespace

RgbImage shrinkToFit(const RgbImage& image, int maxWidth, int maxHeight) {
    if (image.width <= 0 || image.height <= 0 || maxWidth <= 0 || maxHeight <= 0) return RgbImage();
    if (image.width <= maxWidth && image.height <= maxHeight) return image;
    // The larger of the two shrinking factors decides; the other side follows, rounded, at least 1.
    int newWidth, newHeight;
    if (std::int64_t{image.width} * maxHeight >= std::int64_t{image.height} * maxWidth) {
        newWidth = maxWidth;
        newHeight = static_cast<int>((std::int64_t{image.height} * maxWidth + image.width / 2) / image.width);
    } else {
        newHeight = maxHeight;
        newWidth = static_cast<int>((std::int64_t{image.width} * maxHeight + image.height / 2) / image.height);
    }
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);

    // Rows first into a buffer of newWidth columns (sums in 1/newWidth units), then columns.
    AxisWeights across = axisWeights(image.width, newWidth);
    AxisWeights down = axisWeights(image.height, newHeight);
    std::vector<std::uint64_t> rowSums(static_cast<std::size_t>(newWidth) * 3 * image.height);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3;
        std::uint64_t* out = rowSums.data() + static_cast<std::size_t>(y) * newWidth * 3;
        for (int x = 0; x < newWidth; ++x) {
            std::uint64_t r = 0, g = 0, b = 0;
            const std::uint32_t* weight = across.weights.data() + across.start[x];
            const unsigned char* pixel = in + static_cast<std::size_t>(across.first[x]) * 3;
            for (int k = 0; k < across.count[x]; ++k, pixel += 3) {
                r += std::uint64_t{pixel[0]} * weight[k];
                g += std::uint64_t{pixel[1]} * weight[k];
                b += std::uint64_t{pixel[2]} * weight[k];
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }
    RgbImage result;
    result.width = newWidth;
    result.height = newHeight;
    result.pixels.resize(static_cast<std::size_t>(newWidth) * newHeight * 3);
    const std::uint64_t total = std::uint64_t{static_cast<std::uint32_t>(image.width)} * static_cast<std::uint32_t>(image.height);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(newWidth) * 3);
    for (int y = 0; y < newHeight; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const std::uint32_t* weight = down.weights.data() + down.start[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const std::uint64_t* row = rowSums.data() + static_cast<std::size_t>(down.first[y] + k) * newWidth * 3;
            for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += row[c] * weight[k];
        }
        unsigned char* out = result.pixels.data() + static_cast<std::size_t>(y) * newWidth * 3;
        for (std::size_t c = 0; c < sums.size(); ++c) out[c] = static_cast<unsigned char>((sums[c] + total / 2) / total);
    }
    return result;
}
