// JPEG and PNG files made in memory for the photo tests and the photo benchmark, like a phone's:
// a JPEG may carry an EXIF block with an orientation tag.
#pragma once

#include "rollcall/rgb_image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

// A JPEG of the image at the given quality; orientation 0 writes no EXIF block.
inline std::string encodeJpeg(const RgbImage& image, int orientation = 0, int quality = 90, bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
#if JPEG_LIB_VERSION >= 90
    std::size_t size = 0;  // libjpeg 9 (FLTK's copy, on Windows) counts the bytes in a size_t
#else
    unsigned long size = 0;
#endif
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (orientation > 0) {
        // "Exif\0\0", a little-endian TIFF header, and IFD0 with the one orientation entry (a SHORT).
        const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0,
                                      1,   0,   0,   0,   static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(image.pixels.data()) +
                       static_cast<std::size_t>(info.next_scanline) * image.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// A PNG of the image; with alpha, each pixel's alpha is the given value.
inline std::string encodePng(const RgbImage& image, int alpha = -1) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = alpha >= 0 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::string pixels;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        pixels.append(reinterpret_cast<const char*>(&image.pixels[i]), 3);
        if (alpha >= 0) pixels += static_cast<char>(alpha);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// A PNG of a grey image (every pixel's R, G and B alike) in another layout: colour type (PNG_COLOR_TYPE_*:
// GRAY, GRAY_ALPHA opaque, RGB, PALETTE of its grey levels), 8 or 16 bits, interlaced or not.
inline std::string encodePngAs(const RgbImage& image, int colorType, int bitDepth, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), bitDepth,
                 colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(i), static_cast<png_byte>(i)};
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    const int samples = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int bytesPerSample = bitDepth / 8;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int sample = 0; sample < samples; ++sample) {
                const bool alpha = colorType == PNG_COLOR_TYPE_GRAY_ALPHA && sample == 1;
                const png_byte value = alpha ? 255 : image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
                for (int b = 0; b < bytesPerSample; ++b) rows[y].push_back(value);  // 16 bits: v * 257
            }
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A picture in which every pixel differs a little from its neighbours, so that a JPEG of it is as
// large as a photo's: a colour gradient with a fine pattern and a bright block in the top left corner.
inline RgbImage phonePicture(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            unsigned char grain = static_cast<unsigned char>((seed >> 16) & 31);
            unsigned char* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            bool block = x < width / 4 && y < height / 4;
            p[0] = block ? 250 : static_cast<unsigned char>(x * 200 / width + grain);
            p[1] = block ? 250 : static_cast<unsigned char>(y * 200 / height + grain);
            p[2] = block ? 250 : static_cast<unsigned char>(100 + grain);
        }
    return image;
}

