// attendance-cli: checks a class folder and writes its reports without the window, with the same
// files and the same rules as the window's buttons.
#include "check/class_check.h"
#include "check/escaped_text.h"
#include "cli/command_line.h"
#include "cli/register_command.h"
#include "cli/summary_command.h"
#include "platform/os_arguments.h"
#include "platform/os_files.h"
#include "reports/module_report.h"
#include "reports/student_report.h"
#include "rollcall/correction_record.h"
#include "rollcall/mark_corrections.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed when the first argument asks for help. The command list here is plain text with no link
// to the commands table below, so a command added to, renamed in or dropped from the table needs
// the same change here. The text ends with its own line break, as main adds none.
const char* const toolHelp =
    "Usage: attendance-cli COMMAND [ARGUMENTS]\n"
    "Checks the files of a class folder and writes its reports without the window.\n"
    "\n"
    "Commands:\n"
    "  check [FOLDER]                  list every problem in the class files that keeps a student,\n"
    "                                  a mark or a lesson total out of a roll call or a report\n"
    "  module-report MODULE [FOLDER]   write ModuleReport.xls, as \"Get Module Report\" does\n"
    "  student-report NUMBER [FOLDER]  write StudentReport.xls, as \"Get Student Report\" does\n"
    "  summary [OPTIONS] [FOLDER]      every student's counts and absence percentage in every module,\n"
    "                                  as a tab-separated table or an Excel workbook\n"
    "  import-roster CSV [FOLDER]      write studentList.txt from a CSV export of the student records\n"
    "  photos SOURCE [FOLDER]          make the <ID>.bmp photos from the JPEG, PNG and BMP files of SOURCE\n"
    "  marks [FOLDER]                  list the marks of the attendance log with their line numbers\n"
    "  amend LINE STATUS [FOLDER]      change the status of one mark\n"
    "  remove LINE... [FOLDER]         remove marks (or all of one roll call: --roll-call WHEN, with\n"
    "                                  --module CODE --group G when several started that second)\n"
    "  lessons [FOLDER] [--write]      each module's lesson total beside the roll calls held by each group;\n"
    "                                  --write sets modulesTotal.txt to them\n"
    "  register [OPTIONS] [FOLDER]     each roll call of a day with every student's status: who was\n"
    "                                  missing on a date, as a tab-separated list or an Excel workbook\n"
    "\n"
    "FOLDER is the class folder, the working folder when left out.\n"
    "'attendance-cli COMMAND --help' tells more about one command.\n";

// The field numbers matter to anyone editing a roster by hand. With module codes in fields 5 and 6
// and no empty fields after them, the strand stands in field 7, and the roll call still finds it
// because it looks in the last field; the reports count module codes by fixed position, 5 to 12.
// The exit status described here rests on runCheck returning exitProblems for problems alone.
const char* const checkHelp =
    "Usage: attendance-cli check [FOLDER]\n"
    "Reads studentList.txt, the photos <ID>.bmp, modulesTotal.txt and AttendanceRecord.txt of FOLDER\n"
    "(the working folder when left out) and prints every problem as FILE:LINE: message, then a\n"
    "one-line summary. Of a problem that repeats, the first few lines are shown and the rest counted.\n"
    "Among the roster's problems: a value that a spreadsheet runs as a formula (a name, ID, group\n"
    "or code starting with = + - @), holds a control character (tab, NUL) or is not valid UTF-8; a\n"
    "module code holding ; | or white space (several codes in one field); IDs that differ only in\n"
    "the case of their ASCII letters (one photo file on Windows).\n"
    "Warnings, which lose no student, mark or total, follow as FILE: warning: message: marks\n"
    "without a line in RollCallJournal.txt and journal lines without a mark, and two roll calls of\n"
    "one module and group on one day.\n"
    "Writes nothing: no file is created or changed.\n"
    "\n"
    "The roster, studentList.txt, holds one student a line, its fields separated by commas and\n"
    "counted from 1: name (1), ID (2), lecture group 1-4 (3), lab group A-D (4), module codes\n"
    "(5 to 12), strand E, CP or C (13). The reports read the module codes from fields 5 to 12;\n"
    "the roll call finds the module code in any field, a lecture group in field 3, a lab group in\n"
    "field 4 and a strand in the last field, after the module codes.\n"
    "\n"
    "Exit status: 0 when nothing is wrong (warnings or not), 1 when problems were found, 2 on a\n"
    "usage error or a folder that cannot be used.\n";

