// The files of a class folder by path: paths inside the folder, whole-file reads, and opening a file
// that must already be there.
#pragma once

#include "rollcall/record_format.h"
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

// Opens an existing regular file for reading without ever creating it, or says why not (ENOENT when
// missing, EISDIR for a folder, os::notRegularFile for a pipe or a device).
Status openExistingRecordStream(const std::string& path, RecordStream& stream);

// What the window's status line says before anything else: "Class folder: " and the working folder's path.
std::string classFolderLine();
