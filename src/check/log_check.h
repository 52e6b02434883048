// The check of the attendance log: every record that no report counts, and why, in the order of the
// lines; a large log read in parts by several threads.
#pragma once

#include "check/check_reporter.h"
#include "check/journal_check.h"
#include "check/roster_index.h"
#include "rollcall/record_format.h"
#include "rollcall/work_progress.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace class_check {

// Checks every record of the log, whose stream is open and unread, against the roster's index and
// reports its problems to reporter as lines of logFileName; a large log is read in parts by several
// threads, each into a table and counts of its own, and the problems of the parts are reported in
// the order of the parts, numbered among all lines, up to the first part that could not be read to
// its end. Counts the records into records and, when logMarks is given, the marks by ID, module and
// status there. Gives whether the log was read to its end; logMarks is left empty when not. A log
// of partedFrom bytes or more is read in parts. Once progress is cancelled, the parts not yet begun are
// passed over.
bool checkLogRecords(RecordStream& stream, const RosterIndex& index, const std::string& logFileName,
                     Reporter& reporter, std::size_t& records, LogMarkCounts* logMarks, std::uint64_t partedFrom,
                     const WorkProgress* progress = nullptr);

}  // namespace class_check