// The alerts listed under the exit status are the three cases that runModuleReport tests: a file
// not read, a module on no roster line, and a report not written. A change to those tests has to
// be carried over here.
const char* const moduleReportHelp =
    "Usage: attendance-cli module-report MODULE [FOLDER]\n"
    "Writes ReportModuleInfo.txt and ModuleReport.xls in FOLDER (the working folder when left out)\n"
    "for module MODULE, byte for byte as the window's \"Get Module Report\" button does.\n"
    "The window's alert text goes to standard error.\n"
    "\n"
    "Exit status: 0 when the report was written without an alert, 1 after an alert (the module is on\n"
    "no roster line, a file could not be read or written), 2 on a usage error or a folder that cannot be used.\n";

// Unlike the module report, this text names no alert for something absent from the roster, and
// runStudentReport tests for none: its failures are a file not read and a report not written.
const char* const studentReportHelp =
    "Usage: attendance-cli student-report NUMBER [FOLDER]\n"
    "Writes ReportStudentInfo.txt and StudentReport.xls in FOLDER (the working folder when left out)\n"
    "for the student with ID NUMBER, byte for byte as the window's \"Get Student Report\" button does.\n"
    "The window's alert text goes to standard error.\n"
    "\n"
    "Exit status: 0 when the report was written, 1 when a file could not be read or written, 2 on a\n"
    "usage error or a folder that cannot be used.\n";

// Prints a message on standard error, with what came from the command line or the files escaped.
void printError(const std::string& message) {
    // The whole message is escaped here, so callers pass names and operands as they are; escaping
    // them beforehand would escape them twice. The line break is added outside the escaped text so
    // that it stays a real one.
    std::cerr << escapedText(message) << '\n';
}

// The option names must agree with the import-roster entry of the commands table, which is what
// the parser is given. That entry lists the options without marking which are required, so the
// need for --id and the choice between --name and --first with --last are stated only here as far
// as the table goes. As an example of --group, "Tutorial 7=3" gives the lecture value "Tutorial 7"
// the code 3, which the ending rule cannot find because 7 is not 1 to 4.
const char* const importRosterHelp =
    "Usage: attendance-cli import-roster CSV [FOLDER] --id COL (--name COL | --first COL --last COL)\n"
    "         --lecture COL --lab COL [--strand COL] --module COL... [--separator SEP] [--group VALUE=CODE]...\n"
    "         [--write [--replace]]\n"
    "Makes the roster studentList.txt of FOLDER (the working folder when left out) from a CSV file with\n"
    "a header row, such as the student records system exports. A UTF-8 byte-order mark is dropped; the\n"
    "separator (',', ';' or 'tab') is found from the header unless --separator gives it; quoted fields\n"
    "may hold separators and line breaks. COL is a column's header name, in any case.\n"
    "\n"
    "  --name COL              the name, \"First Last\" or \"Last, First\" (written \"First Last\")\n"
    "  --first COL --last COL  or the name in two columns\n"
    "  --id COL                the student's ID\n"
    "  --lecture COL           the lecture group: a value ending in 1 to 4 (\"2\", \"Lecture 2\") gives 1 to 4\n"
    "  --lab COL               the lab group: a value ending in one letter A to D (\"B\", \"Lab C\") gives A to D\n"
    "  --strand COL            the strand: E, CP or C, or a name that begins Elec, Comp or Comm\n"
    "  --module COL            a module code; give it once a column, or name one column holding a module\n"
    "                          per row (the rows of one ID are then one student). A cell of several codes\n"
    "                          is split on the first of ; , | it holds, else on white space; the output\n"
    "                          says on which, and a code still holding a separator is a problem\n"
    "  --group VALUE=CODE      the button code (1-4, A-D, E, CP, C) of a group value the rules above miss\n"
    "  --write                 write studentList.txt (through a temporary file and a rename)\n"
    "  --replace               replace a roster that holds lines; the old one is kept as studentList.txt.bak\n"
    "\n"
    "Every row that cannot become a roster line is printed as CSV:LINE: message, and then nothing is\n"
    "written; so is a row that gives an ID of the roster now in FOLDER another name, since the ID's\n"
    "marks would be shown as another student's. A name, ID, group or module code is refused when it\n"
    "starts with = + - @ (a spreadsheet runs it as a formula; an ID -5 too, while a hyphen or\n"
    "apostrophe inside, Mary-Jane, O'Brien, is fine), holds a control character (tab, NUL) or is not\n"
    "valid UTF-8; so is an ID that differs from an earlier row's only in letter case (ASCII).\n"
    "Control characters in the messages are shown as \\xNN.\n"
    "Without --write the lines are printed, not written.\n"
    "After writing, the checks of 'attendance-cli check' run on the class folder.\n"
    "\n"
    "Exit status: 0 when the roster was made, 1 when rows cannot be imported or a file cannot be\n"
    "written, 2 on a usage error or a CSV file that cannot be read.\n";

