// The attendance summary of a class folder: for every student and every module the roster lists
// for them, the four counts, the lessons held, the absence percentage and the lessons without a
// mark; and, when the folder has a journal of roll calls, the counts of each roll call.
#pragma once

#include "platform/os_memory.h"
#include "reports/report_outcome.h"
#include "reports/student_report.h"
#include "rollcall/class_list.h"
#include "rollcall/field_index.h"
#include "rollcall/file_parts.h"
#include "rollcall/journal.h"
#include "rollcall/record_format.h"
#include "rollcall/work_progress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

// A student of the roster: name and ID, kept apart from what the loop over the log touches.
struct SummaryStudent {
    std::string name;
    std::string id;
};

// The module numbers of one student's distinct modules in roster order; notInIndex in the unused slots.
using StudentModules = std::array<std::uint32_t, studentModuleSlots>;

// The counts of every student in each of their modules: studentModuleSlots per student.
using SummaryCounts = std::vector<StatusCounts, os::BlockAllocator<StatusCounts>>;

// Everything the summary counts, gathered in one pass over each file. The indexes hold views of the
// IDs and codes, which the deques keep in place.
struct SummaryTally {
    std::deque<SummaryStudent> students;     // roster order; the first roster line of an ID wins
    std::vector<StudentModules, os::BlockAllocator<StudentModules>> modules;  // by student number
    SummaryCounts counts;                    // by student number, then by slot of modules
    std::deque<std::string> moduleCodes;     // by module number
    std::vector<std::string> moduleTotals;   // the total text of modulesTotal.txt by module number, empty when none
    FieldIndex studentIndex;                 // ID -> student number
    FieldIndex moduleIndex;                  // module code -> module number
    std::vector<GroupSet> groups;            // by student number: the groups whose roll calls take the student
    // From the journal, once read (rollCallsKnown): the roll calls held of each module by group, and
    // by student and slot of modules those of other groups in which the student was marked.
    bool rollCallsKnown = false;
    std::vector<std::array<std::uint32_t, groupCodeCount>> rollCallsByGroup;  // by module number
    std::vector<std::uint32_t> rollCallsMarkedElsewhere;                      // as counts

    SummaryTally() = default;
    SummaryTally(const SummaryTally&) = delete;
    SummaryTally& operator=(const SummaryTally&) = delete;
    SummaryTally(SummaryTally&&) = default;  // a moved deque keeps its elements where they are
    SummaryTally& operator=(SummaryTally&&) = default;
};

// What countsPlace gives when the tally has no such row.
constexpr std::size_t noCountsPlace = static_cast<std::size_t>(-1);

// The place among the tally's counts of a student's module, found by student number and module
// number (either notInIndex for none): student number times studentModuleSlots plus the module's
// slot; noCountsPlace when the tally has no such row.
inline std::size_t countsPlaceOf(const SummaryTally& tally, std::uint32_t student, std::uint32_t number) {
    if (student == notInIndex || number == notInIndex) return noCountsPlace;
    const StudentModules& modules = tally.modules[student];
    for (std::size_t slot = 0; slot < studentModuleSlots; ++slot)
        if (modules[slot] == number) return std::size_t{student} * studentModuleSlots + slot;
    return noCountsPlace;
}
// The same found by ID and code.
inline std::size_t countsPlace(const SummaryTally& tally, std::string_view id, std::string_view module) {
    return countsPlaceOf(tally, findField(tally.studentIndex, id), findField(tally.moduleIndex, module));
}

// Adds the students of the roster (the name, the ID and the module codes of each line),
// as the student report reads a student's roster line. A line without an ID is passed over.
// Each of the three readers gives the number of lines it read.
std::size_t loadSummaryRoster(RecordStream& roster, SummaryTally& tally);

// Takes the lesson totals of the roster's modules from modulesTotal.txt; the last line of a module wins.
std::size_t loadSummaryTotals(RecordStream& totals, SummaryTally& tally);

// Which records of the log a tally counts: every one the student report counts, or only the
// well-formed marks (parseMark), the only ones that can have a journal line.
enum class LogMarkRule { counted, wellFormed };

// Counts every record of the log for its student and module, by the student report's rule (or only
// the well-formed marks); a log file of partedFrom bytes or more is read in parts by up to threads threads.
// With progress, a parted log counts its parts done and passes over those left once it is cancelled.
std::size_t tallySummaryLog(RecordStream& log, SummaryTally& tally, std::uint64_t partedFrom = partedReadSize,
                            LogMarkRule rule = LogMarkRule::counted, std::size_t threads = partThreads(),
                            WorkProgress* progress = nullptr);

