// Whole-file reads and paths for the commands that prepare and correct a class folder.
#pragma once

#include "rollcall/text_file.h"

#include <cstddef>
#include <string>
#include <string_view>

// The largest file read whole: a CSV export or a photo.
constexpr std::size_t wholeFileMax = std::size_t{256} << 20;

// Reads a regular file whole into bytes, or says why not.
Status readWholeFile(const std::string& path, std::string& bytes);

// The path of name inside folder ("" for the working folder).
std::string pathIn(const std::string& folder, const std::string& name);

// True when path names something (a file, a link, a folder).
bool pathExists(const std::string& path);
