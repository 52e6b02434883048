// Writing the program's text files, with every failure reported to the caller.
#pragma once

#include <string>
#include <string_view>

// The errno that stopped a write, or 0 when every byte reached the file and it was closed cleanly.
using WriteError = int;

// Truncates the file in place (creating it when missing) and writes contents to it.
WriteError replaceFileContents(const std::string& path, std::string_view contents);

// Appends bytes to the file with one write on a descriptor opened for appending, then syncs it to disk.
WriteError appendDurably(const std::string& path, std::string_view bytes);

// Appends bytes to the file, creating it when missing; nothing is synced.
WriteError appendToFile(const std::string& path, std::string_view bytes);

// A short text for a write error, for the messages shown to the lecturer.
std::string describeWriteError(WriteError error);
