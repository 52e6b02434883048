// Finding what in a class folder makes a student, a mark or a lesson total go missing from the
// roll call and the reports, judged by the same line and field rules that the window reads with.
#pragma once

#include "rollcall/record_format.h"

#include <cstddef>
#include <ostream>
#include <string>

// Opens an existing regular file for reading without ever creating it; 0, or why not
// (ENOENT when missing, EISDIR for a folder, os::notRegularFile for a pipe or a device).
int openExistingRecordStream(const std::string& path, RecordStream& stream);

// What a check found, for the summary and the exit status.
struct CheckTotals {
    std::size_t problems = 0;
    std::size_t rosterProblems = 0;
    std::size_t totalsProblems = 0;
    std::size_t logProblems = 0;
    std::size_t students = 0;     // roster lines with fields
    std::size_t modules = 0;      // distinct module codes of the roster
    std::size_t records = 0;      // lines of the attendance log
};

// How many problems of one kind are printed before the rest are only counted.
constexpr std::size_t shownPerKind = 3;

// Checks studentList.txt, the photos, modulesTotal.txt and AttendanceRecord.txt of folder
// (the working folder when empty) and prints each problem as "FILE:LINE: message", then a
// one-line summary. Reads only; never creates or changes a file.
CheckTotals checkClassFolder(const std::string& folder, std::ostream& out);
