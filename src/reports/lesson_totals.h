// The lesson totals of modulesTotal.txt beside the roll calls held of each module and group, from
// RollCallJournal.txt; and modulesTotal.txt set to the roll calls held.
#pragma once

#include "platform/status.h"
#include "reports/summary.h"
#include "rollcall/work_progress.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One module of modulesTotal.txt or of the journal.
struct ModuleLessons {
    std::string module;
    bool hasTotal = false;
    std::string total;  // the total of its last line in modulesTotal.txt, as written
    std::vector<std::pair<std::string, int>> rollCallsByGroup;  // the roll calls of each group, by group code
    int mostRollCalls = 0;                                      // the most held by any one group; 0 when none was held

    // Whether it had roll calls and modulesTotal.txt gives it another number of lessons, or none.
    bool totalDiffers() const;
};

// The modules with a total in totalsBytes (the bytes of modulesTotal.txt), in the order of their first
// line, then those that only the roll calls have, in code order, each with its roll calls by group.
std::vector<ModuleLessons> lessonsOfModules(std::string_view totalsBytes, const std::vector<LessonRow>& rollCalls);

// A total set: the module, its total before ("" when it had no line) and after.
struct TotalChange {
    std::string module, before;
    int after = 0;
};

// A total to set: the module and its new number of lessons.
struct NewTotal {
    std::string module;
    int total = 0;
};

// The total that `lessons --write` gives module: the most roll calls held by one group, when it had
// roll calls; none when it had none.
std::optional<int> rollCallTotal(const ModuleLessons& module);

// The totals that differ from the roll calls held (totalDiffers), each set to rollCallTotal.
std::vector<NewTotal> rollCallTotals(const std::vector<ModuleLessons>& modules);

// The number of lessons a lecturer typed: digits only, blanks around them allowed, at most
// typedTotalMax; none otherwise.
constexpr int typedTotalMax = 99999;
std::optional<int> typedLessonTotal(std::string_view text);

// The bytes of modulesTotal.txt (totalsBytes, whose modules are given; its name in file for failures)
// with each total of totals set where the file gives the module another text or none: the number takes
// the place of the total on each line of the module that has one, every other byte stays as it was,
// and a module without such a line gets one at the end, in the order of totals. Fails, naming the line,
// when a line is too long to be read whole, since the reports read each of its pieces as a line of its own.
Result<std::string> withLessonTotals(std::string_view totalsBytes, const std::vector<ModuleLessons>& modules,
                                     const std::vector<NewTotal>& totals, const std::string& file,
                                     std::vector<TotalChange>& changes);

// The lessons of a class folder, read without creating or changing a file.
struct FolderLessons {
    std::vector<ModuleLessons> modules;
    bool journalFound = false;
    bool totalsFound = false;
    std::string totalsBytes;  // modulesTotal.txt as read
};

// Reads modulesTotal.txt and RollCallJournal.txt of folder ("" for the working folder); a missing file
// reads as empty, one that cannot be read stops with its failure. With progress, the journal's bytes
// are counted there, and a cancel stops the reading with WorkProgress::cancelledStatus().
Status readFolderLessons(const std::string& folder, FolderLessons& lessons, WorkProgress* progress = nullptr);

// Reads only modulesTotal.txt of folder, as readFolderLessons does: the modules that have a total.
Status readFolderTotals(const std::string& folder, FolderLessons& lessons);

struct [[nodiscard]] TotalsWritten {
    Status status;
    std::vector<TotalChange> changes;  // the totals set; none written when empty
};

// Sets totals in modulesTotal.txt of folder, as read into lessons (withLessonTotals), writing a new file
// beside it and renaming it over the old one, which is kept first as modulesTotal.txt.bak. Writes
// nothing when no total changes.
TotalsWritten writeLessonTotals(const std::string& folder, const FolderLessons& lessons,
                                const std::vector<NewTotal>& totals);

// writeLessonTotals with the totals set to the roll calls held (rollCallTotals).
TotalsWritten writeRollCallTotals(const std::string& folder, const FolderLessons& lessons);
