// Changing and removing marks of the attendance log while other copies of the program may append to it.
#pragma once

#include "platform/status.h"
#include "rollcall/mark_index.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_scan.h"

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
    double appendersLockHeld = 0;  // seconds the appenders' lock of the log was held
    bool changed = false;  // the log was corrected (a failure then tells of the backups or the audit, or of
                           // a correction stopped halfway, which the next run completes)
};

// Makes the changes to AttendanceRecord.txt and RollCallJournal.txt of folder ("" for the working
// folder) all at once for every later reader, in the corrections' turn (correction_record.h). The files
// are read again, and nothing is changed when a line no longer holds the mark that was shown. The new
// files and the backups of both are made beside them without the appenders' lock; then, in the
// appenders' turn (a moment), the lines appended meanwhile are carried over, the record of the
// correction is written, the statuses are written in place (a status keeps the line's length) or, with
// a removal, the new journal and then the new log are renamed over the old ones. Afterwards the
// backups move on (the last five of each are kept) and each change goes to the audit file.
CorrectionOutcome correctMarks(const std::string& folder, const std::vector<ConfirmedChange>& changes);

// The log and the journal of a class folder, read whole once an interrupted correction is completed;
// the views of a MarkLog point into them.
struct MarkFiles {
    std::string logPath, journalPath;
    std::string logBytes, journalBytes;
    Status status;  // the file that could not be read (a missing one reads as empty)
};
MarkFiles readMarkFiles(const std::string& folder);

// The marks of the log of folder that findMarks picks, with their journal lines, found while both files
// stream past once an interrupted correction is completed: what is shown of a log of years.
FoundMarks readMarks(const std::string& folder, const MarkSelection& selected,
                     const JournalLineSelection& journalSelected = {});

// The marks on lines of the log of folder likewise: what a correction of a few lines shows.
FoundMarks readMarksOnLines(const std::string& folder, const std::vector<std::size_t>& lines);

// Every mark of the log of folder indexed with its journal line, once an interrupted correction is
// completed: what a table of a log of years shows. progress may be nullptr.
Status readMarkIndex(const std::string& folder, MarkIndex& index, WorkProgress* progress);
