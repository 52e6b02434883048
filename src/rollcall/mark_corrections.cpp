#include "rollcall/mark_corrections.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"

#include <cerrno>

namespace {

// How often the log is opened again when, once locked, its name turns out to mean another file (a
// correction made by another process meanwhile).
constexpr int reopenAttemptsMax = 50;

// Opens the log and takes the appenders' turn on the file its name means.
Status takeLogTurn(const std::string& logPath, os::FileHandle& log) {
    for (int attempt = 1; attempt <= reopenAttemptsMax; ++attempt) {
        if (Status opened = os::openForAppending(logPath, log); !opened.ok()) return opened;
        if (Status locked = os::lockForAppending(log); !locked.ok()) return locked;
        if (os::namesOpenFile(logPath, log)) return {};
        os::close(log).ignore();  // nothing written: the name is opened again
    }
    return Status::described("keeps being replaced by another program; try again", logPath);
}

// A byte to write in place, and the byte it replaces.
struct ByteChange {
    std::size_t offset = 0;
    char now = 0, before = 0;
};

// Writes the new bytes of changes into the file at path, or with undo the old ones, and syncs it.
Status writeInPlace(const std::string& path, const std::vector<ByteChange>& changes, bool undo = false) {
    if (changes.empty()) return {};
    os::FileHandle file;
    Status done = os::openForChanging(path, file);
    for (std::size_t i = 0; done.ok() && i < changes.size(); ++i)
        done = os::writeAt(file, changes[i].offset, std::string_view(undo ? &changes[i].before : &changes[i].now, 1));
    if (done.ok()) done = os::sync(file);
    Status closed = os::close(file);
    return done.ok() ? closed : done;
}

// Changes the statuses of the marks where they stand, without a new file: the journal first, then the
// log; should the log fail, the journal gets its old statuses back.
Status changeStatusesInPlace(const MarkFiles& files, const MarkLog& marks, const std::vector<MarkChange>& changes) {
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
    if (Status written = writeInPlace(files.journalPath, journal); !written.ok()) return written;
    Status written = writeInPlace(files.logPath, log);
    // The journal's old bytes go back as well as they can; the log's failure is the one to tell.
    if (!written.ok()) writeInPlace(files.journalPath, journal, true).ignore();
    return written;
}

}  // namespace

std::vector<ConfirmedChange> removalsOf(const MarkLog& log, const std::vector<const Mark*>& marks) {
    std::vector<ConfirmedChange> changes;
    for (const Mark* mark : marks) changes.push_back({{mark->line, 0}, std::string(log.logLines[mark->line - 1].text)});
    return changes;
}

MarkFiles readMarkFiles(const std::string& folder) {
    MarkFiles files;
    files.logPath = pathIn(folder, attendanceLogFile);
    files.journalPath = pathIn(folder, rollCallJournalFile);
    for (auto [path, bytes] : {std::pair{&files.logPath, &files.logBytes}, std::pair{&files.journalPath, &files.journalBytes}}) {
        Status read = readWholeFile(*path, *bytes);
        if (!read.ok() && read.code() != ENOENT && files.status.ok()) files.status = read;
    }
    return files;
}

CorrectionOutcome correctMarks(const std::string& folder, const std::vector<ConfirmedChange>& changes) {
    CorrectionOutcome outcome;
    const std::string logPath = pathIn(folder, attendanceLogFile);
    if (!pathExists(logPath)) {
        outcome.status = Status(ENOENT, logPath);
        return outcome;
    }
    // Held until the new log has its name: an appender waiting for its turn then finds the name
    // given to the new file and appends there.
    os::FileHandle log;
    if (outcome.status = takeLogTurn(logPath, log); !outcome.status.ok()) return outcome;

    MarkFiles files = readMarkFiles(folder);
    if (!files.status.ok()) {
        outcome.status = files.status;
        return outcome;
    }
    MarkLog marks = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<MarkChange> made;
    bool journalChanges = false, inPlace = true;
    for (const ConfirmedChange& confirmed : changes) {
        const Mark* mark = markOnLine(marks, confirmed.change.line);
        if (mark == nullptr || marks.logLines[mark->line - 1].text != confirmed.shownText) {
            outcome.status = Status::described(
                "no longer holds the mark shown: the log was changed meanwhile; list the marks again",
                logPath + ":" + std::to_string(confirmed.change.line));
            return outcome;
        }
        journalChanges = journalChanges || mark->journalLine != 0;
        inPlace = inPlace && confirmed.change.status != 0;
        made.push_back(confirmed.change);
    }
    auto keepOldLog = [&] {
        outcome.status = replaceFileContents(logPath + ".bak", files.logBytes, logPath);
    };
    if (inPlace) {
        // A status keeps the line's length: the log keeps its file, and an appender its place in it.
        if (outcome.status = changeStatusesInPlace(files, marks, made); !outcome.status.ok()) return outcome;
        outcome.changed = true;
        os::close(log).ignore();  // only locked, never written through
        keepOldLog();
        return outcome;
    }
    CorrectedFiles corrected = correctedFiles(files.logBytes, files.journalBytes, marks, made);
    auto replace = [&](const std::string& path, const std::string& bytes) {
        Status replaced = replaceFileContents(path, bytes);
        if (!replaced.ok() && outcome.status.ok()) outcome.status = replaced;
        return replaced.ok();
    };
    // The journal first, while the log's name still means the file whose turn is held: its appenders
    // write under the log's turn too, so it is still as it was read. Once the new log has the name, an
    // appender takes the turn on it at once and appends its journal line, which a journal replaced
    // after that would lose.
    if (journalChanges && !replace(files.journalPath, corrected.journal)) return outcome;
    if (!replace(logPath, corrected.log)) {
        // Still in the turn: the journal goes back to the lines of the log that stays.
        // As well as it can: the log's failure is the one to tell.
        if (journalChanges) replaceFileContents(files.journalPath, files.journalBytes).ignore();
        return outcome;
    }
    outcome.changed = true;
    // The copy of the old log needs no turn: written after it, the appenders wait the less.
    os::close(log).ignore();  // only locked, never written through
    keepOldLog();
    return outcome;
}
