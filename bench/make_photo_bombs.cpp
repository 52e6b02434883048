// Writes the files that cost a photo decoder most, for the photo import benchmark:
// make_photo_bombs FOLDER writes into FOLDER each hostile file (B01... names) and the largest photos
// that are still converted (L01...), the latter written a row at a time, and prints each file's name
// and what it is, a tab between.
#include "photo_files.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A JPEG of width x height pixels, a colour gradient with a grain of the given strength (up to 255,
// noise), written a row at a time.
void writeLargeJpeg(const std::string& path, int width, int height, bool progressive, unsigned grain = 15,
                    int quality = 85) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    unsigned seed = 1;
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[3 * x] = static_cast<unsigned char>(x * 200 / width + ((seed >> 16) & grain));
            row[3 * x + 1] =
                static_cast<unsigned char>(info.next_scanline * 200 / info.image_height + ((seed >> 8) & grain));
            row[3 * x + 2] = static_cast<unsigned char>(120 + ((seed >> 20) & grain));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// A PNG of width x height RGB pixels of one colour: a few hundred kilobytes that unpack to all of them.
void writeLargePng(const std::string& path, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 0x80);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_photo_bombs FOLDER\n";
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string jpeg = encodeJpeg(phonePicture(1200, 900));
    auto bombFile = [&](const char* name, const std::string& bytes, const char* what) {
        put(folder + name, bytes);
        std::cout << name << '\t' << what << '\n';
    };
    bombFile("B01.jpg", bomb::jpegScanBomb(8192, 8192, 5000), "progressive 8192x8192, 5,000 empty scans");
    bombFile("B02.jpg", bomb::jpegClaiming(14000, 14000, true), "progressive, claims 14000x14000");
    bombFile("B03.jpg", bomb::jpegClaiming(9000, 9000, true), "progressive, claims 9000x9000");
    bombFile("B04.jpg", bomb::jpegClaiming(9000, 9000, false), "baseline, claims 9000x9000");
    bombFile("B05.png", bomb::pngClaiming(14000, 14000, false), "PNG, claims 14000x14000");
    bombFile("B06.png", bomb::pngClaiming(9000, 9000, true), "interlaced PNG, claims 9000x9000");
    bombFile("B07.jpg", jpeg.substr(0, jpeg.size() / 2), "a 1200x900 JPEG cut in half");
    bombFile("B08.jpg", bomb::isoMediaHeader("heic", "mif1heic"), "a HEIC header");
    writeLargeJpeg(folder + "L01.jpg", 12000, 8333, false);
    std::cout << "L01.jpg\tbaseline 12000x8333 (100 megapixels)\n";
    writeLargeJpeg(folder + "L02.jpg", 6800, 6800, true);
    std::cout << "L02.jpg\tprogressive 6800x6800, the largest held\n";
    writeLargePng(folder + "L03.png", 10000, 10000);
    std::cout << "L03.png\tPNG 10000x10000 of one colour\n";
    writeLargeJpeg(folder + "L04.jpg", 12000, 8333, false, 63, 90);
    std::cout << "L04.jpg\tbaseline 12000x8333, fine detail\n";
    return 0;
}
