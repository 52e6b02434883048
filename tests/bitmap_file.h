// Windows bitmap files made byte by byte for the photo tests: sound ones and deliberately damaged ones.
#pragma once

#include <cstdint>
#include <string>

namespace bitmap {

struct Layout {
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint16_t planes = 1;
    std::uint32_t colorsUsed = 0;
    std::int64_t pixelBytes = -1;  // bytes of pixel data written; -1 for exactly what the size needs
};

inline void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The bytes of a bitmap file with the given layout; the pixels are mid grey, the palette black.
inline std::string file(const Layout& layout) {
    const std::uint64_t rows = static_cast<std::uint64_t>(layout.height < 0 ? -std::int64_t{layout.height} : layout.height);
    const std::int64_t width = layout.width < 0 ? 0 : layout.width;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>((width * layout.bitsPerPixel + 31) / 32) * 4;
    const std::uint64_t pixelBytes = layout.pixelBytes >= 0 ? static_cast<std::uint64_t>(layout.pixelBytes) : rowBytes * rows;
    std::uint64_t paletteBytes = 0;
    if (layout.bitsPerPixel <= 8) {
        const std::uint64_t depthColors = 1u << layout.bitsPerPixel;
        const std::uint64_t colors = layout.colorsUsed && layout.colorsUsed < depthColors ? layout.colorsUsed : depthColors;
        paletteBytes = colors * (layout.infoSize == 12 ? 3 : 4);
    }
    const std::uint64_t offset = 14 + layout.infoSize + paletteBytes;

    std::string out = "BM";
    put(out, offset + pixelBytes, 4);
    put(out, 0, 4);
    put(out, offset, 4);
    put(out, layout.infoSize, 4);
    if (layout.infoSize == 12) {
        put(out, static_cast<std::uint16_t>(layout.width), 2);
        put(out, static_cast<std::uint16_t>(layout.height), 2);
        put(out, layout.planes, 2);
        put(out, layout.bitsPerPixel, 2);
    } else {
        put(out, static_cast<std::uint32_t>(layout.width), 4);
        put(out, static_cast<std::uint32_t>(layout.height), 4);
        put(out, layout.planes, 2);
        put(out, layout.bitsPerPixel, 2);
        put(out, layout.compression, 4);
        put(out, pixelBytes, 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, layout.colorsUsed, 4);
        put(out, 0, 4);
        out.append(layout.infoSize - 40, '\0');
    }
    out.append(paletteBytes, '\0');
    out.append(pixelBytes, '\x80');
    return out;
}

// A sound uncompressed 24-bit bitmap of the given size.
inline std::string rgb(std::int32_t width, std::int32_t height) {
    Layout layout;
    layout.width = width;
    layout.height = height;
    return file(layout);
}

}  // namespace bitmap
