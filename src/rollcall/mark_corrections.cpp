#include "rollcall/mark_corrections.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"

#include <cerrno>

namespace {

// How often the log is opened again when, once locked, its name turns out to mean another file (a
// correction made by another process meanwhile).
constexpr int reopenAttemptsMax = 50;

// Opens the log and takes the appenders' turn on the file its name means; empty, or why not.
std::string takeLogTurn(const std::string& logPath, os::FileHandle& log) {
    for (int attempt = 1; attempt <= reopenAttemptsMax; ++attempt) {
        if (os::Error error = os::openForAppending(logPath, log)) return logPath + ": " + os::errorText(error) + ".";
        if (os::Error error = os::lockForAppending(log)) return logPath + ": " + os::errorText(error) + ".";
        if (os::namesOpenFile(logPath, log)) return {};
        os::close(log);
    }
    return logPath + " keeps being replaced by another program; try again.";
}

// A byte to write in place, and the byte it replaces.
struct ByteChange {
    std::size_t offset = 0;
    char now = 0, before = 0;
};

// Writes the new bytes of changes into the file at path, or with undo the old ones, and syncs it; empty,
// or why not.
std::string writeInPlace(const std::string& path, const std::vector<ByteChange>& changes, bool undo = false) {
    if (changes.empty()) return {};
    os::FileHandle file;
    os::Error error = os::openForChanging(path, file);
    for (std::size_t i = 0; error == 0 && i < changes.size(); ++i)
        error = os::writeAt(file, changes[i].offset, std::string_view(undo ? &changes[i].before : &changes[i].now, 1));
    if (error == 0) error = os::sync(file);
    os::Error closed = os::close(file);
    if (error == 0) error = closed;
    return error == 0 ? std::string() : path + ": " + describeWriteError(error) + ".";
}

// Changes the statuses of the marks where they stand, without a new file: the journal first, then the
// log; should the log fail, the journal gets its old statuses back.
std::string changeStatusesInPlace(const MarkFiles& files, const MarkLog& marks, const std::vector<MarkChange>& changes) {
    std::vector<ByteChange> log, journal;
    for (const MarkChange& change : changes) {
        const Mark& mark = *markOnLine(marks, change.line);
        std::size_t at = logStatusOffset(marks, mark);
        log.push_back({at, change.status, files.logBytes[at]});
        if (mark.journalLine != 0) {
            at = journalStatusOffset(marks, mark);
            journal.push_back({at, change.status, files.journalBytes[at]});
        }
    }
    if (std::string error = writeInPlace(files.journalPath, journal); !error.empty()) return error;
    std::string error = writeInPlace(files.logPath, log);
    if (!error.empty()) writeInPlace(files.journalPath, journal, true);
    return error;
}

}  // namespace

MarkFiles readMarkFiles(const std::string& folder) {
    MarkFiles files;
    files.logPath = pathIn(folder, attendanceLogFile);
    files.journalPath = pathIn(folder, rollCallJournalFile);
    for (auto [path, bytes] : {std::pair{&files.logPath, &files.logBytes}, std::pair{&files.journalPath, &files.journalBytes}}) {
        int error = readWholeFile(*path, *bytes);
        if (error != 0 && error != ENOENT && files.error == 0) {
            files.error = error;
            files.failedPath = *path;
        }
    }
    return files;
}

CorrectionOutcome correctMarks(const std::string& folder, const std::vector<ConfirmedChange>& changes) {
    CorrectionOutcome outcome;
    const std::string logPath = pathIn(folder, attendanceLogFile);
    if (!pathExists(logPath)) {
        outcome.error = logPath + " does not exist.";
        return outcome;
    }
    // Held until the new log has its name: an appender waiting for its turn then finds the name
    // given to the new file and appends there.
    os::FileHandle log;
    if ((outcome.error = takeLogTurn(logPath, log)) != "") return outcome;

    MarkFiles files = readMarkFiles(folder);
    if (files.error != 0) {
        outcome.error = files.failedPath + ": " + describeWriteError(files.error) + ".";
        return outcome;
    }
    MarkLog marks = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<MarkChange> made;
    bool journalChanges = false, inPlace = true;
    for (const ConfirmedChange& confirmed : changes) {
        const Mark* mark = markOnLine(marks, confirmed.change.line);
        if (mark == nullptr || marks.logLines[mark->line - 1].text != confirmed.shownText) {
            outcome.error = logPath + ":" + std::to_string(confirmed.change.line) +
                            " no longer holds the mark shown: the log was changed meanwhile; list the marks again.";
            return outcome;
        }
        journalChanges = journalChanges || mark->journalLine != 0;
        inPlace = inPlace && confirmed.change.status != 0;
        made.push_back(confirmed.change);
    }
    auto keepOldLog = [&] {
        if (WriteError error = replaceFileContents(logPath + ".bak", files.logBytes, logPath); error != 0)
            outcome.error = logPath + ".bak: " + describeWriteError(error) + ".";
    };
    if (inPlace) {
        // A status keeps the line's length: the log keeps its file, and an appender its place in it.
        if ((outcome.error = changeStatusesInPlace(files, marks, made)) != "") return outcome;
        outcome.changed = true;
        os::close(log);
        keepOldLog();
        return outcome;
    }
    CorrectedFiles corrected = correctedFiles(files.logBytes, files.journalBytes, marks, made);
    auto replace = [&](const std::string& path, const std::string& bytes) {
        WriteError error = replaceFileContents(path, bytes);
        if (error != 0 && outcome.error.empty()) outcome.error = path + ": " + describeWriteError(error) + ".";
        return error == 0;
    };
    // The journal first, while the log's name still means the file whose turn is held: its appenders
    // write under the log's turn too, so it is still as it was read. Once the new log has the name, an
    // appender takes the turn on it at once and appends its journal line, which a journal replaced
    // after that would lose.
    if (journalChanges && !replace(files.journalPath, corrected.journal)) return outcome;
    if (!replace(logPath, corrected.log)) {
        // Still in the turn: the journal goes back to the lines of the log that stays.
        if (journalChanges) replaceFileContents(files.journalPath, files.journalBytes);
        return outcome;
    }
    outcome.changed = true;
    // The copy of the old log needs no turn: written after it, the appenders wait the less.
    os::close(log);
    keepOldLog();
    return outcome;
}