// Fitting the box uses one factor for both sides: a picture of 900x600 is halved to 450x300, while
// one of 300x200 keeps its size because nothing is enlarged. The turn by the EXIF orientation
// decides which side is the width, so the sizes to compare with the box are those of the upright
// picture.
const char* const photosHelp =
    "Usage: attendance-cli photos SOURCE [FOLDER] [--map FILE.csv] [--replace]\n"
    "Makes the photo <ID>.bmp in FOLDER (the working folder when left out) of every student of its\n"
    "studentList.txt from the JPEG, PNG and BMP files of the folder SOURCE (.jpg, .jpeg, .png, .bmp in any\n"
    "case) named by the student's ID, or named for an ID in FILE.csv (rows \"ID,file name\"). Each photo\n"
    "is turned upright by its EXIF orientation, shrunk (never enlarged) to fit the 450x450 photo box\n"
    "keeping its proportions, each pixel the average of the area it covers, and written as a 24-bit\n"
    "bitmap through a temporary file and a rename. An existing <ID>.bmp is kept unless --replace is given.\n"
    "Prints each file converted with its sizes before and after, each skipped and why, and the students\n"
    "still without a photo (a folder at <ID>.bmp is none). An ID holding a NUL byte, a control character,\n"
    "'/' or '\\' names no photo file: a row of FILE.csv with one is refused and nothing converted.\n"
    "Skipped with the reason: a file cut short or corrupt, a picture of more than 100 megapixels or\n"
    "65,535 pixels a side, a JPEG or PNG file over 64 MB, a progressive JPEG of more than 200 scans or\n"
    "that would take more than 150 MB to decode, and HEIC/HEIF and AVIF files (.heic, .heif, .hif, .avif,\n"
    "or by their contents), which are not supported: save them as JPEG.\n"
    "\n"
    "Exit status: 0 when every photo taken was converted, 1 when a file could not be read, converted or\n"
    "written, 2 on a usage error, a SOURCE that cannot be listed or a roster that cannot be read.\n";

const char* const marksHelp =
    "Usage: attendance-cli marks [FOLDER] [--id ID] [--module CODE]\n"
    "Lists the marks of AttendanceRecord.txt in FOLDER (the working folder when left out), of one student\n"
    "or one module when asked: the line number, ID, module, status, the student's name from\n"
    "studentList.txt, and from RollCallJournal.txt when the mark is there the time its roll call was\n"
    "started and the time of the mark. The line numbers are those that amend and remove take.\n"
    "A mark is paired with the latest journal line of the same ID, module and status that no later mark\n"
    "has taken: a mark without one (made before the journal was kept, or not by a roll call) shows \"-\",\n"
    "and journal lines whose mark is not in the log (removed, or never written) are listed after the\n"
    "marks with their journal line numbers. Control characters of the files are shown as \\xNN.\n"
    "Writes nothing.\n";

