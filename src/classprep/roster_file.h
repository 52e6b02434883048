// The roster import's files: the CSV export read, the folder's roster read for its names, and
// studentList.txt written from the imported lines, the roster it replaces kept as studentList.txt.bak.
#pragma once

#include "classprep/roster_import.h"

#include <cstddef>
#include <string>
#include <vector>

// The names of the roster's students by ID (the first line of an ID wins); empty when there is no roster.
RosterNames rosterNames(const std::string& folder);

struct RosterCsv {
    Status unreadable;  // the file could not be read at all
    CsvTable table;     // its rows, or table.failure where the bytes stopped being CSV
};

// Reads the CSV export at path (separator 0: found from its header).
RosterCsv readRosterCsv(const std::string& path, char separator);

struct RosterWrite {
    enum class Outcome { written, holdsRoster, failed };
    Outcome outcome = Outcome::failed;
    std::string rosterPath;    // studentList.txt of the folder
    bool keptOld = false;      // the roster replaced was kept as studentList.txt.bak
    std::size_t oldLines = 0;  // the lines of the roster there before
    Status failure;            // why it failed
};

// Writes lines (without line breaks) as studentList.txt of folder through the safe replace. A roster
// that holds anything is replaced only with replace, after it was kept as studentList.txt.bak;
// otherwise nothing is written and the outcome is holdsRoster. An empty roster (the roll-call
// window leaves one when it starts without a roster) is nothing to keep.
RosterWrite writeImportedRoster(const std::string& folder, const std::vector<std::string>& lines, bool replace);
