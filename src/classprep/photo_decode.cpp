/*
 * Turns JPEG and PNG bytes into RGB pixels with libjpeg and libpng, and reads and applies the EXIF
 * orientation. decodeJpeg owns the error state and hands the library calls to decodeJpegInto,
 * which notes the full size and orientation from the header before it decodes. The pixels come
 * back as stored, so the caller still has to pass them to turnUpright. Both decoders test the
 * picture's size from its header before they allocate memory for pixels.
 */
#include "classprep/photo_decode.h"

#include "rollcall/photo.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <jpeglib.h>
#include <png.h>

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back here.
struct JpegErrors {
    // Must stay the first member: jpegFailed gets a pointer to the manager and casts it to the
    // whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // Lands at the setjmp in decodeJpegInto. The message is formatted before the jump, into
    // storage that decodeJpeg owns, so it outlives the decompressor.
    std::longjmp(errors->back, 1);
}

// Replaces the library's printing of warnings to stderr. Damage that libjpeg can read past is
// therefore no failure here, and the picture is kept.
void jpegWarning(j_common_ptr, int) {}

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

// The decoding proper, apart from every object with a destructor, which a jump out of libjpeg would skip.
bool decodeJpegInto(jpeg_decompress_struct& info, JpegErrors& errors, std::string_view bytes, int fitWidth,
                    int fitHeight, JpegPicture& picture) {
    // jpeg_std_error fills in the default handlers, so the two replacements must follow it, and
    // setjmp must come before the first library call that can fail.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarning;
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // Has to be asked for before jpeg_read_header, which otherwise skips the APP1 markers and
    // leaves marker_list without them.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    picture.orientation = 1;
    picture.fullWidth = static_cast<int>(info.image_width);
    picture.fullHeight = static_cast<int>(info.image_height);
    // APP1 also carries other data, such as XMP, hence the test for "Exif". The loop does not stop
    // at a match, so the last such marker decides.
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 4 && std::memcmp(marker->data, "Exif", 4) == 0)
            picture.orientation = exifOrientation(std::string_view(reinterpret_cast<const char*>(marker->data), marker->data_length));
    // Judged on the full size, not the scaled one, and multiplied as long long so that large sides
    // cannot overflow an int. 20000x10000 is exactly the limit and still passes.
    if (static_cast<long long>(info.image_width) * info.image_height > decodedPixelsMax) {
        std::snprintf(errors.message, sizeof errors.message, "%ux%u pixels is more than a photo has",
                      info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;  // grayscale and YCbCr alike; CMYK is refused by the library
    info.scale_num = 1;
    info.scale_denom = scaleDenominator(info.image_width, info.image_height, fitWidth, fitHeight);
    // The picture is averaged down further afterwards: plain chroma upsampling loses nothing visible there.
    info.do_fancy_upsampling = info.scale_denom > 1 ? FALSE : TRUE;
    // The output sizes read below are settled by this call, so the pixels cannot be sized before
    // it.
    jpeg_start_decompress(&info);
    RgbImage& image = picture.image;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    // jpeg_read_scanlines advances output_scanline, which ends the loop and also places the next
    // row.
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
    if (decodeJpegInto(info, errors, bytes, fitWidth, fitHeight, picture)) return {};
    // A jump in the middle of the rows leaves a partly filled image, which is dropped here.
    picture.image = RgbImage();
    return notDecoded(errors.message);
}

Status decodePng(std::string_view bytes, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return notDecoded(png.message);
    if (static_cast<long long>(png.width) * png.height > decodedPixelsMax) {
        png_image_free(&png);
        return Status::described(std::to_string(png.width) + "x" + std::to_string(png.height) +
                                 " pixels is more than a photo has");
    }
    // Set between the two read calls: it tells libpng to convert whatever the file holds to 8-bit
    // RGB. As that format has no alpha, the white passed below is what transparent pixels are
    // blended with.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    const png_color white = {255, 255, 255};
    if (!png_image_finish_read(&png, &white, image.pixels.data(), 0, nullptr)) {
        Status failure = notDecoded(png.message);
        image = RgbImage();
        png_image_free(&png);
        return failure;
    }
    return {};
}

