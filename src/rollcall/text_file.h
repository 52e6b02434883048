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
// mistakes a line that another is writing for one without its line break, and so that a correction
// that replaces the file does so between appends. A turn that another keeps past the wait (about two
// seconds, longer than a correction keeps it) does not stop the line: it is appended without. After
// appending, the name must still lead to the file written; if a replacement was renamed over it
// meanwhile, the line is appended again, to the new file.
Status appendLineDurably(const std::string& path, std::string_view line);

struct [[nodiscard]] AppendOutcome {
    Status line;
    Status companion;
    // lockedByAnother (its text names the holder where the system tells) when the line went without
    // its turn, which another kept past the wait; success otherwise.
    Status turn;
};

// Appends line to path as appendLineDurably does and, only when the line was written, companionLine
// to companionPath the same way (one write, synced, again to the new file when the name was given to
// another meanwhile), in path's turn when it was had.
AppendOutcome appendLineWithCompanion(const std::string& path, std::string_view line,
                                      const std::string& companionPath, std::string_view companionLine);

// Appends bytes to the file, creating it when missing; nothing is synced.
Status appendToFile(const std::string& path, std::string_view bytes);
