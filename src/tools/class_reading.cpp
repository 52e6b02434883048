/*
 * Reads the class folder for display, with no widget involved, so that both readings can run on a
 * work's thread. readRosterRows turns the roster's lines into rows of text; readCheck collects the
 * findings of checkClassFolder and then counts the roll calls in the journal. Both report
 * progress, stop when cancelled and return a reading whose status tells whether it is whole, so
 * the status must be looked at before the rest is taken as complete.
 */
#include "tools/class_reading.h"

#include "check/escaped_text.h"
#include "platform/os_files.h"
#include "reports/summary.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/photo.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"

#include <cerrno>

namespace {

std::string groupsText(const std::vector<std::string_view>& fields) {
    std::string text;
    // Puts a comma before each part but the first, so an unrecognised group leaves no gap: lecture
    // and strand alone are joined by one comma.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (fields.size() > rosterLectureField && isLectureGroup(fields[rosterLectureField]))
        add("lecture " + std::string(fields[rosterLectureField]));
    if (fields.size() > rosterLabField && isLabGroup(fields[rosterLabField]))
        add("lab " + std::string(fields[rosterLabField]));
    if (!fields.empty() && isStrandField(fields.size() - 1, fields.size(), fields.back()))
        for (const Strand& strand : strands)
            if (strand.code == fields.back()) add(std::string(strand.label));
    return text;
}

const char* photoText(PhotoOnFile photo) {
    switch (photo) {
    case PhotoOnFile::sound: return "yes";
    case PhotoOnFile::missing: return "no";
    case PhotoOnFile::unusable: return "cannot be shown";
    case PhotoOnFile::refusedName: return "no (the ID cannot name a file)";
    }
    return "";
}

// fields must not be empty, as the name is taken without a size test; a line too short for an ID
// gives a row with an empty ID and no photo.
RosterRow rosterRow(const std::vector<std::string_view>& fields, const std::string& folder) {
    RosterRow row;
    row.name = escapedText(fields[rosterNameField]);
    if (fields.size() > rosterIdField) row.id = escapedText(fields[rosterIdField]);
    row.groups = groupsText(fields);
    const std::size_t end = moduleFieldsEnd(fields);
    for (std::size_t i = firstModuleField; i < end; ++i)
        row.modules += (i > firstModuleField ? " " : "") + escapedText(fields[i]);
    row.photo = fields.size() > rosterIdField ? photoText(photoOnFile(folder, fields[rosterIdField]))
                                              : photoText(PhotoOnFile::missing);
    return row;
}

}  // namespace

RosterReading readRosterRows(const std::string& folder, WorkProgress& progress) {
    RosterReading reading;
    const std::string path = pathIn(folder, rosterFile);
    RecordStream stream;
    const Status opened = openExistingRecordStream(path, stream);
    // A missing roster is told by found alone and leaves status untouched; another failure to open
    // sets both.
    reading.found = opened.code() != ENOENT;
    if (!opened.ok()) {
        if (reading.found) reading.status = opened;
        return reading;
    }
    if (Result<os::FileStatus> file = os::fileStatus(path, true); file.ok()) progress.setTotal(file->size);
    std::vector<std::string_view> fields;
    std::string_view piece;
    bool continuing = false;  // the piece before filled the line maximum: this one is the rest of its line
    while (readRecordLine(stream, rosterLineMax, piece)) {
        // The one added stands for the line break, which the piece lacks. The sum may pass the
        // file's size, as cut pieces count one too; fraction() then stays at 1.
        progress.advance(piece.size() + 1);
        const bool continuation = continuing;
        // Noted before the skip, so that a very long line is skipped to its end: cut into pieces
        // of max, max and half of max, its first piece makes the row, and the second, full itself,
        // marks the third as a continuation.
        continuing = piece.size() == rosterLineMax;
        if (continuation) continue;
        splitFields(piece, fields);
        if (fields.empty()) continue;
        reading.students.push_back(rosterRow(fields, folder));
        // Each answer but "yes" counts, so a photo that is there but cannot be shown is among
        // those without.
        if (reading.students.back().photo != photoText(PhotoOnFile::sound)) ++reading.withoutPhoto;
        if (reading.students.size() % 256 == 0 && progress.cancelled()) {
            reading.status = WorkProgress::cancelledStatus();
            return reading;
        }
    }
    // The loop ends alike at the end of the file and at a failed read; only the status tells them
    // apart. The rows read so far are kept.
    if (!stream.status().ok()) reading.status = stream.status();
    return reading;
}

CheckReading readCheck(const std::string& folder, WorkProgress& progress) {
    CheckReading reading;
    progress.setTotal(2);
    reading.totals = checkClassFolder(
        folder, [&](const CheckFinding& finding) { reading.findings.push_back(finding); }, nullptr, 0, partedReadSize,
        &progress);
    progress.setDone(1);
    // A stopped check may have left its totals unfinished, so the journal is not begun.
    if (progress.cancelled()) {
        reading.status = WorkProgress::cancelledStatus();
        return reading;
    }
    RecordStream journal;
    const Status opened = openExistingRecordStream(pathIn(folder, rollCallJournalFile), journal);
    reading.journalFound = opened.code() != ENOENT;
    if (!opened.ok()) {
        if (reading.journalFound) reading.status = opened;
        return reading;
    }
    // The journal's bytes make the bar's second half.
    if (const os::FileHandle* file = journal.unreadFile()) {
        // A journal of 5,000 bytes sets the total to 10,000 and the done to 5,000: the bar stands
        // at a half and 5,000 are left for the tally. An empty one is passed over, since a total
        // of 0 means unknown.
        if (Result<std::uint64_t> size = os::fileSize(*file); size.ok() && *size > 0) {
            progress.setTotal(2 * *size);
            progress.setDone(*size);
        }
    }
    std::size_t lines = 0;
    reading.rollCalls = tallyJournal(journal, "", lines, &progress).size();
    // Cancelling is tested before the stream's status, so that a stopped tally ends as cancelled
    // and its partial count is not taken for the number of roll calls.
    if (progress.cancelled())
        reading.status = WorkProgress::cancelledStatus();
    else if (!journal.status().ok())
        reading.status = journal.status();
    return reading;
}
