// JPEG and PNG files made in memory for the photo tests and the photo benchmark, like a phone's:
// a JPEG may carry an EXIF block with an orientation tag.
#pragma once

#include "rollcall/rgb_image.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <string>

// A JPEG of the image at the given quality; orientation 0 writes no EXIF block.
inline std::string encodeJpeg(const RgbImage& image, int orientation = 0, int quality = 90) {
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
