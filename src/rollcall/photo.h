// Finding a student's photo and checking it before FLTK's bitmap reader sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The longest side, in pixels, of a photo the program loads; anything larger is taken for a damaged file.
constexpr std::int64_t photoSideMax = 10000;

// The bytes of a bitmap's headers that the checks read: the file header and the largest info header.
constexpr std::size_t bitmapHeadersMax = 14 + 124;

// Why a student's ID can name no photo file, or empty when it can: a '/' or '\\' would reach another
// folder, a ':' a drive or a hidden stream of a file on Windows, and a name Windows keeps for a device
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case, with any extension) would open the device. The
// rule is the same on every platform, so that a class folder gives the same roll call everywhere.
std::string_view photoNameRefusal(std::string_view id);

// The photo file of a student, "<ID>.bmp" in the working folder; empty when photoNameRefusal refuses the ID.
std::string photoFileName(std::string_view id);

// True when header starts a Windows bitmap of sane size, in a layout FLTK reads, whose pixels fit in fileSize bytes.
bool isSoundBitmapHeader(std::string_view header, std::uint64_t fileSize);

// True when path names a regular file whose headers pass isSoundBitmapHeader.
bool isSoundBitmapFile(const std::string& path);
