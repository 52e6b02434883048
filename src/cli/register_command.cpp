// attendance-cli register: each roll call of one day with the status of every student it marked, as
// a tab-separated list on standard output or as an Excel workbook.
#include "cli/register_command.h"

#include "check/escaped_text.h"
#include "reports/register.h"
#include "reports/register_workbook.h"
#include "reports/workbook_file.h"

#include <iostream>
#include <string>

// Gathers the roll calls of one local day from a class folder and gives them out as an escaped
// table on standard output or as a workbook. Folder, day, module and the workbook's place are
// settled first, so that a bad one ends the run before the register is read. readFolderRegister
// then fills one FolderRegister, from which both outputs take their roll calls. Notices and
// failures are written to standard error here, which keeps them out of a redirected table.
const char* const registerHelp =
    "Usage: attendance-cli register [FOLDER] [--module CODE] [--date DATE] [--xlsx FILE]\n"
    "Prints each roll call started on DATE (YYYY-MM-DD, the local day; today when left out) as\n"
    "RollCallJournal.txt of FOLDER (the working folder when left out) tells of it: a line with its\n"
    "date, time, module and group, then a line for every student it marked, in class-list order, with\n"
    "the name from studentList.txt, the ID and the status as it stands in AttendanceRecord.txt after\n"
    "any amend (Present, Absent, Late or Excused). A mark since removed from the log is left out.\n"
    "Roll calls follow in the order they started, an empty line between two.\n"
    "\n"
    "Options:\n"
    "  --module CODE   only the roll calls of module CODE\n"
    "  --date DATE     the day, YYYY-MM-DD; today when left out\n"
    "  --xlsx FILE     write an Excel workbook to FILE instead: one sheet per roll call, at most\n"
    "                  250 (a last sheet says how many were left out); FILE is replaced whole, a\n"
    "                  link at FILE replaced and its target untouched; a folder or pipe is refused\n"
    "\n"
    "The list is tab-separated with CR LF line breaks. Nothing is written into the class folder unless\n"
    "FILE is there. A day without roll calls prints nothing and says so on standard error.\n"
    "\n"
    "Exit status: 0 when the register was made (whatever it holds), 1 when a file could not be read or\n"
    "the workbook could not be written, 2 on a usage error or a folder that cannot be used.\n";

int runRegister(const CommandArguments& args) {
    // Only for messages and the folder check: without a FOLDER operand they speak of ".", while
    // the reader gets args.folder as it stands.
    const std::string shownFolder = args.folderGiven ? args.folder : ".";
    if (!usableFolder(shownFolder)) return exitUsage;
    settleFolder(args.folder);
    // Worked out once, so that the reading, the notice and the workbook name the same day even
    // when midnight passes during the run.
    const std::string day = args.has("--date") ? args.value("--date") : todayLocalDay();
    const std::string module = args.value("--module");
    if (args.has("--xlsx")) {
        // Asked before anything is read, so that a refused FILE costs no reading of the class
        // folder.
        if (Status place = placeForWorkbook(args.value("--xlsx")); !place.ok()) {
            std::cerr << "attendance-cli: " << place.message() << '\n';
            return exitFailure;
        }
    }

    FolderRegister folderRegister;
    if (Status read = readFolderRegister(args.folder, day, module, folderRegister); !read.ok()) {
        std::cerr << "attendance-cli: " << escapedText(read.message()) << '\n';
        return exitFailure;
    }
    // At most one notice is given, a missing journal before an empty day, and neither ends the
    // run: with --xlsx the workbook is still written and the status is 0.
    if (!folderRegister.journalFound)
        std::cerr << "attendance-cli: " << escapedText(shownFolder) << " has no RollCallJournal.txt: its roll calls are unknown\n";
    else if (folderRegister.rollCalls.empty())
        std::cerr << "attendance-cli: no roll call" << (module.empty() ? "" : " of " + escapedText(module)) << " on " << day << '\n';

    if (args.has("--xlsx")) {
        if (Status written = writeRegisterWorkbook(args.value("--xlsx"), folderRegister.rollCalls, day); !written.ok()) {
            std::cerr << "attendance-cli: " << escapedText(written.message()) << '\n';
            return exitFailure;
        }
        return 0;
    }
    std::string text;
    writeRegisterTable(folderRegister.rollCalls, text);
    // Each cell escaped for the terminal, as the summary's.
    return printOutput(escapedTable(text), "the register");
}
