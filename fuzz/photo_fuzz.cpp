// Feeds any bytes as a student's photo file to the bitmap check and the decoder, as the roll call
// reads it: the decoder must neither crash nor hang, must decode exactly what the check lets through,
// at the size the header states and within the pixel bound, and the shrink to the photo box must
// keep within the box.
#include "fuzz_support.h"
#include "rollcall/photo.h"
#include "rollcall/rgb_image.h"

#include <cstdint>
#include <string_view>

using fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool sound = isSoundBitmapHeader(bytes.substr(0, bitmapHeadersMax), size);
    RgbImage image;
    const bool decoded = decodeBitmap(bytes, image);
    expect(decoded == sound, "the decoder and the header check disagree");
    if (!decoded) return 0;
    expect(image.width > 0 && image.height > 0 && image.width <= photoSideMax && image.height <= photoSideMax &&
               static_cast<std::int64_t>(image.width) * image.height <= photoPixelsMax,
           "a photo of no sane size was decoded");
    expect(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3,
           "the pixels do not match the size");
    RgbImage fitted = shrinkToFit(image, 450, 450);
    expect(fitted.width >= 1 && fitted.width <= 450 && fitted.height >= 1 && fitted.height <= 450,
           "the shrunk photo does not fit the box");
    return 0;
}
