// attendance-cli marks: the marks of the attendance log with their line numbers, names and times.
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <iostream>

int runMarks(const std::vector<std::string>& args) {
    CommandArguments parsed = parseCommandArguments(args, {"--id", "--module"}, {});
    if (!parsed.error.empty()) return commandUsageError("marks", parsed.error);
    if (parsed.operands.size() > 1)
        return commandUsageError("marks", "usage: attendance-cli marks [FOLDER] [--id ID] [--module CODE]");
    MarkFiles files = readMarkFiles(parsed.operands.empty() ? std::string() : parsed.operands[0]);
    if (!files.status.ok()) {
        std::cerr << "attendance-cli: " << files.status.message() << '\n';
        return exitUsage;
    }
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<const Mark*> shown;
    for (const Mark& mark : log.marks)
        if ((!parsed.has("--id") || mark.id == parsed.value("--id")) &&
            (!parsed.has("--module") || mark.module == parsed.value("--module")))
            shown.push_back(&mark);
    printMarks(std::cout, shown, rosterNames(parsed.operands.empty() ? std::string() : parsed.operands[0]));
    std::cout << shown.size() << " of " << log.marks.size() << " marks shown";
    if (log.notMarks > 0)
        std::cout << "; " << log.notMarks << " lines of " << files.logPath
                  << " are no well-formed mark (see 'attendance-cli check')";
    std::cout << ".\n";
    return 0;
}
