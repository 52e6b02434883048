// Finding a student's photo, checking it and decoding it, from bytes read once.
#pragma once

#include "rollcall/rgb_image.h"

#include <cstdint>
#include <string>
#include <string_view>

// The longest side, in pixels, of a photo the program loads; anything larger is taken for a damaged file.
constexpr std::int64_t photoSideMax = 10000;

// The most pixels decoded for one photo: 36 megapixels, above the photos of phones and of most
// cameras a lecturer would use, while its 108 MB of pixels and about a third of a second of decoding
// stay far below what would hurt the roll call. A run-length bitmap of a few bytes that claims more
// is refused before any pixel is decoded.
constexpr std::int64_t photoPixelsMax = 36'000'000;

// The largest photo file read: 32-bit pixels at the pixel bound, with headers, palette and row padding.
constexpr std::size_t photoFileBytesMax = static_cast<std::size_t>(photoPixelsMax) * 4 + (1 << 20);

// The bytes of a bitmap's headers that the checks read: the file header and the largest info header.
constexpr std::size_t bitmapHeadersMax = 14 + 124;

// Why a student's ID can name no photo file, or empty when it can: what idNameRefusal refuses (a NUL
// byte or another control character, a '/' or '\\', which would reach another folder), a ':' a drive or a hidden stream of a file on Windows, and a name Windows keeps for a device
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case, with any extension) would open the device. The
// rule is the same on every platform, so that a class folder gives the same roll call everywhere.
std::string_view photoNameRefusal(std::string_view id);

// The photo file of a student, "<ID>.bmp" in the working folder; empty when photoNameRefusal refuses the ID.
std::string photoFileName(std::string_view id);

enum class PhotoKind { none, jpeg, png, bmp };

// The kind of photo a file name promises by its extension, in any case: .jpg, .jpeg, .png, .bmp.
PhotoKind photoKindOf(std::string_view fileName);

// True when header starts a Windows bitmap of sane size (within photoSideMax and photoPixelsMax), in a
// layout the decoder reads, whose pixels fit in fileSize bytes.
bool isSoundBitmapHeader(std::string_view header, std::uint64_t fileSize);

// True when path names a regular file whose headers pass isSoundBitmapHeader.
bool isSoundBitmapFile(const std::string& path);

// What a student's photo file is like: the ID names none (photoNameRefusal), there is none, there is
// one the program cannot show, or one it shows.
enum class PhotoOnFile { refusedName, missing, unusable, sound };

// The state of the photo of the student with this ID in folder ("" for the working folder).
PhotoOnFile photoOnFile(const std::string& folder, std::string_view id);

// Decodes a whole bitmap file held in bytes: uncompressed 1, 4, 8, 16, 24 and 32 bits a pixel,
// run-length encoded 4 and 8 bits, bit fields, the old OS/2 header, rows bottom-up or top-down.
// False when the headers do not pass isSoundBitmapHeader; pixels that damaged run-length data
// leaves out are black.
bool decodeBitmap(std::string_view bytes, RgbImage& image);

// decodeBitmap followed by shrinkToFit, done row by row as the rows are decoded, without the whole
// picture in memory (run-length bitmaps excepted). fullWidth and fullHeight, when given, are set to
// the picture's own size.
bool decodeBitmapToFit(std::string_view bytes, int maxWidth, int maxHeight, RgbImage& image, int* fullWidth = nullptr,
                       int* fullHeight = nullptr);

// Reads the file at path once (a regular file of at most photoFileBytesMax bytes) and decodes it to fit
// maxWidth x maxHeight: the bytes checked are the bytes decoded.
bool readPhotoToFit(const std::string& path, int maxWidth, int maxHeight, RgbImage& image);