// The status can be written in place because its code is a single character, '1' to '4', so no
// later byte of the log moves. The words and numbers accepted are those of statusCode in
// amend_command.cpp, and "already so" is the early return of runAmend that leaves the log alone.
const char* const amendHelp =
    "Usage: attendance-cli amend LINE STATUS [FOLDER] [--yes]\n"
    "Changes the status of the mark on line LINE of AttendanceRecord.txt (see 'attendance-cli marks') to\n"
    "STATUS: 1 Present, 2 Absent, 3 Late, 4 Excused (the number or the word). Shows the mark and asks\n"
    "first unless --yes is given. The journal line of the mark changes with it. The status is written\n"
    "in place (it keeps the line's length) while copies of the program that append to the log wait\n"
    "their turn (a moment). The old log and journal are kept as AttendanceRecord.txt.bak and\n"
    "RollCallJournal.txt.bak (the last five corrections' as .bak to .bak.5), and the change is appended\n"
    "to AttendanceCorrections.csv. Killed at any moment, a correction leaves both files as they were or\n"
    "is completed by the next command that reads them.\n"
    "\n"
    "Exit status: 0 when changed (or already so), 1 when the line is no well-formed mark, the answer\n"
    "was no or a file could not be written, 2 on a usage error or a folder that is not there.\n";

// There are two ways to name the marks, by line or by roll call, and the folder may follow either.
// The commands table cannot fix the number of operands for this, so it accepts any number and has
// no usage line of its own; the rules for telling a folder from a line number are therefore
// spelled out here.
const char* const removeHelp =
    "Usage: attendance-cli remove LINE... [FOLDER] [--yes]\n"
    "       attendance-cli remove --roll-call WHEN [--module CODE] [--group G] [FOLDER] [--yes]\n"
    "Removes the marks on the lines LINE of AttendanceRecord.txt (see 'attendance-cli marks'), or every\n"
    "mark of the roll call started at WHEN (as 'marks' shows it, e.g. 2026-12-15T09:00:03+01:00) by\n"
    "RollCallJournal.txt, and their journal lines. Shows the marks and asks first unless --yes is given.\n"
    "A roll call is its start, module and group: when roll calls of several modules or groups started in\n"
    "that second, remove names them and changes nothing; --module CODE and --group G (the journal's\n"
    "group: 1-4, A-D, E, CP or C) then name one.\n"
    "The last operand is the folder when it is no line number. A line number that also names a folder\n"
    "here is refused: give the folder as ./2026, or the folder after the line numbers ('remove 5 2026 .'\n"
    "removes lines 5 and 2026 of the working folder's log).\n"
    "Refuses a line that is no well-formed mark. The new log and journal are written beside the old ones,\n"
    "synced, and renamed over them while copies of the program that append to the log wait their turn\n"
    "(a moment); marks appended meanwhile go into the new log. The old files are kept and the changes\n"
    "audited as by 'attendance-cli amend'; a killed removal is completed or undone as an amend is.\n"
    "\n"
    "Exit status: 0 when removed, 1 when a line is no well-formed mark, the roll call has no marks, the\n"
    "answer was no or a file could not be written, 2 on a usage error (a start of several roll calls\n"
    "among them) or a folder that is not there.\n";

// The total set is the largest count of one group, not the sum over groups: if group 1 held 11
// roll calls of a module and group 2 held 9, the total becomes 11, not 20. Many marks with one
// start time, module and group count as one roll call.
const char* const lessonsHelp =
    "Usage: attendance-cli lessons [FOLDER] [--write]\n"
    "Prints, for each module of modulesTotal.txt in FOLDER (the working folder when left out) and each\n"
    "module of RollCallJournal.txt, its lesson total as the reports read it, the most roll calls held by\n"
    "any one group and the roll calls held by each group. A roll call is one start time of one module and\n"
    "group in the journal, however many marks it made. Writes nothing unless --write is given.\n"
    "\n"
    "  --write  set the total of each module that had roll calls to the most held by any one group: the\n"
    "           number takes the place of the total on each of the module's lines, a module without a line\n"
    "           gets one at the end, every other line stays as it is. Prints each total set (\"PR201: 10 ->\n"
    "           11\"). modulesTotal.txt is written to a new file renamed over it; the old one is kept as\n"
    "           modulesTotal.txt.bak. Nothing is written when no total changes.\n"
    "\n"
    "The summary shows the roll calls of each student's module beside the lessons held: those held for\n"
    "one of the student's groups in studentList.txt (lecture group, lab group or strand; a roll call of\n"
    "group C counts for lab group C and strand C alike, as the journal does not tell them apart), and\n"
    "those of another group in which the student was marked.\n"
    "\n"
    "Exit status: 0 when the table was printed (and the totals set, with --write), 1 when a file could\n"
    "not be read or written, 2 on a usage error or a folder that cannot be used.\n";