// One row of the summary: a student and one of their modules.
struct SummaryRow {
    std::string name, id, module;
    StatusCounts counts;
    std::string lessonsHeld;   // the module's total as a number, empty when modulesTotal.txt has none
    std::string absence;       // as StudentReport.xls shows it: "15.00", or "N/A" when no lessons are known
    double absenceValue = 0;   // the shown percentage as a number; NaN for "N/A"
    std::string unmarked;      // lessons held less the marks recorded; empty when no lessons are known or
                               // when the marks exceed them
    std::string rollCalls;     // the roll calls of the module held for one of the student's groups or
                               // marking the student; empty when there is no journal
    std::string note;          // moreMarksThanLessons, or empty
};

// The note of a row whose marks exceed the lessons held.
constexpr const char* moreMarksThanLessons = "more marks than lessons held";

// Whether a row's absence is over a threshold (a percentage): its shown percentage above it; a row
// without lessons held ("N/A") never is.
inline bool isAbsentOver(const SummaryRow& row, double threshold) { return row.absenceValue > threshold; }

// Reads a threshold of absence as the lecturer writes it: a finite number, not below 0; false for any
// other text.
bool readAbsencePercentage(const std::string& text, double& value);

enum class SummarySort { roster, absence, name, id };

struct SummaryOptions {
    std::string module;             // only this module's rows when not empty
    bool absenceFilter = false;     // only the rows whose shown percentage is over absentOver
    double absentOver = 0;
    SummarySort sort = SummarySort::roster;
};

// Calls onRow with each row of the tally that the options select, in roster order whatever their
// sort, one row object reused from call to call.
void forEachSummaryRow(const SummaryTally& tally, const SummaryOptions& options,
                       const std::function<void(const SummaryRow&)>& onRow);

// The rows of the tally that the options select, in the order they ask for: roster order, or by
// absence (highest first, "N/A" last), name or ID, ties kept in roster order.
std::vector<SummaryRow> summaryRows(const SummaryTally& tally, const SummaryOptions& options);

// The marks of one roll call, from the journal.
struct LessonRow {
    std::string module, started, group;
    StatusCounts counts;
};

// The marks of each roll call (started, module, group). The lines of one roll call come one after
// another, so its counts are looked up only when the roll call changes.
class RollCallCounts {
public:
    void add(const JournalFields& fields);
    // Adds the counts of other, counted over another part of the same journal, and empties it.
    void add(RollCallCounts&& other);
    // The roll calls sorted by module and start.
    std::vector<LessonRow> rows() const;

private:
    std::map<std::tuple<std::string, std::string, std::string>, StatusCounts> rollCalls_;  // by module, start, group
    StatusCounts* last_ = nullptr;  // those of the roll call of the line counted last
    std::string started_, module_, group_;
};

// Counts the journal's marks per roll call (started, module, group), sorted by module and start;
// only the given module's when module is not empty. Lines that are not journal lines, or whose
// status is not 1 to 4, are passed over. With progress, the bytes read are counted there, and a cancel
// ends the reading early (the caller looks at progress->cancelled()).
std::vector<LessonRow> tallyJournal(RecordStream& journal, const std::string& module, std::size_t& lines,
                                    WorkProgress* progress = nullptr);

// The days of the roll calls whose marks a summary counts, "YYYY-MM-DD" in local time, both included;
// either may be left empty, and with both empty every mark counts.
struct SummaryPeriod {
    std::string from, to;
    bool given() const { return !from.empty() || !to.empty(); }
};

// Whether the period's first day is not after its last (either may be left out).
inline bool periodInOrder(const SummaryPeriod& period) {
    return period.from.empty() || period.to.empty() || period.from <= period.to;
}

// The period as the summary states it: "roll calls from 2026-09-01 to 2026-12-19".
std::string periodText(const SummaryPeriod& period);

// What a period leaves out of the summary: "12 marks without a line in RollCallJournal.txt left out, ...".
std::string marksLeftOutText(std::size_t leftOut);

// Whether a roll call started at started (a journal time) falls within the period.
bool startedInPeriod(std::string_view started, const SummaryPeriod& period);

// What a summary takes from the journal.
struct SummaryJournal {
    std::vector<LessonRow> lessons;  // as tallyJournal gives them; with a period, those started within it
    std::size_t lines = 0;           // the lines read, as tallyJournal counts them
    std::size_t marksLeftOut = 0;    // with a period: the marks without a journal line, which no period holds
};

