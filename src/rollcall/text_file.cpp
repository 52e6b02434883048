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
WriteError openInTurn(const std::string& path, os::FileHandle& file) {
    for (int attempt = 1;; ++attempt) {
        if (WriteError error = os::openForAppending(path, file)) return error;
        if (os::lockForAppending(file) == os::lockedByAnother) {
            os::close(file);
            return os::lockedByAnother;
        }
        if (attempt == reopenAttemptsMax || os::namesOpenFile(path, file)) return 0;
        os::close(file);
    }
}

// Writes line to the open file in one write, on a line of its own, and syncs it.
WriteError appendLineTo(const os::FileHandle& file, std::string_view line) {
    char last = '\n';
    bool empty = true;
    std::string onNewLine;
    if (os::lastByte(file, last, empty) == 0 && !empty && last != '\n') {
        onNewLine.assign(lineBreak).append(line);
        line = onNewLine;
    }
    if (WriteError error = os::writeAll(file, line)) return error;
    return os::sync(file);
}

// Closes the file, keeping the first error.
WriteError closeAfter(os::FileHandle& file, WriteError error) {
    WriteError closed = os::close(file);
    return error != 0 ? error : closed;
}

}  // namespace

WriteError replaceFileContents(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    return os::replaceFile(path, contents, permissionsOf);
}

WriteError appendLineDurably(const std::string& path, std::string_view line) {
    os::FileHandle file;
    if (WriteError error = openInTurn(path, file)) return error;
    return closeAfter(file, appendLineTo(file, line));  // closing also ends the turn
}

AppendOutcome appendLineWithCompanion(const std::string& path, std::string_view line,
                                      const std::string& companionPath, std::string_view companionLine) {
    AppendOutcome outcome;
    os::FileHandle file;
    if ((outcome.line = openInTurn(path, file)) != 0) return outcome;
    outcome.line = appendLineTo(file, line);
    if (outcome.line == 0) {
        os::FileHandle companion;
        outcome.companion = os::openForAppending(companionPath, companion);
        if (outcome.companion == 0) outcome.companion = closeAfter(companion, appendLineTo(companion, companionLine));
    }
    outcome.line = closeAfter(file, outcome.line);
    return outcome;
}

WriteError appendToFile(const std::string& path, std::string_view bytes) {
    os::FileHandle file;
    if (WriteError error = os::openForAppending(path, file)) return error;
    return closeAfter(file, os::writeAll(file, bytes));
}

std::string describeWriteError(WriteError error) {
    return os::errorText(error);
}
