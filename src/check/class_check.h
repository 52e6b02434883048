// Finding what in a class folder makes a student, a mark or a lesson total go missing from the
// roll call and the reports, judged by the same line and field rules that the window reads with.
#pragma once

#include "rollcall/file_parts.h"
#include "rollcall/file_problem.h"
#include "rollcall/work_progress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    std::size_t lessonTotals = 0; // distinct module codes of modulesTotal.txt
    std::size_t warnings = 0;     // findings that lose no student, mark or total (not problems)
};

// How many problems of one kind are printed before the rest are only counted.
constexpr std::size_t shownPerKind = 3;

// One line of what the check tells: a problem, a warning, a remark on a file that is no problem (counted
// nowhere), or how many problems or warnings of a kind were found past the first few and not shown.
struct CheckFinding {
    enum class Kind { problem, warning, remark, notShown };
    Kind kind = Kind::problem;
    std::string file;      // escaped as the check prints it
    std::size_t line = 0;  // 1-based; 0 when it is about the whole file
    std::string message;   // escaped; a warning's without its "warning: "
};

// Where the check hands each finding, in the order it tells them.
using CheckFindings = std::function<void(const CheckFinding&)>;

// The line the check prints for finding, without its line break: "FILE[:LINE]: [warning: ]message".
std::string checkFindingLine(const CheckFinding& finding);

// The check's closing line, without its line break: "No problems found: 10 students, ..." or
// "3 problems found (2 in studentList.txt, 1 in AttendanceRecord.txt): ...".
std::string checkSummaryLine(const CheckTotals& totals);

// Checks studentList.txt, the photos, modulesTotal.txt and AttendanceRecord.txt of folder
// (the working folder when empty) and hands each problem and warning to found, the first few of each
// kind. Reads only; never creates or changes a file but to finish an interrupted correction of the
// marks, as every reader of the log does. With listed, the first listLimit problems (all of them, not
// only the few of each kind found) are also kept there. A log of partedFrom bytes or more is read in
// parts by several threads, with the same outcome. With progress, a cancel stops the reading of the log
// and the journal soon, leaving totals and findings short (the caller asks progress whether it was).
CheckTotals checkClassFolder(const std::string& folder, const CheckFindings& found, std::vector<FileProblem>* listed = nullptr,
                             std::size_t listLimit = 0, std::uint64_t partedFrom = partedReadSize,
                             const WorkProgress* progress = nullptr);

// The same, printing each finding as "FILE:LINE: message" (checkFindingLine), then the summary line.
CheckTotals checkClassFolder(const std::string& folder, std::ostream& out, std::vector<FileProblem>* listed = nullptr,
                             std::size_t listLimit = 0, std::uint64_t partedFrom = partedReadSize);

// The problems of modulesTotal.txt of folder alone, by the rules above (the first listLimit of them),
// with no other file read. Reads only.
std::vector<FileProblem> checkLessonTotals(const std::string& folder, std::size_t listLimit);
