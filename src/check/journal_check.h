// The check of attendance-cli that warns without finding data that the reports lose: the journal of
// roll calls against the attendance log.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Compares RollCallJournal.txt of folder (the working folder when empty) with AttendanceRecord.txt:
// marks without a journal line, journal lines without a mark, lines that are no journal line, and
// two roll calls of one module and group on one day. Prints each as "FILE[:LINE]: warning: ...";
// gives how many were found. A folder without a journal gives none.
std::size_t checkRollCallJournal(const std::string& folder, std::ostream& out);
