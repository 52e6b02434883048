// Draws a photo for every student of a roster: OUTDIR/<ID>.bmp, a 24-bit Windows bitmap holding a
// left-right symmetric pattern of blocks in a colour taken from the ID. The same ID always gives the
// same picture, so the sample class needs no committed images.
//   make_sample_photos ROSTER OUTDIR
#include "rollcall/class_files.h"
#include "rollcall/text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int blockColumns = 5;
constexpr int blockRows = 6;
constexpr int blockSize = 30;
constexpr int marginX = 15;
constexpr int marginY = 20;
constexpr int photoWidth = blockColumns * blockSize + 2 * marginX;  // 180
constexpr int photoHeight = blockRows * blockSize + 2 * marginY;    // 220

struct Colour {
    std::uint8_t red, green, blue;
};

std::uint32_t hashId(std::string_view id) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : id) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The bytes of the bitmap file for one ID.
std::string drawPhoto(std::string_view id) {
    std::uint32_t hash = hashId(id);
    Colour ink{static_cast<std::uint8_t>(40 + (hash & 0x7f)), static_cast<std::uint8_t>(40 + ((hash >> 7) & 0x7f)),
               static_cast<std::uint8_t>(40 + ((hash >> 14) & 0x7f))};
    Colour paper{236, 236, 230};
    // One bit per block of the left half and the middle column; the right half mirrors the left.
    std::uint32_t pattern = hash >> 11 ^ hash << 5;
    auto blockOn = [&](int column, int row) {
        int mirrored = column < blockColumns / 2 + 1 ? column : blockColumns - 1 - column;
        return (pattern >> (row * 3 + mirrored)) & 1u;
    };

    const std::uint32_t rowBytes = (photoWidth * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * photoHeight;
    std::string out;
    out += "BM";
    putLittleEndian(out, 14 + 40 + pixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 14 + 40, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, photoWidth, 4);
    putLittleEndian(out, photoHeight, 4);  // positive: rows from the bottom up
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);  // no compression
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 2835, 4);  // 72 dots an inch
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = photoHeight - 1; y >= 0; --y) {
        for (int x = 0; x < photoWidth; ++x) {
            int column = (x - marginX) / blockSize;
            int row = (y - marginY) / blockSize;
            bool inside = x >= marginX && y >= marginY && column < blockColumns && row < blockRows;
            Colour c = inside && blockOn(column, row) ? ink : paper;
            out += static_cast<char>(c.blue);
            out += static_cast<char>(c.green);
            out += static_cast<char>(c.red);
        }
        out.append(rowBytes - photoWidth * 3, '\0');
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sample_photos ROSTER OUTDIR\n";
        return 2;
    }
    const std::string outDir = argv[2];
    RecordStream roster;
    if (Status opened = openExistingRecordStream(argv[1], roster); !opened.ok()) {
        std::cerr << "make_sample_photos: " << opened.message() << '\n';
        return 1;
    }
    if (::mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::cerr << "make_sample_photos: " << outDir << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() < 2) continue;
        std::string_view id = fields[1];
        if (id.find('/') != std::string_view::npos || id.find('\\') != std::string_view::npos) continue;
        std::string path = outDir + "/" + std::string(id) + ".bmp";
        if (Status written = replaceFileContents(path, drawPhoto(id)); !written.ok()) {
            std::cerr << "make_sample_photos: " << written.message() << '\n';
            return 1;
        }
    }
    return 0;
}
