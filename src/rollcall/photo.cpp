#include "rollcall/photo.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/roster_values.h"

#include <cctype>
#include <vector>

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
    if (std::string_view refusal = idNameRefusal(id); !refusal.empty()) return refusal;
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

PhotoKind photoKindOf(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return PhotoKind::none;
    std::string extension;
    for (char c : fileName.substr(dot + 1)) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "jpg" || extension == "jpeg") return PhotoKind::jpeg;
    if (extension == "png") return PhotoKind::png;
    if (extension == "bmp") return PhotoKind::bmp;
    return PhotoKind::none;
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
        height = i32(header, 22);
        planes = u16(header, 26);
        bitsPerPixel = u16(header, 28);
        compression = u32(header, 30);
        colorsUsed = u32(header, 46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;  // rows stored top-down
    if (width <= 0 || height <= 0 || width > photoSideMax || height > photoSideMax) return false;
    if (width * height > photoPixelsMax) return false;
    if (planes != 1 || !isKnownLayout(compression, bitsPerPixel)) return false;
    if (topDown && (compression == 1 || compression == 2)) return false;  // run-length data is bottom-up only
    // At most 256 palette entries, and no more than the depth can name.
    if (colorsUsed > paletteEntriesMax || (bitsPerPixel <= 8 && colorsUsed > (1u << bitsPerPixel))) return false;
    if (dataOffset < fileHeaderSize + infoSize || dataOffset > fileSize) return false;
    // Bit fields after a 40-byte header take the 12 bytes that follow it.
    if (compression == 3 && infoSize == 40 && dataOffset < fileHeaderSize + infoSize + 12) return false;

    // Run-length encoded pixels take any number of bytes; all others take whole rows of 4-byte units.
    if (compression == 1 || compression == 2) return true;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>((width * bitsPerPixel + 31) / 32) * 4;
    return rowBytes * static_cast<std::uint64_t>(height) <= fileSize - dataOffset;
}

bool isSoundBitmapFile(const std::string& path) {
    os::FileHandle file;
    if (!os::openForReading(path, false, file).ok()) return false;
    std::string header(bitmapHeadersMax, '\0');
    std::size_t have = 0;
    for (std::size_t got = 1; have < header.size() && got > 0; have += got)
        if (!os::readSome(file, &header[have], header.size() - have, got).ok()) return false;
    header.resize(have);
    Result<std::uint64_t> size = os::fileSize(file);
    return size.ok() && isSoundBitmapHeader(header, *size);
}

namespace {

struct Palette {
    std::vector<unsigned char> rgb;  // three bytes an entry; an index past the end is black
};

// A channel of a bit-field pixel: the mask's bits moved down and stretched to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t top = 0;  // the largest value of the masked bits, moved down

    explicit Channel(std::uint32_t bits = 0) : mask(bits) {
        if (mask == 0) return;
        while (((mask >> shift) & 1u) == 0) ++shift;
        top = mask >> shift;
    }
    unsigned char operator()(std::uint32_t pixel) const {
        if (top == 0) return 0;
        return static_cast<unsigned char>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + top / 2) / top);
    }
};

struct Decoding {
    std::string_view bytes;
    std::int64_t width = 0, height = 0;
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::size_t dataOffset = 0;
    Palette palette;
    Channel red, green, blue;
    RgbImage* image = nullptr;

    // The pixel row in the image of the n-th row of the file.
    unsigned char* rowOfFile(std::int64_t n) const {
        const std::int64_t y = topDown ? n : height - 1 - n;
        return image->pixels.data() + static_cast<std::size_t>(y * width * 3);
    }

    void putIndex(unsigned char* to, unsigned index) const {
        const std::size_t at = static_cast<std::size_t>(index) * 3;
        if (at + 3 > palette.rgb.size()) return;  // stays black
        to[0] = palette.rgb[at];
        to[1] = palette.rgb[at + 1];
        to[2] = palette.rgb[at + 2];
    }

