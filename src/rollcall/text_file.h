// Writing the program's text files, with every failure reported to the caller.
#pragma once

#include "platform/status.h"

#include <string>
#include <string_view>

// Each write gives success when every byte reached the file and it was closed cleanly, or the failure
// that stopped it. No write goes through a symbolic link, and only regular files are written.

// Replaces the file whole with contents: a new file in the same folder, synced, renamed over the name,
// with the permissions of the file it replaces (or of permissionsOf, for a new copy of that file).
Status replaceFileContents(const std::string& path, std::string_view contents, const std::string& permissionsOf = {});

// Appends a line (its line break included) to the file with one write on a descriptor opened for
// appending, then syncs it to disk. The line starts a line of its own: when the file's last byte is
// not an LF (a hand-edited file saved without its last line break, say), a line break goes first, in
// the same write. Appenders that come through here take turns on the file, so that none of them
// mistakes a line that another is writing for one without its line break. An appender that waited
// for its turn while the file was replaced by rename appends to the new file.
Status appendLineDurably(const std::string& path, std::string_view line);

struct [[nodiscard]] AppendOutcome {
    Status line;
    Status companion;
};

// Appends line to path as appendLineDurably does and, still in path's turn and only when the line was
// written, appends companionLine to companionPath the same way (one write, synced).
AppendOutcome appendLineWithCompanion(const std::string& path, std::string_view line,
                                      const std::string& companionPath, std::string_view companionLine);

// Appends bytes to the file, creating it when missing; nothing is synced.
Status appendToFile(const std::string& path, std::string_view bytes);
