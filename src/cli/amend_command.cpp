// attendance-cli amend: changes the status of one mark of the attendance log.
#include "check/escaped_text.h"
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/mark_corrections.h"
#include "rollcall/text_file.h"

#include <cctype>
#include <iostream>

namespace {

// The status code of "1" to "4" or of a status's name in any case; 0 when it is neither.
char statusCode(std::string text) {
    // The cast comes first because tolower is undefined for the negative values that bytes above
    // 0x7F have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char* const names[] = {"present", "absent", "late", "excused"};
    // Codes start at '1', so code - '1' is the index of the name: "LATE" is "late" by now, matches
    // names[2] and gives '3', as "3" does. The whole text must match, so "03" or an empty operand
    // falls through to 0.
    for (char code = '1'; code <= '4'; ++code)
        if (text == std::string(1, code) || text == names[code - '1']) return code;
    return 0;
}

}  // namespace

int runAmend(const CommandArguments& args) {
    std::size_t line = lineNumberOperand(args.operands[0]);
    char status = statusCode(args.operands[1]);
    if (line == 0)
        return commandUsageError("amend", "LINE is a line number of the log, not '" + escapedText(args.operands[0]) + "'");
    if (status == 0)
        return commandUsageError("amend", "STATUS is 1 to 4 or Present, Absent, Late, Excused, not '" +
                                              escapedText(args.operands[1]) + "'");
    const std::string& folder = args.folder;
    if (args.folderGiven && !usableFolder(folder)) return exitUsage;

    // Settling can complete an interrupted correction, so it has to come before the log is read;
    // the mark shown below is then the one on that line afterwards.
    settleFolder(folder);
    const FoundMarks found = readMarksOnLines(folder, {line});
    if (!found.status.ok()) {
        std::cerr << "attendance-cli: " << escapedText(found.status.message()) << '\n';
        return exitUsage;
    }
    const FoundMark* shown = found.onLine(line);
    if (shown == nullptr) {
        std::cout << escapedText(pathIn(folder, attendanceLogFile)) << ':' << line
                  << ": not a well-formed mark (ID,module,status). Nothing changed.\n";
        return exitProblems;
    }
    const Mark* mark = &shown->mark;
    printMarks(std::cout, {mark}, rosterNames(folder));
    // Asking for the status the mark already has is a success: no question is put and correctMarks
    // is not called.
    if (mark->status[0] == status) {
        std::cout << "The mark is " << statusName(mark->status) << " already. Nothing changed.\n";
        return 0;
    }
    std::string question = std::string("Change this mark to ") + statusName(std::string(1, status)) + "?";
    if (!args.has("--yes") && !confirmed(question)) {
        std::cout << "Nothing changed.\n";
        return exitProblems;
    }
    // The line's text as it was read goes along with its number and the new code, so the request
    // carries what the user was shown.
    CorrectionOutcome outcome = correctMarks(folder, {{{line, status}, shown->text}});
    reportLockHeld(outcome);
    if (!outcome.status.ok()) {
        // A failed status does not by itself mean an untouched log: outcome.changed picks the
        // ending, and the exit status is exitProblems either way.
        std::cout << escapedText(outcome.status.message()) << '.' << (outcome.changed ? " The log was corrected.\n"
                                                      : " Nothing changed.\n");
        return exitProblems;
    }
    std::cout << "Line " << line << " changed to " << statusName(std::string(1, status))
              << (mark->journalLine != 0 ? ", and its journal line with it" : "") << ".\n";
    return 0;
}
