// Feeds any bytes as a student's photo file to the bitmap check, and every file that passes it to
// FLTK's BMP reader, as the roll call does: the reader must neither crash nor abort nor hang on it,
// and must give an image no larger than the header states.
#include "fuzz_support.h"
#include "rollcall/photo.h"

#include <FL/Fl_BMP_Image.H>

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using fuzz::expect;

std::int64_t headerValue(const std::uint8_t* data, std::size_t at, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | data[at + i];
    if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = ::memfd_create("photo_fuzz", 0);
    if (fd < 0) return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::string_view header(reinterpret_cast<const char*>(data), size < bitmapHeadersMax ? size : bitmapHeadersMax);
    const bool sound = isSoundBitmapFile(path);
    expect(sound == isSoundBitmapHeader(header, size), "the file check and the header check disagree");
    if (sound) {
        // The size fields: 16-bit in the old 12-byte header, 32-bit (height signed) in the others.
        const bool core = headerValue(data, 14, 4) == 12;
        const std::int64_t width = core ? headerValue(data, 18, 2) : headerValue(data, 18, 4);
        const std::int64_t height = core ? headerValue(data, 20, 2) : headerValue(data, 22, 4);
        expect(width > 0 && width <= photoSideMax && height != 0 && height <= photoSideMax && height >= -photoSideMax,
               "a header of no sane size passed the check");
        // FLTK takes a bitmap whose image size field is short of its pixels for one that carries a mask
        // in its lower half, and gives the upper half: never more rows than the header states.
        Fl_BMP_Image photo(path.c_str());
        if (photo.fail() == 0)
            expect(photo.w() == width && photo.h() > 0 && photo.h() <= (height < 0 ? -height : height),
                   "FLTK read an image of another size than the header states");
    }
    ::close(fd);
    return 0;
}