// Files that cost a decoder dearly, made from their bytes: JPEG and PNG headers that claim a large
// picture, and a progressive JPEG of many scans.
namespace bomb {

inline void bigEndian(std::string& out, unsigned value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A JPEG segment: its marker, its length and its contents.
inline std::string segment(unsigned char marker, const std::string& contents) {
    std::string out = {'\xFF', static_cast<char>(marker)};
    bigEndian(out, static_cast<unsigned>(contents.size() + 2), 2);
    return out + contents;
}

// Quantization table 0 of all ones, and Huffman tables 0 for DC and AC of one code each, the single
// bit 0: DC difference 0, and for AC the symbol 0xE0, a run of 2^14 (plus 14 bits) blocks without
// coefficients.
inline std::string jpegTables() {
    std::string dqt(1, '\0');
    dqt += std::string(64, '\x01');
    std::string dht;
    for (int table : {0x00, 0x10}) {
        dht += static_cast<char>(table);
        dht += '\x01';
        dht += std::string(15, '\0');
        dht += table == 0x00 ? '\x00' : '\xE0';
    }
    return segment(0xDB, dqt) + segment(0xC4, dht);
}

// A frame header: baseline (0xC0) or progressive (0xC2), the components each sampled samples x samples
// for the first (luminance) and 1x1 for the others, all with tables 0.
inline std::string jpegFrame(unsigned char marker, int width, int height, int components, int samples = 1) {
    std::string sof(1, '\x08');
    bigEndian(sof, static_cast<unsigned>(height), 2);
    bigEndian(sof, static_cast<unsigned>(width), 2);
    sof += static_cast<char>(components);
    for (int c = 1; c <= components; ++c) {
        sof += static_cast<char>(c);
        sof += static_cast<char>(c == 1 ? samples * 16 + samples : 0x11);
        sof += '\0';
    }
    return segment(marker, sof);
}

inline std::string scanHeader(const std::vector<int>& components, int ss, int se) {
    std::string sos(1, static_cast<char>(components.size()));
    for (int c : components) {
        sos += static_cast<char>(c);
        sos += '\0';
    }
    sos += static_cast<char>(ss);
    sos += static_cast<char>(se);
    sos += '\0';  // successive approximation: none
    return segment(0xDA, sos);
}

// A JPEG header claiming width x height pixels in three components, with one scan and no data after it:
// a couple of hundred bytes.
inline std::string jpegClaiming(int width, int height, bool progressive) {
    return std::string("\xFF\xD8") + jpegTables() + jpegFrame(progressive ? 0xC2 : 0xC0, width, height, 3) +
           scanHeader({1, 2, 3}, 0, progressive ? 0 : 63) + std::string(16, '\0') + "\xFF\xD9";
}

// A progressive grayscale JPEG of width x height pixels (whose 8x8 blocks must be a multiple of 16384)
// with its DC scan and then emptyScans scans of AC coefficients that hold none: each scan is read over
// every block of the picture, from a few bytes.
inline std::string jpegScanBomb(int width, int height, int emptyScans) {
    const long blocks = static_cast<long>((width + 7) / 8) * ((height + 7) / 8);
    std::string out = std::string("\xFF\xD8") + jpegTables() + jpegFrame(0xC2, width, height, 1);
    out += scanHeader({1}, 0, 0) + std::string(static_cast<std::size_t>(blocks / 8), '\0');  // a bit 0 per block
    // Each run is the code bit 0 and 14 extra bits of 0; one bits pad the last byte.
    const long runBits = blocks / 16384 * 15;
    std::string runs(static_cast<std::size_t>((runBits + 7) / 8), '\0');
    runs.back() = static_cast<char>((1 << (runs.size() * 8 - runBits)) - 1);
    for (int scan = 0; scan < emptyScans; ++scan) out += scanHeader({1}, 1, 63) + runs;
    return out + "\xFF\xD9";
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string pngChunk(const std::string& type, const std::string& contents) {
    std::string out;
    bigEndian(out, static_cast<unsigned>(contents.size()), 4);
    std::string typed = type + contents;
    out += typed;
    bigEndian(out, crc32(typed), 4);
    return out;
}

// A PNG header claiming width x height RGB pixels, with a few bytes of image data.
inline std::string pngClaiming(unsigned width, unsigned height, bool interlaced) {
    std::string ihdr;
    bigEndian(ihdr, width, 4);
    bigEndian(ihdr, height, 4);
    ihdr += std::string("\x08\x02\x00\x00", 4) + static_cast<char>(interlaced ? 1 : 0);
    // A zlib stream of one stored block of 2 bytes: the first row's filter and one sample.
    const std::string idat("\x78\x01\x01\x02\x00\xFD\xFF\x00\x00", 9);
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", "");
}

// The start of an ISO media file: its "ftyp" box with a major brand and compatible ones.
inline std::string isoMediaHeader(const std::string& majorBrand, const std::string& compatible) {
    std::string box = "ftyp" + majorBrand + std::string(4, '\0') + compatible;
    std::string out;
    bigEndian(out, static_cast<unsigned>(box.size() + 4), 4);
    return out + box + std::string(32, '\0');
}

}  // namespace bomb
