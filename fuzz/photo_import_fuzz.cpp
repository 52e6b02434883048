// Feeds any bytes as a department's photo to the photo import: decoding must neither crash nor hang,
// and a photo it accepts must come out whole and inside the photo box, from a picture within the
// decoders' bounds. scripts/fuzz runs it with a time and a memory limit for each input.
#include "classprep/photo_decode.h"
#include "classprep/photo_import.h"
#include "fuzz_support.h"

#include <cstdint>

using fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int orientation = exifOrientation(bytes);
    expect(orientation >= 1 && orientation <= 8, "an orientation outside 1 to 8");
    ConvertedPhoto photo;
    const Status converted = convertPhoto(bytes, photo);
    if (converted.ok()) {
        expect(photo.sourceWidth >= 1 && photo.sourceHeight >= 1 && photo.sourceWidth <= decodedSideMax &&
                   photo.sourceHeight <= decodedSideMax &&
                   static_cast<long long>(photo.sourceWidth) * photo.sourceHeight <= decodedPixelsMax,
               "a photo past the pixel bound converted");
        expect(unsupportedPictureReason({}, bytes.substr(0, 64)).empty(), "a HEIC or AVIF picture converted");
        const RgbImage& image = photo.image;
        expect(image.width >= 1 && image.height >= 1 && image.width <= photoBoxSide && image.height <= photoBoxSide,
               "a converted photo outside the photo box");
        expect(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3,
               "a converted photo without all its pixels");
        expect(encodeBitmap(image).size() == 54 + static_cast<std::size_t>((image.width * 3 + 3) / 4 * 4) * image.height,
               "a bitmap of the wrong size");
    } else {
        expect(!converted.text().empty(), "a photo refused without a reason");
    }
    return 0;
}
