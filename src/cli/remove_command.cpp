// attendance-cli remove: takes marks out of the attendance log, by line or by roll call.
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <iostream>

int runRemove(const CommandArguments& args) {
    std::vector<std::string> operands = args.operands;
    bool byRollCall = args.has("--roll-call");
    // Line numbers first; a last operand that is no number is the folder.
    std::string folder;
    if (!operands.empty() && lineNumberOperand(operands.back()) == 0) {
        folder = operands.back();
        operands.pop_back();
    }
    if (byRollCall != operands.empty())
        return commandUsageError("remove", "usage: attendance-cli remove LINE... [FOLDER] or remove --roll-call WHEN [FOLDER]");
    for (const std::string& operand : operands)
        if (lineNumberOperand(operand) == 0)
            return commandUsageError("remove", "LINE is a line number of the log, not '" + operand + "'");

    settleFolder(folder);
    MarkFiles files = readMarkFiles(folder);
    if (!files.status.ok()) {
        std::cerr << "attendance-cli: " << files.status.message() << '\n';
        return exitUsage;
    }
    MarkLog log = readMarkLog(files.logBytes, files.journalBytes);
    std::vector<const Mark*> marks;
    if (byRollCall) {
        std::string when = args.value("--roll-call");
        marks = marksOfRollCall(log, when);
        if (marks.empty()) {
            std::cout << "No mark of " << files.logPath << " goes with a roll call started " << when << " in "
                      << files.journalPath << ". Nothing changed.\n";
            return exitProblems;
        }
    } else {
        bool refused = false;
        for (const std::string& operand : operands) {
            std::size_t line = lineNumberOperand(operand);
            const Mark* mark = markOnLine(log, line);
            if (mark == nullptr) {
                std::cout << files.logPath << ':' << line << ": not a well-formed mark (ID,module,status)\n";
                refused = true;
            } else if (std::find(marks.begin(), marks.end(), mark) == marks.end()) {
                marks.push_back(mark);
            }
        }
        if (refused) {
            std::cout << "Nothing changed.\n";
            return exitProblems;
        }
        std::sort(marks.begin(), marks.end(), [](const Mark* a, const Mark* b) { return a->line < b->line; });
    }
    printMarks(std::cout, marks, rosterNames(folder));
    std::string question = "Remove " + std::string(marks.size() == 1 ? "this mark" : "these " + std::to_string(marks.size()) + " marks") + "?";
    if (!args.has("--yes") && !confirmed(question)) {
        std::cout << "Nothing changed.\n";
        return exitProblems;
    }
    CorrectionOutcome outcome = correctMarks(folder, removalsOf(log, marks));
    if (!outcome.status.ok()) {
        std::cout << outcome.status.message() << '.' << (outcome.changed ? " The log was corrected.\n"
                                                      : " Nothing changed.\n");
        return exitProblems;
    }
    std::cout << marks.size() << (marks.size() == 1 ? " mark" : " marks") << " removed; the old log is kept as "
              << files.logPath << ".bak.\n";
    return 0;
}