    // Decodes the n-th row of the file into to, width RGB pixels.
    void decodeRow(std::int64_t n, unsigned char* to) const {
        const unsigned char* from = rowStart(n);
        switch (bitsPerPixel) {
        case 24:
            for (std::int64_t x = 0; x < width; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
            break;
        case 32:
        case 16:
            for (std::int64_t x = 0; x < width; ++x, to += 3) {
                std::uint32_t pixel = from[0] | (from[1] << 8);
                if (bitsPerPixel == 32) pixel |= (std::uint32_t{from[2]} << 16) | (std::uint32_t{from[3]} << 24);
                from += bitsPerPixel / 8;
                to[0] = red(pixel);
                to[1] = green(pixel);
                to[2] = blue(pixel);
            }
            break;
        default: {  // 1, 4 or 8 bits of palette index
            const unsigned perByte = 8 / bitsPerPixel, mask = (1u << bitsPerPixel) - 1;
            for (std::int64_t x = 0; x < width; ++x, to += 3) {
                const unsigned byte = from[x / perByte];
                const unsigned shift = 8 - bitsPerPixel * (static_cast<unsigned>(x % perByte) + 1);
                putIndex(to, (byte >> shift) & mask);
            }
        }
        }
    }

    const unsigned char* rowStart(std::int64_t n) const {
        const std::size_t rowBytes = static_cast<std::size_t>((width * bitsPerPixel + 31) / 32) * 4;
        return reinterpret_cast<const unsigned char*>(bytes.data()) + dataOffset + static_cast<std::size_t>(n) * rowBytes;
    }

    // The top-to-bottom place of the n-th row of the file.
    int rowIndex(std::int64_t n) const { return static_cast<int>(topDown ? n : height - 1 - n); }

    void decodeRows() const {
        for (std::int64_t n = 0; n < height; ++n) decodeRow(n, rowOfFile(n));
    }

    // Feeds the rows to a shrink as they are decoded: 24 and plain 32-bit rows go in as they are stored.
    void shrinkRows(AreaShrink& shrink) const {
        const bool plain = compression == 0 && (bitsPerPixel == 24 || bitsPerPixel == 32);
        std::vector<unsigned char> row(plain ? 0 : static_cast<std::size_t>(width) * 3);
        for (std::int64_t n = 0; n < height; ++n) {
            if (plain) {
                addRow(shrink, rowIndex(n), rowStart(n), bitsPerPixel == 24 ? PixelOrder::bgr : PixelOrder::bgrx);
            } else {
                decodeRow(n, row.data());
                addRow(shrink, rowIndex(n), row.data(), PixelOrder::rgb);
            }
        }
    }

    // Run-length data, 8 or 4 bits an index; stops at its end mark, at the end of the bytes or of the image.
    void decodeRunLength() const {
        const bool four = compression == 2;
        std::size_t at = dataOffset;
        std::int64_t x = 0, n = 0;
        auto put = [&](unsigned index) {
            if (x < width && n < height) putIndex(rowOfFile(n) + x * 3, index);
            ++x;
        };
        auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        while (at + 2 <= bytes.size() && n < height) {
            const unsigned count = byteAt(at), value = byteAt(at + 1);
            at += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count && x < width; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
                continue;
            }
            if (value == 0) {  // end of a line
                x = 0;
                ++n;
            } else if (value == 1) {  // end of the bitmap
                return;
            } else if (value == 2) {  // a move right and up
                if (at + 2 > bytes.size()) return;
                x += byteAt(at);
                n += byteAt(at + 1);
                at += 2;
            } else {  // value indexes written as they are, padded to a whole number of 16-bit words
                const std::size_t dataBytes = four ? (value + 1) / 2 : value;
                if (at + dataBytes > bytes.size()) return;
                for (unsigned i = 0; i < value; ++i) {
                    const unsigned byte = byteAt(at + (four ? i / 2 : i));
                    put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
                }
                at += (dataBytes + 1) / 2 * 2;
            }
        }
    }
};

}  // namespace

