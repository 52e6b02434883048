// attendance-cli remove: takes marks out of the attendance log, by line or by roll call.
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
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
    const std::string logPath = pathIn(folder, attendanceLogFile), journalPath = pathIn(folder, rollCallJournalFile);
    // A roll call's marks are found by pairing the whole log with the journal; lines asked for, while both stream past.
    MarkFiles files;
    MarkLog log;
    FoundMarks found;
    std::vector<const Mark*> marks;
    std::vector<ConfirmedChange> removals;
    if (byRollCall) {
        files = readMarkFiles(folder);
        if (!files.status.ok()) {
            std::cerr << "attendance-cli: " << files.status.message() << '\n';
            return exitUsage;
        }
        log = readMarkLog(files.logBytes, files.journalBytes);
        std::string when = args.value("--roll-call");
        marks = marksOfRollCall(log, when);
        if (marks.empty()) {
            std::cout << "No mark of " << logPath << " goes with a roll call started " << when << " in "
                      << journalPath << ". Nothing changed.\n";
            return exitProblems;
        }
        removals = removalsOf(log, marks);
    } else {
        std::vector<std::size_t> lines;
        for (const std::string& operand : operands) lines.push_back(lineNumberOperand(operand));
        found = readMarksOnLines(folder, lines);
        if (!found.status.ok()) {
            std::cerr << "attendance-cli: " << found.status.message() << '\n';
            return exitUsage;
        }
        bool refused = false;
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        for (std::size_t line : lines) {
            const FoundMark* shown = found.onLine(line);
            if (shown == nullptr) {
                std::cout << logPath << ':' << line << ": not a well-formed mark (ID,module,status)\n";
                refused = true;
            } else {
                marks.push_back(&shown->mark);
                removals.push_back({{line, 0}, shown->text});
            }
        }
        if (refused) {
            std::cout << "Nothing changed.\n";
            return exitProblems;
        }
    }
    printMarks(std::cout, marks, rosterNames(folder));
    std::string question = "Remove " + std::string(marks.size() == 1 ? "this mark" : "these " + std::to_string(marks.size()) + " marks") + "?";
    if (!args.has("--yes") && !confirmed(question)) {
        std::cout << "Nothing changed.\n";
        return exitProblems;
    }
    CorrectionOutcome outcome = correctMarks(folder, removals);
    reportLockHeld(outcome);
    if (!outcome.status.ok()) {
        std::cout << outcome.status.message() << '.' << (outcome.changed ? " The log was corrected.\n"
                                                      : " Nothing changed.\n");
        return exitProblems;
    }
    std::cout << marks.size() << (marks.size() == 1 ? " mark" : " marks") << " removed; the old log is kept as "
              << logPath << ".bak.\n";
    return 0;
}
