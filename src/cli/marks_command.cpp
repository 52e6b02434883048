// attendance-cli marks: the marks of the attendance log with their line numbers, names and times.
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <iostream>

int runMarks(const CommandArguments& args) {
    MarkFiles files = readMarkFiles(args.folder);
    if (!files.status.ok()) {
        std::cerr << "attendance-cli: " << files.status.message() << '\n';
        return exitUsage;
    }
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<const Mark*> shown;
    for (const Mark& mark : log.marks)
        if ((!args.has("--id") || mark.id == args.value("--id")) &&
            (!args.has("--module") || mark.module == args.value("--module")))
            shown.push_back(&mark);
    printMarks(std::cout, shown, rosterNames(args.folder));
    std::cout << shown.size() << " of " << log.marks.size() << " marks shown";
    if (log.notMarks > 0)
        std::cout << "; " << log.notMarks << " lines of " << files.logPath
                  << " are no well-formed mark (see 'attendance-cli check')";
    std::cout << ".\n";
    return 0;
}
