// Writing the program's text files, with every failure reported to the caller.
#pragma once

#include <string>
#include <string_view>

// The errno that stopped a write, or 0 when every byte reached the file and it was closed cleanly.
using WriteError = int;

// Truncates the file in place (creating it when missing) and writes contents to it.
WriteError replaceFileContents(const std::string& path, std::string_view contents);

// Appends a line (its line break included) to the file with one write on a descriptor opened for
// appending, then syncs it to disk. The line starts a line of its own: when the file's last byte is
// not an LF (a hand-edited file saved without its last line break, say), a line break goes first, in
// the same write. Appenders that come through here take turns on the file, so that none of them
// mistakes a line that another is writing for one without its line break.
WriteError appendLineDurably(const std::string& path, std::string_view line);

// Appends bytes to the file, creating it when missing; nothing is synced.
WriteError appendToFile(const std::string& path, std::string_view bytes);

// A short text for a write error, for the messages shown to the lecturer.
std::string describeWriteError(WriteError error);
