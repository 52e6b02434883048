// The lesson totals of modulesTotal.txt beside the roll calls held of each module and group, from
// RollCallJournal.txt; and modulesTotal.txt set to the roll calls held.
#pragma once

#include "platform/status.h"
#include "reports/summary.h"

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

// The bytes of modulesTotal.txt (totalsBytes; its name in file for failures) with the total of every
// module whose total differs from its roll calls set to the most held by one group: that number takes
// the place of the total on each line of the module that has one, every other byte stays as it was,
// and a module without such a line gets one at the end. Fails, naming the line, when a line is too long
// to be read whole, since the reports read each of its pieces as a line of its own.
Result<std::string> withRollCallTotals(std::string_view totalsBytes, const std::vector<ModuleLessons>& modules,
                                       const std::string& file, std::vector<TotalChange>& changes);

// The lessons of a class folder, read without creating or changing a file.
struct FolderLessons {
    std::vector<ModuleLessons> modules;
    bool journalFound = false;
    bool totalsFound = false;
    std::string totalsBytes;  // modulesTotal.txt as read
};

// Reads modulesTotal.txt and RollCallJournal.txt of folder ("" for the working folder); a missing file
// reads as empty, one that cannot be read stops with its failure.
Status readFolderLessons(const std::string& folder, FolderLessons& lessons);

struct [[nodiscard]] TotalsWritten {
    Status status;
    std::vector<TotalChange> changes;  // the totals set; none written when empty
};

// Sets the totals of modulesTotal.txt of folder to the roll calls held (withRollCallTotals), writing a
// new file beside it and renaming it over the old one, which is kept first as modulesTotal.txt.bak.
// Writes nothing when no total changes.
TotalsWritten writeRollCallTotals(const std::string& folder, const FolderLessons& lessons);
