// attendance-cli remove: takes marks out of the attendance log, by line or by roll call.
#include "check/escaped_text.h"
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <utility>

namespace {

// Removes marks in three stages: it finds them, shows them for confirmation, and hands the
// removals to correctMarks. The marks come either from line numbers or from one roll call, and
// both ways fill the same two lists: marks, for showing and counting, and removals, for the
// correction. Whatever cannot be settled (a line that is no mark, a roll call that is not the only
// one, a question answered no) ends the run before correctMarks is called, so a request is never
// carried out in part for such a reason.
const char* const usage = "usage: attendance-cli remove LINE... [FOLDER] or remove --roll-call WHEN "
                          "[--module CODE] [--group G] [FOLDER]";

// The marks of the one roll call that WHEN, --module and --group name; false, with the reason printed and
// the exit status set, when they name none or several (one second may see roll calls of several groups start).
bool marksOfOneRollCall(const CommandArguments& args, const MarkLog& log, const MarkFiles& files,
                        std::vector<const Mark*>& marks, int& status) {
    // The start time is matched first and the module and group narrow the result; on false the
    // caller returns status at once and leaves marks unused.
    const std::string when = args.value("--roll-call");
    const bool byModule = args.has("--module"), byGroup = args.has("--group");
    std::map<std::pair<std::string_view, std::string_view>, std::size_t> rollCalls;  // module and group: marks
    for (const Mark* mark : marksOfRollCall(log, when)) {
        // Whether the option was given decides, not whether its value is empty: a given but empty
        // --group keeps only marks whose journal group is empty.
        if ((byModule && mark->journal.module != args.value("--module")) ||
            (byGroup && mark->journal.group != args.value("--group")))
            continue;
        marks.push_back(mark);
        // A new pair starts at 0, so each entry ends as the number of its marks: 12 marks of group
        // A and 1 of group B in module M1 make two entries, 12 and 1.
        ++rollCalls[{mark->journal.module, mark->journal.group}];
    }
    if (marks.empty()) {
        std::cout << "No mark of " << escapedText(files.logPath) << " goes with a roll call started "
                  << escapedText(when) << (byModule ? " of module " + escapedText(args.value("--module")) : "")
                  << (byGroup ? " for group " + escapedText(args.value("--group")) : "") << " in "
                  << escapedText(files.journalPath) << ". Nothing changed.\n";
        status = exitProblems;
        return false;
    }
    // Several pairs mean the request is ambiguous, and none is picked. The entries above read
    // "module M1 group A (12 marks), module M1 group B (1 mark)", in the map's order by module,
    // then group.
    if (rollCalls.size() > 1) {
        std::string named;
        for (const auto& [rollCall, count] : rollCalls)
            named += (named.empty() ? "" : ", ") + std::string("module ") + std::string(rollCall.first) + " group " +
                     std::string(rollCall.second) + " (" + std::to_string(count) + (count == 1 ? " mark)" : " marks)");
        status = commandUsageError("remove", escapedText(std::to_string(rollCalls.size()) + " roll calls were started at " +
                                                         when + ": " + named + "; name one with --module CODE --group G"));
        return false;
    }
    return true;
}

}  // namespace

