// Changing and removing marks of the attendance log while other copies of the program may append to it.
#pragma once

#include "platform/status.h"
#include "rollcall/mark_log.h"

#include <string>
#include <vector>

// One change as the lecturer confirmed it: the line and the mark it held when it was shown.
struct ConfirmedChange {
    MarkChange change;
    std::string shownText;
};

// The removal of each of marks, as shown from log.
std::vector<ConfirmedChange> removalsOf(const MarkLog& log, const std::vector<const Mark*>& marks);

struct [[nodiscard]] CorrectionOutcome {
    Status status;         // why nothing was changed; success when the changes were made
    bool changed = false;  // the log was corrected (a failure then tells only of the .bak)
};

// Makes the changes to AttendanceRecord.txt and RollCallJournal.txt of folder ("" for the working
// folder), holding the log's appenders' lock throughout, so that no mark appended meanwhile is lost.
// The files are read again under the lock, and nothing is changed when a line no longer holds the mark
// that was shown. Changes of status alone are written in place, for a status keeps the line's length;
// with a removal, the new log is written to a temporary file, synced and renamed over the old one, and
// the journal likewise. The old log is then kept as AttendanceRecord.txt.bak.
CorrectionOutcome correctMarks(const std::string& folder, const std::vector<ConfirmedChange>& changes);

// The log and the journal of a class folder, read whole; the views of a MarkLog point into them.
struct MarkFiles {
    std::string logPath, journalPath;
    std::string logBytes, journalBytes;
    Status status;  // the file that could not be read (a missing one reads as empty)
};
MarkFiles readMarkFiles(const std::string& folder);
