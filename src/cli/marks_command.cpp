// attendance-cli marks: the marks of the attendance log with their line numbers, names and times.
#include "check/escaped_text.h"
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <iostream>

int runMarks(const CommandArguments& args) {
    // When no folder was named there is nothing to check, and the empty path stands for the
    // working folder.
    if (args.folderGiven && !usableFolder(args.folder)) return exitUsage;
    // Comes before readMarks so that an interrupted correction is settled first and the line
    // numbers shown belong to the settled log.
    settleFolder(args.folder);
    const std::string logPath = escapedText(pathIn(args.folder, attendanceLogFile));
    const std::string journalPath = escapedText(pathIn(args.folder, rollCallJournalFile));
    // Whether a filter was given is kept apart from its value, so an empty --id looks for an empty
    // ID instead of turning the filter off.
    const bool byId = args.has("--id"), byModule = args.has("--module");
    const std::string wantedId = args.value("--id"), wantedModule = args.value("--module");
    // Both filters must match when both are given, and a filter left out matches everything. The
    // same test picks the marks and the journal lines, so the two listings cover the same
    // selection.
    auto selected = [&](std::string_view id, std::string_view module) {
        return (!byId || id == wantedId) && (!byModule || module == wantedModule);
    };
    // Only the marks shown are held: the log and the journal stream past.
    const FoundMarks found = readMarks(
        args.folder, [&](std::size_t, std::string_view id, std::string_view module) { return selected(id, module); },
        selected);
    if (!found.status.ok()) {
        std::cerr << "attendance-cli: " << escapedText(found.status.message()) << '\n';
        return exitUsage;
    }
    std::vector<const Mark*> shown;
    std::size_t withoutJournal = 0;
    for (const auto& mark : found.marks) {
        // Points into found.marks instead of copying, so found must stay alive until the tables
        // are printed.
        shown.push_back(&mark->mark);
        // The comparison adds 1 for a mark without a journal line and 0 for any other.
        withoutJournal += mark->mark.journalLine == 0;
    }
    std::vector<const std::pair<std::size_t, JournalEntry>*> orphans;
    for (const auto& line : found.journalWithoutMark) orphans.push_back(&line);

    const RosterNames names = rosterNames(args.folder);
    // Called even when nothing was selected, so the heading and the closing count still appear.
    printMarks(std::cout, shown, names);
    if (!orphans.empty()) {
        std::cout << "\nLines of " << journalPath << " whose mark is not in " << logPath
                  << " (removed, or never written):\n";
        printJournalLinesWithoutMark(std::cout, orphans, names);
        std::cout << '\n';
    }
    // The closing sentence is put together from parts, each left out when its count is 0, and
    // ended by the full stop below. It can read "3 of 40 marks shown; 1 has no line in ...". The
    // first number is the selection, the second comes from the whole reading.
    std::cout << shown.size() << " of " << found.allMarks << " marks shown";
    if (withoutJournal > 0)
        std::cout << "; " << withoutJournal << (withoutJournal == 1 ? " has" : " have") << " no line in "
                  << journalPath << " (ROLL CALL \"-\": made before it was kept, or not by a roll call)";
    if (!orphans.empty())
        std::cout << "; " << orphans.size() << (orphans.size() == 1 ? " line" : " lines") << " of "
                  << journalPath << " without a mark";
    if (found.notMarks > 0)
        std::cout << "; " << found.notMarks << " lines of " << logPath
                  << " are no well-formed mark (see 'attendance-cli check')";
    std::cout << ".\n";
    return 0;
}
