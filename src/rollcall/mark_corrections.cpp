#include "rollcall/mark_corrections.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_scan.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

// A file as a correction read it: its handle, kept open so that, in the appenders' turn, the correction
// can tell whether the name still means that file and what was appended since, and its size then.
struct ReadFile {
    std::string path;
    os::FileHandle handle;  // closed when the file was missing
    std::uint64_t size = 0;
};

// The log is held to the size every reader of it takes; the journal streams past whatever its size. A
// correction writes both files, and never through a link: for it (toCorrect), a link at either name is refused.
Status openKeepingSize(ReadFile& file, std::uint64_t maxSize, bool toCorrect) {
    Result<os::FileStatus> kind = os::fileStatus(file.path, false);
    if (!kind.ok()) return kind.status();
    if (toCorrect && kind->kind == os::FileKind::link) return Status(os::symbolicLink, file.path);
    Status opened = os::openForReading(file.path, false, file.handle);
    if (opened.code() == ENOENT) return {};
    if (!opened.ok()) return opened;
    Result<std::uint64_t> size = os::fileSize(file.handle);
    if (!size.ok()) return size.status();
    if (*size > maxSize) return Status(os::tooLarge, file.path);
    file.size = *size;
    return {};
}

// The size of the file now when its name still means the file that was read and it only grew.
Status grownSize(const ReadFile& file, std::uint64_t& size) {
    const Status changed =
        Status::described("was replaced or cut short while the correction was made; list the marks again", file.path);
    if (!file.handle.isOpen()) {
        Result<os::FileStatus> now = os::fileStatus(file.path, false);
        if (!now.ok()) return now.status();
        size = 0;
        return now->kind == os::FileKind::missing ? Status() : changed;
    }
    if (!os::namesOpenFile(file.path, file.handle)) return changed;
    Result<std::uint64_t> now = os::fileSize(file.handle);
    if (!now.ok()) return now.status();
    if (*now < file.size) return changed;
    size = *now;
    return {};
}

// Writes a new file of the correction: the file read (none when it was missing) copied with changes,
// synced, with the permissions of the file it stands for.
Status writeNewFile(const std::string& path, const ReadFile& source, const std::vector<CopyChange>& changes) {
    os::FileHandle file;
    Status done = os::createNewFile(path, source.path, file);
    if (done.ok() && source.handle.isOpen()) done = copyWithChanges(source.handle, source.size, file, changes);
    if (done.ok()) done = os::sync(file);
    Status closed = os::close(file);
    return done.ok() ? closed : done;
}

void removeNewFiles(const std::string& folder) {
    for (const char* name : correctionNewFiles)
        os::removeFile(pathIn(folder, name)).ignore();  // most of them were never made
}

}  // namespace

std::vector<ConfirmedChange> removalsOf(const MarkLog& log, const std::vector<const Mark*>& marks) {
    std::vector<ConfirmedChange> changes;
    for (const Mark* mark : marks) changes.push_back({{mark->line, 0}, std::string(log.logLines[mark->line - 1].text)});
    return changes;
}

MarkFiles readMarkFiles(const std::string& folder) {
    MarkFiles files;
    // A correction interrupted in this folder is completed first; when it cannot be (a folder this user
    // may only read), the files are read as they are, which the settling's own caller tells of.
    settleCorrections(folder).status.ignore();
    files.logPath = pathIn(folder, attendanceLogFile);
    files.journalPath = pathIn(folder, rollCallJournalFile);
    for (auto [path, bytes] : {std::pair{&files.logPath, &files.logBytes}, std::pair{&files.journalPath, &files.journalBytes}}) {
        Status read = readWholeFile(*path, *bytes);
        if (!read.ok() && read.code() != ENOENT && files.status.ok()) files.status = read;
    }
    return files;
}

FoundMarks readMarks(const std::string& folder, const MarkSelection& selected,
                     const JournalLineSelection& journalSelected) {
    settleCorrections(folder).status.ignore();  // as readMarkFiles
    ReadFile log{pathIn(folder, attendanceLogFile), {}, 0}, journal{pathIn(folder, rollCallJournalFile), {}, 0};
    FoundMarks found;
    if (found.status = openKeepingSize(log, wholeFileMax, false); !found.status.ok()) return found;
    if (found.status = openKeepingSize(journal, UINT64_MAX, false); !found.status.ok()) return found;
    return findMarks(log.handle, log.size, journal.handle, journal.size, selected, journalSelected);
}

Status readMarkIndex(const std::string& folder, MarkIndex& index, WorkProgress* progress) {
    settleCorrections(folder).status.ignore();  // as readMarkFiles
    ReadFile log{pathIn(folder, attendanceLogFile), {}, 0}, journal{pathIn(folder, rollCallJournalFile), {}, 0};
    if (Status opened = openKeepingSize(log, wholeFileMax, false); !opened.ok()) return opened;
    if (Status opened = openKeepingSize(journal, UINT64_MAX, false); !opened.ok()) return opened;
    return buildMarkIndex(log.handle, log.size, journal.handle, journal.size, index, progress);
}

FoundMarks readMarksOnLines(const std::string& folder, const std::vector<std::size_t>& lines) {
    std::vector<std::size_t> asked = lines;
    std::sort(asked.begin(), asked.end());
    return readMarks(folder, [&asked](std::size_t line, std::string_view, std::string_view) {
        return std::binary_search(asked.begin(), asked.end(), line);
    });
}

