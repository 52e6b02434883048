#include "rollcall/text_file.h"

#include "platform/os_files.h"
#include "rollcall/data_files.h"

namespace {

// How often an appender opens the name again after finding, once in its turn, that the name has
// been given to another file; past that it appends to the file it holds. Each reopening follows a
// whole correction of the log by attendance-cli, which may come back to back in a script: a few
// would lose the mark of an appender that lost the race for the turn that often.
constexpr int reopenAttemptsMax = 100;

// Opens path for appending and takes its appenders' turn, on the file that the name still names
// once the turn is taken. Without the turn nothing is appended: its holder may be replacing the
// file, and a line appended to the file it replaces would be lost with it. A file system without
// locks has no turns to take, and every appender goes on.
Status openInTurn(const std::string& path, os::FileHandle& file) {
    for (int attempt = 1;; ++attempt) {
        if (Status opened = os::openForAppending(path, file); !opened.ok()) return opened;
        if (Status locked = os::lockForAppending(file); locked.code() == os::lockedByAnother) {
            os::close(file).ignore();  // nothing was written: the lock is the failure to tell
            return locked;
        }
        if (attempt == reopenAttemptsMax || os::namesOpenFile(path, file)) return {};
        os::close(file).ignore();  // only read from: the name is opened again
    }
}

// Writes line to the open file in one write, on a line of its own, and syncs it.
Status appendLineTo(const os::FileHandle& file, std::string_view line) {
    char last = '\n';
    bool empty = true;
    std::string onNewLine;
    // A last byte that cannot be read (a file opened for writing alone) is taken for a line's end.
    if (os::lastByte(file, last, empty).ok() && !empty && last != '\n') {
        onNewLine.assign(lineBreak).append(line);
        line = onNewLine;
    }
    if (Status written = os::writeAll(file, line); !written.ok()) return written;
    return os::sync(file);
}

// Closes the file, keeping the first failure.
Status closeAfter(os::FileHandle& file, Status done) {
    Status closed = os::close(file);
    return done.ok() ? closed : done;
}

}  // namespace

Status replaceFileContents(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    return os::replaceFile(path, contents, permissionsOf);
}

Status appendLineDurably(const std::string& path, std::string_view line) {
    os::FileHandle file;
    if (Status opened = openInTurn(path, file); !opened.ok()) return opened;
    return closeAfter(file, appendLineTo(file, line));  // closing also ends the turn
}

AppendOutcome appendLineWithCompanion(const std::string& path, std::string_view line,
                                      const std::string& companionPath, std::string_view companionLine) {
    AppendOutcome outcome;
    os::FileHandle file;
    if (outcome.line = openInTurn(path, file); !outcome.line.ok()) return outcome;
    outcome.line = appendLineTo(file, line);
    if (outcome.line.ok()) {
        os::FileHandle companion;
        outcome.companion = os::openForAppending(companionPath, companion);
        if (outcome.companion.ok()) outcome.companion = closeAfter(companion, appendLineTo(companion, companionLine));
    }
    outcome.line = closeAfter(file, outcome.line);
    return outcome;
}

Status appendToFile(const std::string& path, std::string_view bytes) {
    os::FileHandle file;
    if (Status opened = os::openForAppending(path, file); !opened.ok()) return opened;
    return closeAfter(file, os::writeAll(file, bytes));
}
