// Writes phone-like JPEG photos for the photo import benchmark: make_phone_photos FOLDER COUNT WIDTH HEIGHT
// writes FOLDER/P0001.jpg ... with an EXIF orientation of 6 (taken with the phone held upright).
#include "photo_files.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: make_phone_photos FOLDER COUNT WIDTH HEIGHT\n";
        return 2;
    }
    std::string folder = argv[1];
    int count = std::atoi(argv[2]);
    std::string jpeg = encodeJpeg(phonePicture(std::atoi(argv[3]), std::atoi(argv[4])), 6);
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/P%04d.jpg", i);
        std::ofstream(folder + name, std::ios::binary) << jpeg;
    }
    std::cout << count << " photos of " << jpeg.size() << " bytes\n";
    return 0;
}