// The journal lines of each row of a tally, by status (as its counts): all of them, and those of roll
// calls started within a period; lines as readMarkLog takes them, whole up to journalLineMax characters.
struct JournalRowLines {
    SummaryCounts all, inPeriod;
};

// What the reading of the journal for a summary counts before the tally is changed.
struct JournalCount {
    RollCallCounts rollCalls;
    // The student's place and the roll call of each mark outside the student's groups, "place,started,group",
    // so that a roll call counts once however often it marked the student. Only such marks are kept.
    std::unordered_set<std::string> markedElsewhere;
    JournalRowLines rowLines;  // with a period
    std::size_t lines = 0;
};

// Reads the journal once, a file of partedFrom bytes or more in parts by several threads: its roll
// calls, and into the tally whose roster is loaded the roll calls of each student's modules
// (SummaryRow::rollCalls). With a period given, only the roll calls started within it count, and the
// tally's counts, made of the log's well-formed marks, are narrowed by keepMarksInPeriod to the marks
// of those roll calls, in the rows of module (of every module when it is empty) for marksLeftOut.
SummaryJournal readSummaryJournal(RecordStream& journal, const std::string& module, SummaryTally& tally,
                                  const SummaryPeriod& period = {}, std::uint64_t partedFrom = partedReadSize);

// The two halves of readSummaryJournal. The first reads the journal, on up to threads threads, and
// only the roster's part of the tally, so it may run while tallySummaryLog counts the log; the second,
// once both are done, puts the roll calls into the tally and narrows its counts to the period
// (reading the journal again only as keepMarksInPeriod does).
// With progress, a parted journal passes over the parts left once it is cancelled.
JournalCount countSummaryJournal(RecordStream& journal, const std::string& module, const SummaryTally& tally,
                                 const SummaryPeriod& period, std::uint64_t partedFrom = partedReadSize,
                                 std::size_t threads = partThreads(), WorkProgress* progress = nullptr);
SummaryJournal keepSummaryJournal(const JournalCount& count, RecordStream& journal, const std::string& module,
                                  SummaryTally& tally, const SummaryPeriod& period);

// The roll calls of one student's module (by student number and slot of modules) that took the
// student: those held for one of the student's groups in the roster, and those of any other group in
// which the student was marked.
std::uint32_t rollCallsOf(const SummaryTally& tally, std::size_t student, std::size_t slot);

// The start of a roll call as "YYYY-MM-DD HH:MM:SS" in the time of the lecturer's machine, or the
// journal's text as it stands when it is not a well-formed time.
std::string lessonTime(const std::string& started);

// The summary as tab-separated text: a header row, then one row a line, CR LF, no padding.
void writeSummaryTable(const std::vector<SummaryRow>& rows, std::string& text);
void writeSummaryHeader(std::string& text);
void writeSummaryRow(const SummaryRow& row, std::string& text);

// The roll calls as tab-separated text in the same way.
void writeLessonTable(const std::vector<LessonRow>& lessons, std::string& text);

// A file of the class folder that was read: its name and lines; missing when it was not there.
struct ReadFile {
    std::string name;
    std::size_t lines = 0;
    bool missing = false;
};

// Keeps of the tally's counts, made of the log's well-formed marks, only the marks whose journal line
// (by the pairing of readMarkLog) tells of a roll call started in the period, from the journal lines
// of its rows; reads the journal again only when a kind of mark has more journal lines than marks,
// since then only its last lines have one. Gives the number of marks without a journal line in the
// rows of module (of every module when it is empty).
std::size_t keepMarksInPeriod(const JournalRowLines& rowLines, RecordStream& journal, SummaryTally& tally,
                              const SummaryPeriod& period, std::string_view module);

// The whole summary of a class folder.
struct FolderSummary {
    SummaryPeriod period;          // set before reading: only the marks of roll calls within it count
    std::size_t marksLeftOut = 0;  // with a period, the marks without a journal line
    SummaryTally tally;
    bool journalFound = false;
    std::vector<LessonRow> lessons;
    std::vector<ReadFile> files;  // roster, totals, log, journal
};

// Reads studentList.txt, modulesTotal.txt, AttendanceRecord.txt and RollCallJournal.txt of folder
// without creating or changing any file (a missing file reads as empty). With summary.period given,
// only the marks and roll calls of the period count. A file that exists but
// cannot be opened, or whose reading fails midway, stops the summary with its failure. With progress,
// a cancel stops the reading between its pieces with WorkProgress::cancelledStatus(), the summary
// then left unfinished.
Status readFolderSummary(const std::string& folder, const std::string& module, FolderSummary& summary,
                         WorkProgress* progress = nullptr);
