// attendance-cli lessons: each module's lesson total beside the roll calls held by each group, and
// modulesTotal.txt set to them.
#include "check/escaped_text.h"
#include "cli/command_line.h"
#include "reports/lesson_totals.h"
#include "rollcall/data_files.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace {

// The modules as a table: the total as the reports read it, the most roll calls of one group, each group's.
void printLessons(const std::vector<ModuleLessons>& modules) {
    // Starts at the length of "MODULE", so that the heading fits when all names are shorter. Names
    // are measured escaped, as they are printed, or the columns would not line up.
    std::size_t moduleWidth = 6;
    for (const ModuleLessons& module : modules) moduleWidth = std::max(moduleWidth, escapedText(module.module).size());
    // The widths 12 and 10 are the lengths of the two headings in those columns. The width set by
    // setw holds for one output only, so it is set before each column; the last needs none.
    auto row = [&](const std::string& module, const std::string& total, const std::string& most,
                   const std::string& groups) {
        std::cout << std::left << std::setw(static_cast<int>(moduleWidth)) << module << "  " << std::setw(12) << total
                  << "  " << std::setw(10) << most << "  " << groups << '\n';
    };
    row("MODULE", "LESSONS HELD", "ROLL CALLS", "BY GROUP");
    for (const ModuleLessons& module : modules) {
        // Builds text such as "A: 3, B: 2"; the comma goes before every group but the first.
        std::string groups;
        for (const auto& [group, count] : module.rollCallsByGroup)
            groups += (groups.empty() ? "" : ", ") + escapedText(group) + ": " + std::to_string(count);
        // A dash marks a total that is not there, which a printed 0 would hide.
        row(escapedText(module.module), module.hasTotal ? std::to_string(lessonTotal(module.total)) : "-",
            module.rollCallsByGroup.empty() ? "-" : std::to_string(module.mostRollCalls),
            groups.empty() ? "-" : groups);
    }
}

}  // namespace

int runLessons(const CommandArguments& args) {
    const std::string& folder = args.folder;
    // An empty folder stands for the working folder and skips the check.
    if (!folder.empty() && !usableFolder(folder)) return exitUsage;
    // Has to come before the files are read, so that an interrupted correction is completed first
    // and the counts do not rest on a half-changed state.
    settleFolder(args.folder);
    FolderLessons lessons;
    if (Status read = readFolderLessons(folder, lessons); !read.ok()) {
        std::cerr << "attendance-cli: " << escapedText(read.message()) << '\n';
        return exitProblems;
    }
    // Only a warning: the table and the comparison still follow, with whatever totals were read.
    if (!lessons.journalFound)
        std::cerr << "attendance-cli: " << escapedText(args.folderGiven ? folder : ".")
                  << " has no RollCallJournal.txt: no roll call is known\n";
    printLessons(lessons.modules);

    // Counted from what was read, for the message of a run without --write. A run that writes
    // reports the changes writeRollCallTotals gives back instead.
    const auto differ = std::count_if(lessons.modules.begin(), lessons.modules.end(),
                                      [](const ModuleLessons& module) { return module.totalDiffers(); });
    if (!args.has("--write")) {
        if (differ == 0)
            std::cout << "Every module with roll calls has them as its total in " << modulesTotalFile << ".\n";
        else
            std::cout << differ << (differ == 1 ? " module has" : " modules have") << " another total in "
                      << modulesTotalFile << " than the roll calls held. Nothing written: add --write to set "
                      << (differ == 1 ? "it" : "them") << ".\n";
        return 0;
    }
    TotalsWritten written = writeRollCallTotals(folder, lessons);
    if (!written.status.ok()) {
        std::cerr << "attendance-cli: " << escapedText(written.status.message()) << ". " << modulesTotalFile
                  << " unchanged.\n";
        return exitProblems;
    }
    // With nothing to change the command ends as a success, before any line that speaks of a
    // written file or a kept old one.
    if (written.changes.empty()) {
        std::cout << "Nothing to change: every module with roll calls has them as its total. Nothing written.\n";
        return 0;
    }
    // An empty before means the module had no line: it prints as "none -> 5 (a line added)", while
    // a changed total prints as "4 -> 5".
    for (const TotalChange& change : written.changes)
        std::cout << escapedText(change.module) << ": " << (change.before.empty() ? "none" : escapedText(change.before))
                  << " -> " << change.after << (change.before.empty() ? " (a line added)" : "") << '\n';
    // A kept old file is mentioned only when there was a totals file to begin with.
    std::cout << modulesTotalFile << " written"
              << (lessons.totalsFound ? std::string("; the old one is kept as ") + modulesTotalFile + ".bak" : "")
              << ".\n";
    return 0;
}
