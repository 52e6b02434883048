#include "classprep/photo_decode.h"

#include "rollcall/photo.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

#include <jerror.h>  // the names of libjpeg's warnings, after jpeglib.h

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back here. Its
// warnings jump back too, for they tell of data cut short or corrupt, which it would fill in grey.
struct JpegErrors {
    // Must stay the first member: jpegFailed gets a pointer to the manager and casts it to the
    // whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

// A negative level is a warning; the others are traces, kept quiet. The two warnings about the header's
// version and colour transform leave the pixels whole.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
    jpegFailed(info);
}

// Watches the reading of a multi-scan JPEG's scans, which happens before any row comes out, and stops
// it past jpegScansMax scans or jpegScanBlocksMax blocks.
struct ScanWatch {
    jpeg_progress_mgr manager;
    JpegErrors* errors;
    bool readingScans = false;
    long long blocksRead = 0;
};

void watchScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* watch = reinterpret_cast<ScanWatch*>(info->progress);
    if (!watch->readingScans) return;
    if (info->input_scan_number > jpegScansMax) {
        std::snprintf(watch->errors->message, sizeof watch->errors->message,
                      "more than %d scans, where a photo has about 10", jpegScansMax);
        std::longjmp(watch->errors->back, 1);
    }
    // Each call reads at most one row of blocks of the components of the scan.
    for (int i = 0; i < info->comps_in_scan; ++i)
        watch->blocksRead +=
            static_cast<long long>(info->cur_comp_info[i]->width_in_blocks) * info->cur_comp_info[i]->v_samp_factor;
    if (watch->blocksRead > jpegScanBlocksMax) {
        std::snprintf(watch->errors->message, sizeof watch->errors->message,
                      "its scans read more than %lld million blocks of 8x8 pixels, where a photo's read a few million",
                      jpegScanBlocksMax / 1'000'000);
        std::longjmp(watch->errors->back, 1);
    }
}

// The contents of a JPEG's first APP1 segment that holds EXIF, found among the segments before the
// picture's data; empty when there is none. Read here rather than kept by the library, which would keep
// every APP1 segment of the file.
std::string_view exifSegment(std::string_view jpeg) {
    std::size_t at = 2;  // after the start of image
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xFF) {  // a fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // the picture's data, or its end
        const std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at + 2])) << 8) |
                                   static_cast<unsigned char>(jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        std::string_view contents = jpeg.substr(at + 4, length - 2);
        if (marker == 0xE1 && contents.substr(0, 6) == std::string_view("Exif\0\0", 6)) return contents;
        at += 2 + length;
    }
    return {};
}

// The factor (1, 2, 4 or 8) by which a picture may be decoded smaller and still cover the box once it is
// shrunk to fit it.
unsigned scaleDenominator(unsigned width, unsigned height, int fitWidth, int fitHeight) {
    // The 1.0 keeps a small picture at its own size. For 4000x3000 and a 450x450 box, fit is
    // 0.1125 and 450x337.5 is needed; an eighth gives 500x375, so 8 is chosen. For 2000x1500 an
    // eighth is only 250 wide, so the loop goes on to 4.
    double fit = std::min({1.0, double(fitWidth) / width, double(fitHeight) / height});
    double needWidth = width * fit, needHeight = height * fit;
    for (unsigned denominator = 8; denominator > 1; denominator /= 2)
        if ((width + denominator - 1) / denominator >= needWidth && (height + denominator - 1) / denominator >= needHeight)
            return denominator;
    return 1;
}

// True, with the reason in message, when a picture of that size is not decoded.
bool sizeRefused(long long width, long long height, char* message, std::size_t size) {
    if (width < 1 || height < 1) {
        std::snprintf(message, size, "a picture of no pixels");
        return true;
    }
    if (width <= decodedSideMax && height <= decodedSideMax && width * height <= decodedPixelsMax) return false;
    std::snprintf(message, size,
                  "%lldx%lld pixels is more than the largest photo decoded (%lld megapixels, %lld a side)", width,
                  height, decodedPixelsMax / 1'000'000, decodedSideMax);
    return true;
}

// The blocks of coefficients a multi-scan JPEG keeps for the whole picture, each component's rounded
// up to its sampling factors as the library stores them.
long long jpegBlocks(const jpeg_decompress_struct& info) {
    long long blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += (static_cast<long long>(component.width_in_blocks) + component.h_samp_factor) *
                  (static_cast<long long>(component.height_in_blocks) + component.v_samp_factor);
    }
    return blocks;
}

