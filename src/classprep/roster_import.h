// Turning a CSV export of the university's student records into the lines of studentList.txt.
#pragma once

#include "classprep/csv_table.h"
#include "rollcall/roster_format.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The header names of the columns to take; empty when a column is not taken.
struct RosterColumns {
    std::string name;           // the whole name, "First Last" or "Last, First"
    std::string first, last;    // or the name in two columns
    std::string id;
    std::string lecture, lab, strand;
    std::vector<std::string> modules;  // one module code a column, or one column with a module a row
};

// Values of the group columns given their button code by hand, e.g. "Tutorial 7" -> "3".
using GroupMapping = std::vector<std::pair<std::string, std::string>>;

// The code that a group button writes for a value of a group column, or empty when the value names
// no button. A value given in mapping wins (compared without case and surrounding spaces); otherwise
// a lecture value ending in 1 to 4 ("2", "Lecture 2", "L2") gives that digit, a lab value ending in a
// single letter A to D ("B", "Lab C") gives the letter, and a strand value is its code ("E", "CP",
// "C") or begins like its name ("Elec", "Electronic Engineering" -> E; "Comp", "Computer" -> CP;
// "Comm", "Communications" -> C). Case does not matter.
std::string groupCodeFor(std::string_view value, GroupKind kind, const GroupMapping& mapping);

struct ImportProblem {
    std::size_t line = 0;  // the CSV line of the row
    std::string message;
};

// How many cells of the module columns held several codes and were split on one separator (' ' for white space).
struct SplitModuleCells {
    char separator;
    std::size_t cells;
};

struct RosterImport {
    Status columnFailure;  // a column named by the options that the header lacks
    std::vector<ImportProblem> problems;  // in the order of the file's lines
    std::vector<std::string> lines;  // the roster lines, without line breaks, in order of first appearance
    std::size_t rows = 0;  // rows read below the header
    std::size_t modules = 0;  // distinct module codes
    std::vector<SplitModuleCells> splitCells;  // in the order each separator was first used
};

// The splits of module cells in words, "split module cells on ';' (2 cells), on white space (1 cell)";
// empty when no cell was split.
std::string splitCellsText(const std::vector<SplitModuleCells>& splits);

// The names that a roster gives its IDs (the first line of an ID wins).
using RosterNames = std::map<std::string, std::string, std::less<>>;

// The names of the roster of folder by ID (the first line of an ID wins); empty when there is no roster.
RosterNames rosterNames(const std::string& folder);

// The roster lines of the table's rows: "name,ID,lecture,lab,module...,strand". Rows of the same ID
// are one student, their module codes gathered in order; a module cell that holds several codes is
// split (see splitCellsText). A name, ID, group or code that roster_values.h judges unsafe refuses its
// row, as does an ID that differs only in letter case from an earlier one. Every row that cannot give a line that the
// roll call and the reports read back as it was meant is a problem, and then no line is of use; so is
// a row that gives an ID of the folder's roster (rosterNames) another name, since the marks of that
// ID would then be shown as another student's.
RosterImport importRoster(const CsvTable& table, const RosterColumns& columns, const GroupMapping& mapping,
                          const RosterNames& rosterNames = {});
