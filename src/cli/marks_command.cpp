// attendance-cli marks: the marks of the attendance log with their line numbers, names and times.
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <iostream>

int runMarks(const CommandArguments& args) {
    settleFolder(args.folder);
    MarkFiles files = readMarkFiles(args.folder);
    if (!files.status.ok()) {
        std::cerr << "attendance-cli: " << files.status.message() << '\n';
        return exitUsage;
    }
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    auto selected = [&args](std::string_view id, std::string_view module) {
        return (!args.has("--id") || id == args.value("--id")) && (!args.has("--module") || module == args.value("--module"));
    };
    std::vector<const Mark*> shown;
    std::size_t withoutJournal = 0;
    for (const Mark& mark : log.marks) {
        if (!selected(mark.id, mark.module)) continue;
        shown.push_back(&mark);
        withoutJournal += mark.journalLine == 0;
    }
    std::vector<const std::pair<std::size_t, JournalEntry>*> orphans;
    for (const auto& line : log.journalWithoutMark)
        if (selected(line.second.id, line.second.module)) orphans.push_back(&line);

    const RosterNames names = rosterNames(args.folder);
    printMarks(std::cout, shown, names);
    if (!orphans.empty()) {
        std::cout << "\nLines of " << files.journalPath << " whose mark is not in " << files.logPath
                  << " (removed, or never written):\n";
        printJournalLinesWithoutMark(std::cout, orphans, names);
        std::cout << '\n';
    }
    std::cout << shown.size() << " of " << log.marks.size() << " marks shown";
    if (withoutJournal > 0)
        std::cout << "; " << withoutJournal << (withoutJournal == 1 ? " has" : " have") << " no line in "
                  << files.journalPath << " (ROLL CALL \"-\": made before it was kept, or not by a roll call)";
    if (!orphans.empty())
        std::cout << "; " << orphans.size() << (orphans.size() == 1 ? " line" : " lines") << " of "
                  << files.journalPath << " without a mark";
    if (log.notMarks > 0)
        std::cout << "; " << log.notMarks << " lines of " << files.logPath
                  << " are no well-formed mark (see 'attendance-cli check')";
    std::cout << ".\n";
    return 0;
}