// The decoding proper, apart from every object with a destructor, which a jump out of libjpeg would skip.
bool decodeJpegInto(jpeg_decompress_struct& info, JpegErrors& errors, ScanWatch& watch, std::string_view bytes,
                    int fitWidth, int fitHeight, JpegPicture& picture) {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = decoderBytesMax;  // heeded where the library's memory manager can
    watch.manager.progress_monitor = watchScans;
    watch.errors = &errors;
    info.progress = &watch.manager;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    picture.orientation = exifOrientation(exifSegment(bytes));
    picture.fullWidth = static_cast<int>(info.image_width);
    picture.fullHeight = static_cast<int>(info.image_height);
    if (sizeRefused(info.image_width, info.image_height, errors.message, sizeof errors.message)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool multiScan = jpeg_has_multiple_scans(&info);
    if (multiScan && jpegBlocks(info) * static_cast<long long>(sizeof(JBLOCK)) > decoderBytesMax) {
        std::snprintf(errors.message, sizeof errors.message,
                      "a %s JPEG of %ux%u pixels, which would take more than %lld MB to decode",
                      info.progressive_mode ? "progressive" : "multi-scan", static_cast<unsigned>(info.image_width),
                      static_cast<unsigned>(info.image_height), decoderBytesMax / 1'000'000);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;  // grayscale and YCbCr alike; CMYK is refused by the library
    info.scale_num = 1;
    info.scale_denom = scaleDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
    // The picture is averaged down further afterwards: plain chroma upsampling loses nothing visible there.
    info.do_fancy_upsampling = info.scale_denom > 1 ? FALSE : TRUE;
    watch.readingScans = multiScan;  // a multi-scan file's scans are all read here, before any row
    jpeg_start_decompress(&info);
    watch.readingScans = false;
    RgbImage& image = picture.image;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(info.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Builds the number from its most significant byte down: the little-endian bytes 12 01 are read
// from the back and give 0x0112. The caller must have checked that all size bytes lie inside the
// view.
std::uint32_t readNumber(std::string_view bytes, std::size_t at, std::size_t size, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t index = bigEndian ? at + i : at + size - 1 - i;
        value = (value << 8) | static_cast<unsigned char>(bytes[index]);
    }
    return value;
}

// A PNG read from memory; the error handler keeps libpng's reason and jumps back.
struct PngReading {
    std::string_view bytes;
    std::size_t at = 0;
    char message[200] = "";
    int width = 0, height = 0;
    AreaShrink shrink;
    std::vector<unsigned char> rows;  // the whole picture of an interlaced PNG, else one row
    std::vector<unsigned char> rgb;   // one row laid on white
};

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    std::snprintf(reading->message, sizeof reading->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng's warnings are about ancillary chunks (a colour profile, a text), which leave the pixels whole.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
    if (length > reading->bytes.size() - reading->at) png_error(png, "the file ends before the picture does");
    std::memcpy(out, reading->bytes.data() + reading->at, length);
    reading->at += length;
}

// One row of pixels added to the shrink: RGB, or RGBA laid on white.
void addPngRow(PngReading& reading, int y, const unsigned char* pixels, bool alpha) {
    if (!alpha) {
        addRow(reading.shrink, y, pixels, PixelOrder::rgb);
        return;
    }
    for (int x = 0; x < reading.width; ++x) {
        const unsigned opacity = pixels[4 * x + 3];
        for (int c = 0; c < 3; ++c)
            reading.rgb[3 * static_cast<std::size_t>(x) + c] =
                static_cast<unsigned char>((pixels[4 * x + c] * opacity + 255 * (255 - opacity) + 127) / 255);
    }
    addRow(reading.shrink, y, reading.rgb.data(), PixelOrder::rgb);
}

// The decoding proper, apart from every object with a destructor, which a jump out of libpng would skip.
bool decodePngInto(png_structp png, png_infop info, PngReading& reading, int fitWidth, int fitHeight) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(decodedSideMax), static_cast<png_uint_32>(decodedSideMax));
    // Only the chunks that make the pixels are read (IHDR, PLTE, tRNS, IDAT, IEND): every other one, a
    // text or a colour profile, is passed over unread, so no length it claims is ever allocated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_read_fn(png, &reading, pngRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (sizeRefused(width, height, reading.message, sizeof reading.message)) return false;
    reading.width = static_cast<int>(width);
    reading.height = static_cast<int>(height);
    if (static_cast<long long>(png_get_rowbytes(png, info)) * height > pngDataBytesMax) {
        std::snprintf(reading.message, sizeof reading.message,
                      "a PNG of %ux%u pixels of %d bits, which unpack to more than %lld MB",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      png_get_bit_depth(png, info) * png_get_channels(png, info), pngDataBytesMax / 1'000'000);
        return false;
    }
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const bool alpha =
        (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    const std::size_t rowBytes = std::size_t{alpha ? 4u : 3u} * width;
    if (interlaced && static_cast<long long>(rowBytes) * height > decoderBytesMax) {
        std::snprintf(reading.message, sizeof reading.message,
                      "an interlaced PNG of %ux%u pixels, which would take more than %lld MB to decode",
                      static_cast<unsigned>(width), static_cast<unsigned>(height), decoderBytesMax / 1'000'000);
        return false;
    }
    png_set_expand(png);  // a palette, fewer than 8 bits and a transparent colour, to 8-bit RGB(A)
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "an unexpected pixel layout");
    reading.shrink = startShrink(reading.width, reading.height, fitWidth, fitHeight);
    if (alpha) reading.rgb.resize(std::size_t{3} * width);
    if (interlaced) {
        reading.rows.resize(rowBytes * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, reading.rows.data() + rowBytes * y, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            addPngRow(reading, static_cast<int>(y), reading.rows.data() + rowBytes * y, alpha);
    } else {
        std::vector<unsigned char>& row = reading.rows;
        row.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            addPngRow(reading, static_cast<int>(y), row.data(), alpha);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

int exifOrientation(std::string_view exif) {
    constexpr std::string_view header("Exif\0\0", 6);
    if (exif.substr(0, header.size()) != header) return 1;
    std::string_view tiff = exif.substr(header.size());
    if (tiff.size() < 8 || !(tiff.substr(0, 2) == "II" || tiff.substr(0, 2) == "MM")) return 1;
    bool bigEndian = tiff[0] == 'M';
    std::uint32_t ifd = readNumber(tiff, 4, 4, bigEndian);
    // The size is at least 8 here, so the subtraction cannot wrap, and the two bytes of the entry
    // count are sure to be inside the block.
    if (ifd > tiff.size() - 2) return 1;
    std::uint32_t entries = readNumber(tiff, ifd, 2, bigEndian);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with ifd 8 they start at 10, 22, 34 and
        // so on. The bound is tested for each entry, because the count comes from the file and may
        // promise more than there is.
        std::size_t entry = ifd + 2 + std::size_t{i} * 12;
        if (entry + 12 > tiff.size()) return 1;
        if (readNumber(tiff, entry, 2, bigEndian) != 0x0112) continue;
        std::uint32_t value = readNumber(tiff, entry + 8, 2, bigEndian);  // a SHORT, at the start of the value field
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// Walks the pixels of the result and fetches each from its place in the source. Orientations 5 to
// 8 swap the sides: for 6, a 4x3 source becomes 3x4, and the result's top left pixel comes from x
// 0, y 2, the source's bottom left.
RgbImage turnUpright(const RgbImage& image, int orientation) {
    if (orientation < 2 || orientation > 8) return image;
    const int w = image.width, h = image.height;
    const bool quarterTurn = orientation >= 5;
    RgbImage turned;
    turned.width = quarterTurn ? h : w;
    turned.height = quarterTurn ? w : h;
    turned.pixels.resize(image.pixels.size());
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            int fromX = x, fromY = y;
            switch (orientation) {
            case 2: fromX = w - 1 - x; break;
            case 3: fromX = w - 1 - x; fromY = h - 1 - y; break;
            case 4: fromY = h - 1 - y; break;
            case 5: fromX = y; fromY = x; break;
            case 6: fromX = y; fromY = h - 1 - x; break;
            case 7: fromX = w - 1 - y; fromY = h - 1 - x; break;
            case 8: fromX = w - 1 - y; fromY = x; break;
            }
            const unsigned char* from = image.pixels.data() + (static_cast<std::size_t>(fromY) * w + fromX) * 3;
            unsigned char* to = turned.pixels.data() + (static_cast<std::size_t>(y) * turned.width + x) * 3;
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return turned;
}

namespace {

// A decoder's refusal in its own words, or in general ones when it gave none.
Status notDecoded(const char* message) {
    return Status::described(message[0] != '\0' ? message : "cannot be decoded");
}

}  // namespace

Status decodeJpeg(std::string_view bytes, int fitWidth, int fitHeight, JpegPicture& picture) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    errors.message[0] = '\0';
    ScanWatch watch{};
    if (decodeJpegInto(info, errors, watch, bytes, fitWidth, fitHeight, picture)) return {};
    picture.image = RgbImage();
    return notDecoded(errors.message);
}

Status decodePng(std::string_view bytes, int fitWidth, int fitHeight, RgbImage& image, int& fullWidth,
                 int& fullHeight) {
    PngReading reading;
    reading.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, pngFailed, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Status::described("no memory to decode a PNG");
    }
    const bool decoded = decodePngInto(png, info, reading, fitWidth, fitHeight);
    png_destroy_read_struct(&png, &info, nullptr);
    fullWidth = reading.width;
    fullHeight = reading.height;
    if (!decoded) {
        image = RgbImage();
        return notDecoded(reading.message);
    }
    image = finishShrink(reading.shrink);
    return {};
}
