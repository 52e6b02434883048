/*
 * Recognises a photo by its first bytes, decodes it, fits it to the photo box and writes it out as
 * a 24-bit bitmap. convertPhoto does the first part: it refuses oversized JPEG and PNG files and
 * HEIC or AVIF pictures before any decoding, hands the bytes to the decoder of their kind, then
 * shrinks and turns the result. encodeBitmap takes the finished image and lays out the bytes of
 * the file. unsupportedPictureReason can also be asked alone, with a file name. The functions
 * share no state, and each failure is a Status whose text can be shown.
 */
#include "classprep/photo_import.h"

#include "classprep/photo_decode.h"
#include "rollcall/photo.h"

#include <cctype>

namespace {

// Lowest byte first, written over bytes that out must already have: 450 (0x1C2) in 4 bytes becomes
// C2 01 00 00.
void putLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The brands of an ISO media file's "ftyp" box (its major brand and its compatible ones), which name
// HEIF (HEIC on iPhones and many other phones) and AVIF pictures.
std::string_view isoMediaPictureKind(std::string_view bytes) {
    if (bytes.size() < 16 || bytes.substr(4, 4) != "ftyp") return {};
    // The box size is stored highest byte first; each byte goes through unsigned char so that one
    // above 0x7F does not turn negative.
    std::size_t boxSize = (std::size_t{static_cast<unsigned char>(bytes[0])} << 24) |
                          (std::size_t{static_cast<unsigned char>(bytes[1])} << 16) |
                          (std::size_t{static_cast<unsigned char>(bytes[2])} << 8) |
                          static_cast<unsigned char>(bytes[3]);
    // The box may claim more than the bytes at hand; without the bound the loop would take brands
    // from past their end. Brands beyond the first bytes given are not seen.
    boxSize = std::min(boxSize, bytes.size());
    bool heif = false;
    for (std::size_t at = 8; at + 4 <= boxSize; at += at == 8 ? 8 : 4) {  // the minor version follows the major brand
        std::string_view brand = bytes.substr(at, 4);
        // AVIF is answered at once, while a HEIF brand is only remembered: an AVIF file may list
        // "mif1" as well, in front of its own brand.
        if (brand == "avif" || brand == "avis") return "AVIF";
        for (std::string_view heifBrand :
             {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"})
            heif = heif || brand == heifBrand;
    }
    return heif ? "HEIC/HEIF" : std::string_view();
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

// The bytes decide first and the name only when they tell nothing, so a HEIC picture named .jpg is
// still recognised.
std::string unsupportedPictureReason(std::string_view fileName, std::string_view firstBytes) {
    std::string_view kind = isoMediaPictureKind(firstBytes);
    if (kind.empty()) {
        const std::size_t dot = fileName.rfind('.');
        const std::string extension = dot == std::string_view::npos ? std::string() : lowered(fileName.substr(dot + 1));
        if (extension == "heic" || extension == "heif" || extension == "hif")
            kind = "HEIC/HEIF";
        else if (extension == "avif")
            kind = "AVIF";
        else
            return {};
    }
    return (kind == "AVIF" ? "an " : "a ") + std::string(kind) +
           " picture, which is not converted: save it as JPEG (on an iPhone, " +
           "Settings > Camera > Formats > Most Compatible, or export it) and run photos again";
}

Status convertPhoto(std::string_view bytes, ConvertedPhoto& photo) {
    RgbImage decoded;
    const bool jpeg = bytes.substr(0, 3) == "\xFF\xD8\xFF";
    const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8);
    if ((jpeg || png) && bytes.size() > compressedPhotoBytesMax)
        return Status::described("a " + std::string(jpeg ? "JPEG" : "PNG") + " file of more than " +
                                 std::to_string(compressedPhotoBytesMax >> 20) + " MB, more than a photo takes");
    // The name is left empty, so that only the bytes count here: a JPEG whose name ends in .heic
    // is not refused.
    if (std::string why = unsupportedPictureReason({}, bytes.substr(0, 64)); !why.empty())
        return Status::described(why);
    if (jpeg) {
        JpegPicture picture;
        if (Status decodedJpeg = decodeJpeg(bytes, photoBoxSide, photoBoxSide, picture); !decodedJpeg.ok())
            return decodedJpeg;
        decoded = std::move(picture.image);
        photo.sourceWidth = picture.fullWidth;
        photo.sourceHeight = picture.fullHeight;
        photo.orientation = picture.orientation;
    } else if (png) {
        // Neither this branch nor the bitmap's sets the orientation. It stays at the 1 of a fresh
        // ConvertedPhoto, so a photo object used before would bring its old turn along.
        if (Status decodedPng =
                decodePng(bytes, photoBoxSide, photoBoxSide, decoded, photo.sourceWidth, photo.sourceHeight);
            !decodedPng.ok())
            return decodedPng;
    } else if (bytes.substr(0, 2) == "BM") {
        if (!decodeBitmapToFit(bytes, photoBoxSide, photoBoxSide, decoded, &photo.sourceWidth, &photo.sourceHeight))
            return Status::described("not a Windows bitmap that the window can show");
    } else {
        return Status::described("not a JPEG, PNG or BMP file");
    }
    // Shrinking first is cheaper, and the box is square: turning does not change what fits.
    photo.image = turnUpright(shrinkToFit(decoded, photoBoxSide, photoBoxSide), photo.orientation);
    return {};
}

std::string encodeBitmap(const RgbImage& image) {
    constexpr std::size_t headersSize = 14 + 40;
    // Rounds the row up to a multiple of four: 3 pixels take 9 bytes and are stored in 12, 4
    // pixels take 12 and stay at 12. An image of 300x450 has rows of 900 bytes and a file of
    // 405054.
    const std::size_t rowSize = (static_cast<std::size_t>(image.width) * 3 + 3) / 4 * 4;
    const std::size_t pixelsSize = rowSize * static_cast<std::size_t>(image.height);
    // Filled with zeros, so the row padding and the header fields not written below, such as the
    // compression (0 is none), are already right.
    std::string bitmap(headersSize + pixelsSize, '\0');
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    putLittleEndian(bitmap, 2, static_cast<std::uint32_t>(bitmap.size()), 4);
    putLittleEndian(bitmap, 10, headersSize, 4);
    putLittleEndian(bitmap, 14, 40, 4);
    putLittleEndian(bitmap, 18, static_cast<std::uint32_t>(image.width), 4);
    putLittleEndian(bitmap, 22, static_cast<std::uint32_t>(image.height), 4);  // positive: rows bottom to top
    putLittleEndian(bitmap, 26, 1, 2);   // planes
    putLittleEndian(bitmap, 28, 24, 2);  // bits per pixel
    putLittleEndian(bitmap, 34, static_cast<std::uint32_t>(pixelsSize), 4);
    putLittleEndian(bitmap, 38, 2835, 4);  // 72 dots per inch, across and down
    putLittleEndian(bitmap, 42, 2835, 4);
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* in = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3;
        // The top row goes last in the file: y = 0 lands at row height - 1.
        char* out = bitmap.data() + headersSize + rowSize * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {  // stored blue, green, red
            out[3 * x] = static_cast<char>(in[3 * x + 2]);
            out[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
            out[3 * x + 2] = static_cast<char>(in[3 * x]);
        }
    }
    return bitmap;
}