// helpCommand is put directly in front of "--help", so it is either empty or a command name with a
// space after it: "" gives 'attendance-cli --help' and "check " gives 'attendance-cli check
// --help'. Without the space the hint would read 'check--help'. The return value lets a caller
// print and leave in one statement.
int usageError(const std::string& problem, const std::string& helpCommand) {
    printError("attendance-cli: " + problem + " (try 'attendance-cli " + helpCommand + "--help')");
    return exitUsage;
}

// The reports work on the files of the working folder, as in the window.
bool enterFolder(const std::string& folder) {
    // An empty name means the working folder, which needs neither a check nor a change.
    if (folder.empty()) return true;
    if (!usableFolder(folder)) return false;
    // A folder that passed usableFolder can still refuse to be entered, for example for lack of
    // permission, so this result is tested as well. On success the change lasts for the rest of
    // the process, and a relative path used later starts from the class folder.
    if (Status entered = os::changeFolder(folder); !entered.ok()) {
        printError("attendance-cli: class folder '" + folder + "': " + entered.text());
        return false;
    }
    return true;
}

// The folder is handed on by name and the working folder stays as it was, unlike in the two report
// commands. settleFolder is left out on purpose of the promise in checkHelp that no file is
// created or changed: settling can complete a correction and remove leftover files.
int runCheck(const CommandArguments& args) {
    const std::string& folder = args.folder;
    if (!folder.empty() && !usableFolder(folder)) return exitUsage;
    CheckTotals totals = checkClassFolder(folder, std::cout);
    std::cout.flush();
    // Only the count of problems decides the exit status; warnings are printed but leave it at 0.
    return totals.problems == 0 ? 0 : exitProblems;
}

// The order matters: enterFolder makes the class folder the working folder, settleFolder("") then
// settles the files there, and only after that does the report read them. Passing args.folder to
// settleFolder here would look for a relative folder inside itself.
int runModuleReport(const CommandArguments& args) {
    if (!enterFolder(args.folder)) return exitUsage;
    settleFolder("");
    ModuleReportOutcome outcome = makeModuleReport(args.operands[0]);
    // When an input could not be read, this is the only message, and the other fields of the
    // outcome are not looked at.
    if (!outcome.unreadable.ok()) {
        printError(reportNotReadMessage("module report", outcome.unreadable));
        return exitProblems;
    }
    int status = 0;
    // A module on no roster line does not end the command, because the report may also have failed
    // to be written. Both messages can appear in one run, and either one alone turns the exit
    // status from 0 to exitProblems.
    if (!outcome.moduleInRoster) {
        printError(moduleNotInRosterMessage);
        status = exitProblems;
    }
    if (!outcome.failure.ok()) {
        printError(reportNotWrittenMessage("module report", outcome.failure));
        status = exitProblems;
    }
    return status;
}

// It enters and settles the folder in the same order as runModuleReport, but prints at most one
// message: a file that could not be read hides a failure to write. Status 0 is reached only when
// both are ok.
int runStudentReport(const CommandArguments& args) {
    if (!enterFolder(args.folder)) return exitUsage;
    settleFolder("");
    StudentReportOutcome outcome = makeStudentReport(args.operands[0]);
    if (!outcome.unreadable.ok())
        printError(reportNotReadMessage("student report", outcome.unreadable));
    else if (!outcome.failure.ok())
        printError(reportNotWrittenMessage("student report", outcome.failure));
    else
        return 0;
    return exitProblems;
}

