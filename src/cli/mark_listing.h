// The marks of the attendance log as attendance-cli shows them: line, student, status, roll call.
#pragma once

#include "classprep/roster_import.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_log.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

// Prints a heading and one line a mark: its line in the log, ID, module, status, name, and the roll call's
// start and the time of the mark when the journal has them.
void printMarks(std::ostream& out, const std::vector<const Mark*>& marks,
                const std::map<std::string, std::string, std::less<>>& names);

// Prints a heading and one line for each journal line whose mark is not in the log: its line in the
// journal, ID, module, status, name, the roll call's start and the time of the mark.
void printJournalLinesWithoutMark(std::ostream& out, const std::vector<const std::pair<std::size_t, JournalEntry>*>& lines,
                                  const std::map<std::string, std::string, std::less<>>& names);
