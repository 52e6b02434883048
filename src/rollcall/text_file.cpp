#include "rollcall/text_file.h"

#include "platform/os_files.h"
#include "rollcall/data_files.h"

#include <cerrno>

namespace {

// How often an appender opens the name again after finding that the name has been given to another
// file, once it waited for its turn or once it appended; past that it keeps what it has. Each
// reopening follows a whole correction of the log by attendance-cli, which may come back to back in
// a script: a few would lose the mark of an appender that lost the race for the turn that often.
constexpr int reopenAttemptsMax = 100;

// Opens path for appending; a file that is not there is made only in its folder's correction turn. A
// correction on Windows may leave the name empty for an instant as it puts its new file in place, and
// a file made in that instant would be replaced as the correction ends, with every line appended to it.
Status openOrMakeForAppending(const std::string& path, os::FileHandle& file) {
    Status opened = os::openExistingForAppending(path, file);
    if (opened.code() != ENOENT) return opened;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    os::FileHandle corrections;
    // No audit file, no correction: one makes the file before it changes anything.
    if (os::openExistingForAppending(folder + correctionAuditFile, corrections).ok())
        os::lockForAppending(corrections).ignore();  // kept past the wait by no correction: made without it
    opened = os::openForAppending(path, file);
    os::close(corrections).ignore();  // only locked, never written through
    return opened;
}

// Opens path for appending and takes its appenders' turn, on the file that the name still names once
// the turn is taken. A turn that another keeps past the wait (lockedByAnother, in turn) is gone
// without: a correction holds it for less than the wait, so its holder is something else, which must
// not stop the roll call. A file system without locks has no turns to take, and every appender goes on.
Status openInTurn(const std::string& path, os::FileHandle& file, Status& turn) {
    for (int attempt = 1;; ++attempt) {
        if (Status opened = openOrMakeForAppending(path, file); !opened.ok()) return opened;
        Status locked = os::lockForAppending(file);
        turn = locked.code() == os::lockedByAnother ? locked : Status();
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

// Opens path (in its turn, or as a companion, without) and appends line to it; the file stays open.
Status appendOpen(const std::string& path, std::string_view line, bool inTurn, os::FileHandle& file, Status& turn) {
    Status opened = inTurn ? openInTurn(path, file, turn) : openOrMakeForAppending(path, file);
    return opened.ok() ? appendLineTo(file, line) : opened;
}

// Appends line again to the file that path now leads to, for as long as it leads to another file
// than the one the line went to: a correction that held the turn renamed its new file over the name
// after a line appended without the turn, and the line went with the old file.
Status appendAgainWhileRenamed(const std::string& path, std::string_view line, bool inTurn, os::FileHandle& file,
                               Status& turn) {
    for (int attempt = 1; attempt <= reopenAttemptsMax && !os::namesOpenFile(path, file); ++attempt) {
        os::close(file).ignore();  // written and synced: the line is appended again, to the new file
        if (Status again = appendOpen(path, line, inTurn, file, turn); !again.ok()) return again;
    }
    return {};
}

}  // namespace

Status replaceFileContents(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    return os::replaceFile(path, contents, permissionsOf);
}

Status appendLineDurably(const std::string& path, std::string_view line) {
    os::FileHandle file;
    Status turn;
    Status done = appendOpen(path, line, true, file, turn);
    if (done.ok()) done = appendAgainWhileRenamed(path, line, true, file, turn);
    return closeAfter(file, done);  // closing also ends the turn
}

AppendOutcome appendLineWithCompanion(const std::string& path, std::string_view line,
                                      const std::string& companionPath, std::string_view companionLine) {
    AppendOutcome outcome;
    os::FileHandle file, companion;
    Status unused;
    outcome.line = appendOpen(path, line, true, file, outcome.turn);
    if (outcome.line.ok()) {
        outcome.companion = appendOpen(companionPath, companionLine, false, companion, unused);
        // Both names are looked at once both lines are written, the journal's last: a correction
        // renames its new journal and then its new log.
        outcome.line = appendAgainWhileRenamed(path, line, true, file, outcome.turn);
        if (outcome.companion.ok())
            outcome.companion = appendAgainWhileRenamed(companionPath, companionLine, false, companion, unused);
        outcome.companion = closeAfter(companion, outcome.companion);
    }
    outcome.line = closeAfter(file, outcome.line);
    return outcome;
}

Status appendToFile(const std::string& path, std::string_view bytes) {
    os::FileHandle file;
    if (Status opened = os::openForAppending(path, file); !opened.ok()) return opened;
    return closeAfter(file, os::writeAll(file, bytes));
}