// One row of the table that main searches. The rows are brace-initialised by position, so the
// order of these members is part of the table's format, and a new member belongs at the end with a
// default, as escapesUsageErrors has, if the existing rows are to stay as they are.
struct Command {
    const char* name;
    const char* help;
    // What parseCommandLine is told about the command: its own operands before the folder (2 for
    // amend, LINE and STATUS), how the last operands are taken, its options, and a text for usage
    // errors. The run functions index args.operands without testing its size, so the number here
    // must cover the highest index they read.
    CommandSyntax syntax;
    // Called only for a command line parsed without a usage error or a request for help; what it
    // returns becomes the exit status of the process.
    int (*run)(const CommandArguments& args);
    // check and the reports escape what a usage error repeats of the command line; the others print it as given.
    bool escapesUsageErrors = false;
};

// Names must be distinct, as the search in main compares them exactly, case included. An option
// has to be listed in its command's row for the parser to know it. The lambdas without captures
// tie dateProblem to the name of the option being checked, so that --from, --to and --date share
// one date check and each passes its own name.
const Command commands[] = {
    {"check", checkHelp, {0, LastOperands::folder, {}, "usage: attendance-cli check [FOLDER]"}, runCheck, true},
    {"module-report", moduleReportHelp,
     {1, LastOperands::folder, {}, "usage: attendance-cli module-report MODULE [FOLDER]"}, runModuleReport, true},
    {"student-report", studentReportHelp,
     {1, LastOperands::folder, {}, "usage: attendance-cli student-report NUMBER [FOLDER]"}, runStudentReport, true},
    {"summary", summaryHelp,
     {0, LastOperands::folder,
      {nonEmptyValued("--module", "--module needs a module code"),
       checkedValued("--absent-over", absentOverNeeds, absentOverProblem),
       checkedValued("--sort", sortNeeds, sortOrderProblem), nonEmptyValued("--xlsx", "--xlsx needs a file name"),
       checkedValued("--from", "--from needs a date, YYYY-MM-DD", [](const std::string& v) { return dateProblem("--from", v); }),
       checkedValued("--to", "--to needs a date, YYYY-MM-DD", [](const std::string& v) { return dateProblem("--to", v); })},
      "only one class folder can be given"},
     runSummary},
    {"import-roster", importRosterHelp,
     {1, LastOperands::folder,
      {valued("--name"), valued("--first"), valued("--last"), valued("--id"), valued("--lecture"), valued("--lab"),
       valued("--strand"), valued("--module"), valued("--separator"), valued("--group"), flag("--write"),
       flag("--replace")},
      "usage: attendance-cli import-roster CSV [FOLDER] --id COL --name COL ..."},
     runImportRoster},
    {"photos", photosHelp,
     {1, LastOperands::folder, {valued("--map"), flag("--replace")},
      "usage: attendance-cli photos SOURCE [FOLDER] [--map FILE.csv] [--replace]"},
     runPhotos},
    {"marks", marksHelp,
     {0, LastOperands::folder, {valued("--id"), valued("--module")},
      "usage: attendance-cli marks [FOLDER] [--id ID] [--module CODE]"},
     runMarks},
    {"amend", amendHelp, {2, LastOperands::folder, {flag("--yes")}, "usage: attendance-cli amend LINE STATUS [FOLDER]"},
     runAmend},
    // LINE... [FOLDER]: remove tells the folder from the line numbers.
    {"remove", removeHelp,
     {0, LastOperands::anyNumber, {valued("--roll-call"), valued("--module"), valued("--group"), flag("--yes")}, ""},
     runRemove},
    {"lessons", lessonsHelp,
     {0, LastOperands::folder, {flag("--write")}, "usage: attendance-cli lessons [FOLDER] [--write]"}, runLessons},
    {"register", registerHelp,
     {0, LastOperands::folder,
      {nonEmptyValued("--module", "--module needs a module code"),
       checkedValued("--date", "--date needs a date, YYYY-MM-DD", [](const std::string& v) { return dateProblem("--date", v); }),
       nonEmptyValued("--xlsx", "--xlsx needs a file name")},
      "only one class folder can be given"},
     runRegister},
};

}  // namespace

