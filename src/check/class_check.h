// Finding what in a class folder makes a student, a mark or a lesson total go missing from the
// roll call and the reports, judged by the same line and field rules that the window reads with.
#pragma once

#include "rollcall/file_parts.h"
#include "rollcall/file_problem.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// What a check found, for the summary and the exit status.
struct CheckTotals {
    std::size_t problems = 0;
    std::size_t rosterProblems = 0;
    std::size_t totalsProblems = 0;
    std::size_t logProblems = 0;
    std::size_t students = 0;     // roster lines with fields
    std::size_t modules = 0;      // distinct module codes of the roster
    std::size_t records = 0;      // lines of the attendance log
    std::size_t warnings = 0;     // findings that lose no student, mark or total (not problems)
};

// How many problems of one kind are printed before the rest are only counted.
constexpr std::size_t shownPerKind = 3;

// Checks studentList.txt, the photos, modulesTotal.txt and AttendanceRecord.txt of folder
// (the working folder when empty) and prints each problem as "FILE:LINE: message", then a
// one-line summary. Reads only; never creates or changes a file. With listed, the first listLimit
// problems (all of them, not only the few of each kind printed) are also kept there. A log of
// partedFrom bytes or more is read in parts by several threads, with the same outcome.
CheckTotals checkClassFolder(const std::string& folder, std::ostream& out, std::vector<FileProblem>* listed = nullptr,
                             std::size_t listLimit = 0, std::uint64_t partedFrom = partedReadSize);

// The problems of modulesTotal.txt of folder alone, by the rules above (the first listLimit of them),
// with no other file read. Reads only.
std::vector<FileProblem> checkLessonTotals(const std::string& folder, std::size_t listLimit);