namespace {

// Reads the headers and palette or masks of a bitmap that passes the check.
bool startDecoding(std::string_view bytes, Decoding& d) {
    if (!isSoundBitmapHeader(bytes.substr(0, bitmapHeadersMax), bytes.size())) return false;
    d.bytes = bytes;
    d.dataOffset = u32(bytes, 10);
    const std::uint32_t infoSize = u32(bytes, 14);
    std::uint32_t colorsUsed = 0;
    if (infoSize == coreInfoSize) {
        d.width = u16(bytes, 18);
        d.height = u16(bytes, 20);
        d.bitsPerPixel = u16(bytes, 24);
    } else {
        d.width = i32(bytes, 18);
        d.height = i32(bytes, 22);
        d.bitsPerPixel = u16(bytes, 28);
        d.compression = u32(bytes, 30);
        colorsUsed = u32(bytes, 46);
    }
    d.topDown = d.height < 0;
    if (d.topDown) d.height = -d.height;

    if (d.bitsPerPixel <= 8) {
        const std::size_t entries = colorsUsed != 0 ? colorsUsed : std::size_t{1} << d.bitsPerPixel;
        const std::size_t entrySize = infoSize == coreInfoSize ? 3 : 4;
        const std::size_t start = fileHeaderSize + infoSize;
        for (std::size_t i = 0; i < entries && start + (i + 1) * entrySize <= d.dataOffset; ++i) {
            const std::size_t at = start + i * entrySize;  // blue, green, red
            d.palette.rgb.insert(d.palette.rgb.end(), {static_cast<unsigned char>(bytes[at + 2]),
                                                       static_cast<unsigned char>(bytes[at + 1]),
                                                       static_cast<unsigned char>(bytes[at])});
        }
    } else if (d.compression == 3) {
        // The masks follow the 40-byte header, or are its fields in the larger ones: at the same place.
        d.red = Channel(u32(bytes, 54));
        d.green = Channel(u32(bytes, 58));
        d.blue = Channel(u32(bytes, 62));
    } else if (d.bitsPerPixel == 16) {
        d.red = Channel(0x7C00);
        d.green = Channel(0x03E0);
        d.blue = Channel(0x001F);
    } else {
        d.red = Channel(0xFF0000);
        d.green = Channel(0x00FF00);
        d.blue = Channel(0x0000FF);
    }
    return true;
}

bool isRunLength(const Decoding& d) {
    return d.compression == 1 || d.compression == 2;
}

}  // namespace

bool decodeBitmap(std::string_view bytes, RgbImage& image) {
    image = RgbImage{};
    Decoding d;
    if (!startDecoding(bytes, d)) return false;
    image.width = static_cast<int>(d.width);
    image.height = static_cast<int>(d.height);
    image.pixels.assign(static_cast<std::size_t>(d.width * d.height * 3), 0);
    d.image = &image;
    if (isRunLength(d))
        d.decodeRunLength();
    else
        d.decodeRows();
    return true;
}

bool decodeBitmapToFit(std::string_view bytes, int maxWidth, int maxHeight, RgbImage& image, int* fullWidth,
                       int* fullHeight) {
    image = RgbImage{};
    Decoding d;
    if (!startDecoding(bytes, d)) return false;
    if (fullWidth != nullptr) *fullWidth = static_cast<int>(d.width);
    if (fullHeight != nullptr) *fullHeight = static_cast<int>(d.height);
    if (isRunLength(d)) {
        RgbImage whole;
        decodeBitmap(bytes, whole);
        image = shrinkToFit(whole, maxWidth, maxHeight);
        return true;
    }
    AreaShrink shrink = startShrink(static_cast<int>(d.width), static_cast<int>(d.height), maxWidth, maxHeight);
    d.shrinkRows(shrink);
    image = finishShrink(shrink);
    return true;
}

bool readPhotoToFit(const std::string& path, int maxWidth, int maxHeight, RgbImage& image) {
    image = RgbImage{};
    // The bytes of one photo after another go into the same memory: a fresh block of tens of megabytes
    // at every "Next" would cost more than the decoding.
    thread_local std::string bytes;
    if (path.empty() || !os::readWholeFile(path, photoFileBytesMax, bytes).ok()) return false;
    return decodeBitmapToFit(bytes, maxWidth, maxHeight, image);
}

PhotoOnFile photoOnFile(const std::string& folder, std::string_view id) {
    const std::string name = photoFileName(id);
    if (name.empty()) return PhotoOnFile::refusedName;
    const std::string path = pathIn(folder, name);
    Result<os::FileStatus> status = os::fileStatus(path, false);
    if (!status.ok() || status->kind == os::FileKind::missing) return PhotoOnFile::missing;
    return isSoundBitmapFile(path) ? PhotoOnFile::sound : PhotoOnFile::unusable;
}