// Declared outside the unnamed namespace because commands in other files, runAmend among them,
// call it too. It prints the reason itself, so a caller that gets false only has to return
// exitUsage. The callers here deal with an empty name, the working folder, before they call it.
bool usableFolder(const std::string& folder) {
    Result<os::FileStatus> status = os::fileStatus(folder, true);
    if (!status.ok()) {
        printError("attendance-cli: class folder '" + folder + "': " + status.status().text());
        return false;
    }
    // A missing folder is an ok result with its own kind, apart from a failed query above, which
    // is why it has a message of its own without a system error text.
    if (status->kind == os::FileKind::missing) {
        printError("attendance-cli: class folder '" + folder + "': no such folder");
        return false;
    }
    // Catches a path that exists but is something else, such as the path of studentList.txt given
    // in place of its folder.
    if (status->kind != os::FileKind::directory) {
        printError("attendance-cli: class folder '" + folder + "' is not a folder");
        return false;
    }
    return true;
}

// Commands call this before they read the log or the journal. It returns nothing, so a failure
// here does not stop the command. Its messages go to standard error and stay out of the lists and
// tables that commands print on standard output.
void settleFolder(const std::string& folder) {
    SettleOutcome settled = settleCorrections(folder);
    if (settled.completed)
        std::cerr << "attendance-cli: an interrupted correction of the marks was completed\n";
    // Tested apart from completed, so one run can report both. One file gives "1 leftover file",
    // two give "2 leftover files".
    if (!settled.removed.empty())
        std::cerr << "attendance-cli: " << settled.removed.size() << " leftover file"
                  << (settled.removed.size() == 1 ? "" : "s") << " of an interrupted correction removed\n";
    // The command goes on after this message and works with the log and journal in their present
    // state, which the message tells the user.
    if (!settled.status.ok())
        std::cerr << "attendance-cli: an interrupted correction of the marks could not be completed ("
                  << escapedText(settled.status.message()) << "); the log and the journal are read as they are\n";
}

// A measurement printed on request: the variable only has to exist, and its value is not read. The
// time held is in seconds, so 0.25 is printed as 250 ms. runAmend calls this before it tests the
// outcome's status, so the time is reported for a failed correction too.
void reportLockHeld(const CorrectionOutcome& outcome) {
    if (std::getenv("ATTENDANCE_REPORT_LOCK_HOLD") == nullptr) return;
    std::cerr << "attendance-cli: the appenders' lock was held " << outcome.appendersLockHeld * 1000 << " ms\n";
}

// The arguments come without the program's name, so args[0] is the command. From here control goes
// through the table lookup and parseCommandLine to the command's run function, and each way out
// before that is either help with status 0 or a usage error.
int main(int argc, char** argv) {
    std::vector<std::string> args = os::commandLineArguments(argc, argv);
    // This test has to stay first, since the lines below read args[0] and take begin() + 1. The
    // empty second argument makes the hint point to the help of the whole tool.
    if (args.empty()) return usageError("a command is needed", "");
    if (isHelp(args[0])) {
        std::cout << toolHelp;
        return 0;
    }
    const Command* command = nullptr;
    // The loop runs through the whole table without stopping at a match, so if two rows had one
    // name the later would be taken.
    for (const Command& candidate : commands)
        if (args[0] == candidate.name) command = &candidate;
    // Nothing matched, so command is still null; it must not be used before this return.
    if (command == nullptr) return usageError("unknown command '" + args[0] + "'", "");

    ParsedCommandLine line = parseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()), command->syntax);
    // Help is looked at before the usage error, so when the parser reports both, the help is
    // printed and the status is 0.
    if (line.help) {
        std::cout << command->help;
        return 0;
    }
    // The two printers expect the name differently: usageError needs the space after it for its
    // hint, while commandUsageError takes the bare name. A row that sets escapesUsageErrors goes
    // through printError and so has its whole message escaped.
    if (!line.usageError.empty())
        return command->escapesUsageErrors ? usageError(line.usageError, std::string(command->name) + " ")
                                           : commandUsageError(command->name, line.usageError);
    return command->run(line.arguments);
}
