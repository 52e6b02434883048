// Times what the roll call does with a student's photo at every "Next": read the file once, decode
// it and shrink it to the photo box. Writes a 12-megapixel (4000 x 3000) 24-bit bitmap into the
// given folder, then prints the median wall time of the runs in seconds and the time of the first run,
// which also pays for the memory that later photos reuse. BOX is the photo box's side in the screen's
// pixels: 450 at scale 1, 900 at scale 2.
//   photo_time FOLDER [RUNS] [BOX]
#include "rollcall/photo.h"
#include "rollcall/rgb_image.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A photo-like picture: smooth gradients with a fine pattern that a shrink must average.
std::string twelveMegapixelBitmap() {
    const int width = 4000, height = 3000;
    const std::uint64_t rowBytes = width * 3, pixelBytes = rowBytes * height;
    std::string out = "BM";
    put(out, 54 + pixelBytes, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, width, 4);
    put(out, height, 4);
    put(out, 1, 2);
    put(out, 24, 2);
    put(out, 0, 4);
    put(out, pixelBytes, 4);
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    out.reserve(out.size() + pixelBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<char>(x * 255 / width));
            out.push_back(static_cast<char>(y * 255 / height));
            out.push_back(static_cast<char>((x ^ y) & 0xff));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: photo_time FOLDER [RUNS]\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/S12MP.bmp";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    const int box = argc > 3 ? std::atoi(argv[3]) : 450;
    if (box < 4 || box > 4000) {
        std::fprintf(stderr, "photo_time: BOX is from 4 to 4000 pixels\n");
        return 2;
    }
    if (Status written = replaceFileContents(path, twelveMegapixelBitmap()); !written.ok()) {
        std::fprintf(stderr, "photo_time: %s\n", written.message().c_str());
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        auto start = std::chrono::steady_clock::now();
        RgbImage fitted;
        if (!readPhotoToFit(path, box, box, fitted)) {
            std::fprintf(stderr, "photo_time: the photo was not decoded\n");
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (fitted.width != box || fitted.height != (box * 3 + 2) / 4) {
            std::fprintf(stderr, "photo_time: shrunk to %dx%d\n", fitted.width, fitted.height);
            return 1;
        }
    }
    const double first = seconds.front();
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %.6f\n", seconds[seconds.size() / 2], first);
    return 0;
}
