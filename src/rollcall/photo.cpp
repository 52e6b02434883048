#include "rollcall/photo.h"

#include "platform/os_files.h"

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t coreInfoSize = 12;  // the old OS/2 header with 16-bit sizes
constexpr std::uint32_t paletteEntriesMax = 256;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(littleEndian(bytes, at, 2));
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
    return littleEndian(bytes, at, 4);
}

std::int32_t i32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(u32(bytes, at));
}

bool isKnownInfoSize(std::uint32_t size) {
    return size == coreInfoSize || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Uncompressed, run-length encoded (8 and 4 bits) and bit-field layouts, each with the depths it allows.
bool isKnownLayout(std::uint32_t compression, unsigned bitsPerPixel) {
    switch (compression) {
    case 0: return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                   bitsPerPixel == 24 || bitsPerPixel == 32;
    case 1: return bitsPerPixel == 8;
    case 2: return bitsPerPixel == 4;
    case 3: return bitsPerPixel == 16 || bitsPerPixel == 32;
    default: return false;
    }
}

}  // namespace

std::string_view photoNameRefusal(std::string_view id) {
    if (id.find_first_of("/\\") != std::string_view::npos) return "holds a slash";
    if (id.find(':') != std::string_view::npos) return "holds a colon";
    // Windows takes the part before the first dot, trailing spaces dropped, for the device's name.
    std::string base(id.substr(0, id.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool numberedPort = base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
                              base[3] >= '1' && base[3] <= '9';
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || numberedPort) return "names a Windows device";
    return {};
}

std::string photoFileName(std::string_view id) {
    if (!photoNameRefusal(id).empty()) return {};
    std::string name(id);
    name.append(".bmp");
    return name;
}

bool isSoundBitmapHeader(std::string_view header, std::uint64_t fileSize) {
    if (header.size() < fileHeaderSize + 4 || header[0] != 'B' || header[1] != 'M') return false;
    const std::uint32_t dataOffset = u32(header, 10);
    const std::uint32_t infoSize = u32(header, 14);
    if (!isKnownInfoSize(infoSize) || header.size() < fileHeaderSize + (infoSize == coreInfoSize ? 12 : 40))
        return false;

    std::int64_t width, height;
    unsigned planes, bitsPerPixel;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    if (infoSize == coreInfoSize) {
        width = u16(header, 18);
        height = u16(header, 20);
        planes = u16(header, 22);
        bitsPerPixel = u16(header, 24);
    } else {
        width = i32(header, 18);
        height = i32(header, 22);  // negative for rows stored top-down
        planes = u16(header, 26);
        bitsPerPixel = u16(header, 28);
        compression = u32(header, 30);
        colorsUsed = u32(header, 46);
    }
    if (width <= 0 || height <= 0 || width > photoSideMax || height > photoSideMax) return false;
    if (planes != 1 || !isKnownLayout(compression, bitsPerPixel)) return false;
    // FLTK reads as many palette entries as the header claims, at every depth, into room for 256.
    if (colorsUsed > paletteEntriesMax || (bitsPerPixel <= 8 && colorsUsed > (1u << bitsPerPixel))) return false;
    if (dataOffset < fileHeaderSize + infoSize || dataOffset > fileSize) return false;

    // Run-length encoded pixels take any number of bytes; all others take whole rows of 4-byte units.
    if (compression == 1 || compression == 2) return true;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32) * 4;
    return rowBytes * static_cast<std::uint64_t>(height) <= fileSize - dataOffset;
}

bool isSoundBitmapFile(const std::string& path) {
    os::FileHandle file;
    os::FileStatus status;
    if (os::openForReading(path, false, file) != 0 || os::fileStatus(path, true, status) != 0) return false;
    std::string header(bitmapHeadersMax, '\0');
    std::size_t have = 0;
    for (std::size_t got = 1; have < header.size() && got > 0; have += got)
        if (os::readSome(file, &header[have], header.size() - have, got) != 0) return false;
    header.resize(have);
    return isSoundBitmapHeader(header, status.size);
}
