/*
 * Converts the bytes of a photo into an upright image that fits the photo box, and encodes such an
 * image as a 24-bit bitmap. convertPhoto picks the decoder by the first bytes, notes the stored
 * size, then shrinks and turns the pixels. Only a JPEG sets the orientation; for the other kinds
 * the value already in photo is used, so pass a fresh ConvertedPhoto for each file.
 */
#include "classprep/photo_import.h"

#include "classprep/photo_decode.h"
#include "rollcall/photo.h"


namespace {

// Lowest byte first: 2835 (0x0B13) in four bytes becomes 13 0B 00 00.
void putLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

Status convertPhoto(std::string_view bytes, ConvertedPhoto& photo) {
    RgbImage decoded;
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
        JpegPicture picture;
        if (Status decodedJpeg = decodeJpeg(bytes, photoBoxSide, photoBoxSide, picture); !decodedJpeg.ok())
            return decodedJpeg;
        decoded = std::move(picture.image);
        // Taken from the header's size, because decodeJpeg may have decoded the pixels at a
        // fraction of it.
        photo.sourceWidth = picture.fullWidth;
        photo.sourceHeight = picture.fullHeight;
        photo.orientation = picture.orientation;
    } else if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        if (Status decodedPng = decodePng(bytes, decoded); !decodedPng.ok()) return decodedPng;
        photo.sourceWidth = decoded.width;
        photo.sourceHeight = decoded.height;
    } else if (bytes.substr(0, 2) == "BM") {
        if (!decodeBitmap(bytes, decoded)) return Status::described("not a Windows bitmap that the window can show");
        photo.sourceWidth = decoded.width;
        photo.sourceHeight = decoded.height;
    } else {
        return Status::described("not a JPEG, PNG or BMP file");
    }
    // Shrinking first is cheaper, and the box is square: turning does not change what fits.
    photo.image = turnUpright(shrinkToFit(decoded, photoBoxSide, photoBoxSide), photo.orientation);
    return {};
}

std::string encodeBitmap(const RgbImage& image) {
    constexpr std::size_t headersSize = 14 + 40;
    // Rounds a row up to a multiple of four bytes: 5 pixels take 15 bytes and get 16, 4 pixels
    // take 12 and stay at 12. The padding keeps the zeros the string was filled with.
    const std::size_t rowSize = (static_cast<std::size_t>(image.width) * 3 + 3) / 4 * 4;
    const std::size_t pixelsSize = rowSize * static_cast<std::size_t>(image.height);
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
        // The first image row goes to the last place in the file: with height 3, y 0 is written to
        // stored row 2.
        char* out = bitmap.data() + headersSize + rowSize * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {  // stored blue, green, red
            out[3 * x] = static_cast<char>(in[3 * x + 2]);
            out[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
            out[3 * x + 2] = static_cast<char>(in[3 * x]);
        }
    }
    return bitmap;
}
