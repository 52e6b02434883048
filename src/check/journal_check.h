// The checks of attendance-cli that warn without finding data that the reports lose: the journal of
// roll calls against the attendance log, and the roster's lab C and strand Comm. sharing one code.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// Compares RollCallJournal.txt of folder (the working folder when empty) with AttendanceRecord.txt:
// marks without a journal line, journal lines without a mark, lines that are no journal line, and
// two roll calls of one module and group on one day. Prints each as "FILE[:LINE]: warning: ...";
// gives how many were found. A folder without a journal gives none.
std::size_t checkRollCallJournal(const std::string& folder, std::ostream& out);

// Warns, for each module that has both, that a roll call of lab C also calls the students of strand
// Comm. who are in another lab (the buttons "C" and "Comm." write the same code), naming them;
// gives how many modules were warned about.
std::size_t checkLabCAndStrandComm(const std::string& folder, std::ostream& out);
