#include "rollcall/mark_corrections.h"

#include "classprep/class_files.h"
#include "rollcall/data_files.h"

#include <cerrno>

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
    MarkFiles files = readMarkFiles(folder);
    if (files.error != 0) {
        outcome.error = files.failedPath + ": " + describeWriteError(files.error) + ".";
        return outcome;
    }
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<MarkChange> made;
    bool journalChanges = false;
    for (const ConfirmedChange& confirmed : changes) {
        const Mark* mark = markOnLine(log, confirmed.change.line);
        if (mark == nullptr || log.logLines[mark->line - 1].text != confirmed.shownText) {
            outcome.error = files.logPath + ":" + std::to_string(confirmed.change.line) +
                            " no longer holds the mark shown: the log was changed meanwhile; list the marks again.";
            return outcome;
        }
        journalChanges = journalChanges || mark->journalLine != 0;
        made.push_back(confirmed.change);
    }
    CorrectedFiles corrected = correctedFiles(files.logBytes, files.journalBytes, log, made);
    auto replace = [&](const std::string& path, const std::string& bytes) {
        WriteError error = replaceFileByRename(path, bytes);
        if (error != 0 && outcome.error.empty()) outcome.error = path + ": " + describeWriteError(error) + ".";
        return error == 0;
    };
    if (!replace(files.logPath + ".bak", files.logBytes) || !replace(files.logPath, corrected.log)) return outcome;
    outcome.renamed = true;
    if (journalChanges) replace(files.journalPath, corrected.journal);
    return outcome;
}
