// The check of attendance-cli that warns without finding data that the reports lose: the journal of
// roll calls against the attendance log.
#pragma once

#include "check/class_check.h"

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

// The records of the attendance log by ID, module and status, and how many there are of each.
using LogMarkCounts = std::map<std::tuple<std::string, std::string, std::string>, std::size_t>;

// Compares RollCallJournal.txt of folder (the working folder when empty) with the marks of
// AttendanceRecord.txt, counted by the log's check (null when the log could not be read to its end,
// which leaves the comparison out): marks without a journal line, journal lines without a mark, lines
// that are no journal line, and two roll calls of one module and group on one day. Hands the first few
// of each kind to found as warnings; gives how many were found. A folder without a journal gives none.
// Once progress is cancelled, the rest of the journal is passed over.
std::size_t checkRollCallJournal(const std::string& folder, const LogMarkCounts* logMarks, const CheckFindings& found,
                                 const WorkProgress* progress = nullptr);