CorrectionOutcome correctMarks(const std::string& folder, const std::vector<ConfirmedChange>& changes) {
    CorrectionOutcome outcome;
    const std::string logPath = pathIn(folder, attendanceLogFile);
    if (!pathExists(logPath)) {
        outcome.status = Status(ENOENT, logPath);
        return outcome;
    }
    CorrectionTurn turn;
    if (outcome.status = takeCorrectionTurn(folder, turn); !outcome.status.ok()) return outcome;
    if (SettleOutcome settled = settleCorrectionsInTurn(folder, turn); !settled.status.ok()) {
        outcome.status = settled.status;
        return outcome;
    }

    ReadFile log{logPath, {}, 0}, journal{pathIn(folder, rollCallJournalFile), {}, 0};
    if (outcome.status = openKeepingSize(log, wholeFileMax, true); !outcome.status.ok()) return outcome;
    if (outcome.status = openKeepingSize(journal, UINT64_MAX, true); !outcome.status.ok()) return outcome;
    std::vector<std::size_t> lines;
    for (const ConfirmedChange& confirmed : changes) lines.push_back(confirmed.change.line);
    const FoundMarks found = findMarksOnLines(log.handle, log.size, journal.handle, journal.size, lines);
    if (outcome.status = found.status; !outcome.status.ok()) return outcome;

    bool journalChanges = false, inPlace = true;
    CorrectionPlan plan;
    std::vector<CopyChange> logCopy, journalCopy;
    const std::string when = localTimestamp(std::time(nullptr));
    for (const ConfirmedChange& confirmed : changes) {
        const FoundMark* shown = found.onLine(confirmed.change.line);
        if (shown == nullptr || shown->text != confirmed.shownText) {
            outcome.status = Status::described(
                "no longer holds the mark shown: the log was changed meanwhile; list the marks again",
                logPath + ":" + std::to_string(confirmed.change.line));
            return outcome;
        }
        const Mark& mark = shown->mark;
        const char status = confirmed.change.status;
        journalChanges = journalChanges || mark.journalLine != 0;
        inPlace = inPlace && status != 0;
        plan.auditLines.push_back(auditLine(when, mark.line, mark.id, mark.module, mark.status, status));
        logCopy.push_back({shown->offset, shown->size, shown->statusOffset, status});
        plan.writes.push_back({false, shown->statusOffset, status});
        if (mark.journalLine != 0) {
            journalCopy.push_back({shown->journalOffset, shown->journalSize, shown->journalStatusOffset, status});
            plan.writes.push_back({true, shown->journalStatusOffset, status});
        }
    }
    if (!inPlace) {
        plan.writes.clear();
        plan.replaceLog = true;
        plan.replaceJournal = journalChanges;
    }

    // The new files are made before the appenders' turn is taken, so that a roll call waits only for
    // the check and the renames.
    removeNewFiles(folder);
    auto makeFile = [&](const char* name, const ReadFile& source, const std::vector<CopyChange>& changed) {
        if (outcome.status.ok()) outcome.status = writeNewFile(pathIn(folder, name), source, changed);
    };
    makeFile(newLogBackupFile, log, {});
    makeFile(newJournalBackupFile, journal, {});
    if (!inPlace) {
        makeFile(newLogFile, log, logCopy);
        if (journalChanges) makeFile(newJournalFile, journal, journalCopy);
    }
    plan.renames = backupRenames(folder);
    if (!outcome.status.ok()) {
        removeNewFiles(folder);
        return outcome;
    }

    // In the appenders' turn: the lines appended while the new files were made go over to them too,
    // and from the record on the correction is made, by this run or by the next to find the record.
    os::FileHandle appenders;
    outcome.status = takeLogTurn(logPath, appenders);
    const auto locked = std::chrono::steady_clock::now();
    auto unlock = [&] {
        os::close(appenders).ignore();  // only locked, never written through
        outcome.appendersLockHeld = std::chrono::duration<double>(std::chrono::steady_clock::now() - locked).count();
    };
    std::uint64_t logSize = 0, journalSize = 0;
    if (outcome.status.ok()) outcome.status = grownSize(log, logSize);
    if (outcome.status.ok()) outcome.status = grownSize(journal, journalSize);
    const std::pair<ReadFile*, std::pair<std::uint64_t, std::vector<const char*>>> tails[] = {
        {&log, {logSize, {newLogBackupFile, plan.replaceLog ? newLogFile : nullptr}}},
        {&journal, {journalSize, {newJournalBackupFile, plan.replaceJournal ? newJournalFile : nullptr}}}};
    for (const auto& [file, tail] : tails)
        for (const char* name : tail.second)
            if (outcome.status.ok() && name != nullptr && tail.first > file->size)
                outcome.status = carryTail(file->path, file->size, pathIn(folder, name));
    plan.logSize = logSize;
    plan.journalSize = journalSize;
    if (outcome.status.ok()) {
        Result<std::uint64_t> auditSize = os::fileSize(turn.audit);
        if (auditSize.ok())
            plan.auditSize = *auditSize;
        else
            outcome.status = auditSize.status();
    }
    if (outcome.status.ok()) outcome.status = recordPlan(folder, plan);
    if (!outcome.status.ok()) {
        unlock();
        removeNewFiles(folder);
        return outcome;
    }
    outcome.changed = true;
    outcome.status = changeMarkFiles(folder, plan, false);
    unlock();
    if (!outcome.status.ok()) {
        outcome.status = Status::described("the correction stopped halfway (" + outcome.status.message() +
                                               "); the next run of the program completes it",
                                           logPath);
        return outcome;
    }
    // The backups and the audit need no appenders' turn: made after it, the appenders wait the less.
    outcome.status = finishCorrection(folder, plan, turn);
    return outcome;
}