// Checks the operands, collects the marks by line or by roll call, prints them, asks, and corrects
// the log. Each early return comes before correctMarks, the one call here that changes the log.
int runRemove(const CommandArguments& args) {
    std::vector<std::string> operands = args.operands;
    const bool byRollCall = args.has("--roll-call");
    // Line numbers first; a last operand that is no number is the folder.
    std::string folder;
    bool folderGiven = false;
    if (!operands.empty() && lineNumberOperand(operands.back()) == 0) {
        folder = operands.back();
        folderGiven = true;
        operands.pop_back();
    }
    // Exactly one of the two ways must be used: a bare "remove" is false against true and
    // "--roll-call WHEN 5" is true against false, so both are refused, while "remove 5" is false
    // against false and goes on.
    if (byRollCall != operands.empty()) return commandUsageError("remove", usage);
    if (!byRollCall && (args.has("--module") || args.has("--group")))
        return commandUsageError("remove", "--module and --group name a roll call, with --roll-call WHEN");
    // Only the last operand may be a folder, so "remove 5 x 7" gets here with x still among the
    // lines and is refused.
    for (const std::string& operand : operands)
        if (lineNumberOperand(operand) == 0)
            return commandUsageError("remove", "LINE is a line number of the log, not '" + escapedText(operand) + "'");
    // "remove 5 2026" in a folder holding the class folder 2026 would otherwise remove line 2026 here.
    if (!folderGiven && !operands.empty() && isFolder(operands.back()))
        return commandUsageError("remove", "'" + escapedText(operands.back()) +
                                               "' is a line number and a folder here: give the folder as ./" +
                                               escapedText(operands.back()) + ", or the class folder after the lines");
    if (folderGiven && !usableFolder(folder)) return exitUsage;

    settleFolder(folder);
    // Already escaped, so it is for messages only; files are reached through folder.
    const std::string logPath = escapedText(pathIn(folder, attendanceLogFile));
    // A roll call's marks are found by pairing the whole log with the journal; lines asked for, while both stream past.
    MarkFiles files;
    MarkLog log;
    FoundMarks found;
    // The pointers lead into log or found, which are therefore declared outside the branches:
    // printMarks reads through them after the branch has ended.
    std::vector<const Mark*> marks;
    std::vector<ConfirmedChange> removals;
    if (byRollCall) {
        files = readMarkFiles(folder);
        if (!files.status.ok()) {
            std::cerr << "attendance-cli: " << escapedText(files.status.message()) << '\n';
            return exitUsage;
        }
        log = readMarkLog(files.logBytes, files.journalBytes);
        // Set by marksOfOneRollCall only when it gives false, and then it is the exit status.
        int status = 0;
        if (!marksOfOneRollCall(args, log, files, marks, status)) return status;
        removals = removalsOf(log, marks);
    } else {
        std::vector<std::size_t> lines;
        for (const std::string& operand : operands) lines.push_back(lineNumberOperand(operand));
        found = readMarksOnLines(folder, lines);
        if (!found.status.ok()) {
            std::cerr << "attendance-cli: " << escapedText(found.status.message()) << '\n';
            return exitUsage;
        }
        // The loop goes on after a bad line, so that one run names all of them; a single one is
        // enough to leave the whole log as it is.
        bool refused = false;
        // Sorted and without repeats, "remove 7 5 7" shows and counts two marks, 5 and 7; a line
        // given twice would otherwise be listed and removed twice.
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        for (std::size_t line : lines) {
            const FoundMark* shown = found.onLine(line);
            if (shown == nullptr) {
                std::cout << logPath << ':' << line << ": not a well-formed mark (ID,module,status)\n";
                refused = true;
            } else {
                marks.push_back(&shown->mark);
                // The removal carries the text read from the line as well as its number, so the
                // correction knows what the user was shown.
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
    // With --yes the question is never put, but the marks are still printed above. A refusal ends
    // with exitProblems, not 0, so a script can tell that nothing was removed.
    if (!args.has("--yes") && !confirmed(question)) {
        std::cout << "Nothing changed.\n";
        return exitProblems;
    }
    CorrectionOutcome outcome = correctMarks(folder, removals);
    // Called before the status is looked at, so it runs for a failed correction as well as for a
    // successful one.
    reportLockHeld(outcome);
    if (!outcome.status.ok()) {
        // A failure does not by itself mean an untouched log: outcome.changed decides which of the
        // two the message says.
        std::cout << escapedText(outcome.status.message()) << '.' << (outcome.changed ? " The log was corrected.\n"
                                                      : " Nothing changed.\n");
        return exitProblems;
    }
    std::cout << marks.size() << (marks.size() == 1 ? " mark" : " marks") << " removed; the old log is kept as "
              << logPath << ".bak.\n";
    return 0;
}
