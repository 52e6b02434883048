// Finding a student's photo and checking it before FLTK's bitmap reader sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The longest side, in pixels, of a photo the program loads; anything larger is taken for a damaged file.
constexpr std::int64_t photoSideMax = 10000;

// The bytes of a bitmap's headers that the checks read: the file header and the largest info header.
constexpr std::size_t bitmapHeadersMax = 14 + 124;

// The photo file of a student, "<ID>.bmp" in the working folder; empty when the ID holds '/' or '\'.
std::string photoFileName(std::string_view id);

// True when header starts a Windows bitmap of sane size, in a layout FLTK reads, whose pixels fit in fileSize bytes.
bool isSoundBitmapHeader(std::string_view header, std::uint64_t fileSize);

// True when path names a regular file whose headers pass isSoundBitmapHeader.
bool isSoundBitmapFile(const std::string& path);
