// attendance-cli summary: the attendance of every student in every module of a class folder, as a
// tab-separated table on standard output or as an Excel workbook.
#include "cli/summary_command.h"

#include "check/class_check.h"
#include "check/escaped_text.h"
#include "platform/os_files.h"
#include "reports/summary.h"
#include "reports/summary_workbook.h"
#include "reports/workbook_file.h"
#include "rollcall/journal.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>

namespace {

// Turns the option values into SummaryOptions and a period, reads the class folder into one
// FolderSummary, and renders that as a table written in blocks or as a workbook. The functions
// that check a value give the text of the usage error, or an empty string for a sound value.
// runSummary does not repeat those checks, so the values of --absent-over and --sort must have
// passed them before it is called. sortOrders serves both sides, the check of an order's name and
// its choice, so the two cannot disagree.
constexpr std::size_t outputBlock = 64 * 1024;

// Roster order has no name here: it is what remains when --sort is left out, and "--sort roster"
// is refused as unknown. A new order also needs its name in sortNeeds and in the help.
const std::pair<const char*, SummarySort> sortOrders[] = {
    {"absence", SummarySort::absence}, {"name", SummarySort::name}, {"id", SummarySort::id}};

}  // namespace

const char* const absentOverNeeds = "--absent-over needs a percentage, a number from 0 up";
const char* const sortNeeds = "--sort needs absence, name or id";

// Only the verdict is used and the number read is dropped; runSummary converts the text again.
std::string absentOverProblem(const std::string& value) {
    double percentage = 0;
    return readAbsencePercentage(value, percentage) ? std::string() : absentOverNeeds;
}

// The comparison is exact, so "Name" is refused with "--sort needs absence, name or id, not
// 'Name'".
std::string sortOrderProblem(const std::string& value) {
    for (const auto& [name, order] : sortOrders)
        if (value == name) return std::string();
    return std::string(sortNeeds) + ", not '" + value + "'";
}

// The option's name is passed in, so that one text serves every date option.
std::string dateProblem(const std::string& option, const std::string& value) {
    if (isCalendarDate(value)) return std::string();
    return option + " needs a day written YYYY-MM-DD, such as 2026-11-03, not '" + value + "'";
}

const char* const summaryHelp =
    "Usage: attendance-cli summary [OPTIONS] [FOLDER]\n"
    "Prints, for every student and every module the roster lists for them, the counts of Present,\n"
    "Absent, Late and Excused, the lessons held (modulesTotal.txt), the absence percentage as\n"
    "StudentReport.xls computes it (N/A where no lessons are known) and the lessons without a mark.\n"
    "Roll calls, beside the lessons held, counts the module's roll calls in RollCallJournal.txt that took\n"
    "the student: those held for one of the student's groups in studentList.txt (lecture group, lab group\n"
    "or strand; group C counts for lab group C and strand C alike) and those of another group in which\n"
    "the student was marked; it is empty without a journal. The lessons without a mark are never below 0:\n"
    "where the marks exceed the lessons held, Note says \"more marks than lessons held\" instead.\n"
    "FOLDER is the class folder, the working folder when left out. When it holds RollCallJournal.txt,\n"
    "a second table follows after an empty line: one row per roll call with its date and time, group\n"
    "and counts; without it, standard error says that the dates of lessons are unknown.\n"
    "\n"
    "Options:\n"
    "  --module CODE        only the rows of module CODE\n"
    "  --absent-over PCT    only the rows whose absence percentage is over PCT (in the workbook:\n"
    "                       every row, those over PCT highlighted, PCT drawn on the module charts)\n"
    "  --sort ORDER         absence (highest first), name or id; roster order when left out\n"
    "  --from DATE          count only the marks of roll calls started on DATE (YYYY-MM-DD) or later\n"
    "  --to DATE            count only the marks of roll calls started on DATE or earlier\n"
    "  --xlsx FILE          write an Excel workbook to FILE instead of the table: a sheet Summary,\n"
    "                       one sheet per module with a chart, Lessons and Roll-call chart (the\n"
    "                       share Present or Late at each roll call) when there is a journal, and\n"
    "                       About with the problems 'attendance-cli check' finds; every sheet prints\n"
    "                       landscape, and every text of the class files stays text (what XML\n"
    "                       cannot hold made U+FFFD); at most 250 module sheets, About saying what\n"
    "                       was left out. FILE is replaced whole, a link at FILE replaced and its\n"
    "                       target untouched; a folder, pipe or device there is refused\n"
    "\n"
    "The table is tab-separated with a header row and CR LF line breaks, its cells the texts of the\n"
    "files as they are (control characters, which the roster import refuses, shown as \\xNN), for\n"
    "scripts: a spreadsheet that opens it may take a cell starting with =, +,\n"
    "- or @ for a formula (use --xlsx for a spreadsheet). Nothing is written into the class folder\n"
    "unless FILE is there.\n"
    "\n"
    "With --from or --to a mark counts only when its line in RollCallJournal.txt tells of a roll call\n"
    "started within those days (local time, both included), and the roll-call table and the rows'\n"
    "\"Roll calls\" keep only those roll calls. Marks without a journal line (made before the journal\n"
    "was kept) are in no period: standard error, and the workbook's About sheet, give the period and\n"
    "how many marks were left out so. A line that is no well-formed mark (see 'attendance-cli check')\n"
    "counts in no period either.\n"
    "\n"
    "Exit status: 0 when the summary was made (whatever rows it holds), 1 when a file could not be\n"
    "read or the workbook could not be written, 2 on a usage error or a folder that cannot be used.\n";

// Refuses a period in the wrong order, an unusable folder and a bad place for the workbook, in
// that order, before the folder is read. A missing journal only brings a notice, since the counts
// can be given without it.
int runSummary(const CommandArguments& args) {
    SummaryOptions options;
    options.module = args.value("--module");
    // A flag of its own tells "no limit" from a limit of 0, which is a valid value: --absent-over
    // 0 keeps the rows with any absence percentage above 0.
    if (args.has("--absent-over")) {
        options.absenceFilter = true;
        // strtod gives 0 for text that is no number and reports nothing here, so this line relies
        // on absentOverProblem having accepted the value.
        options.absentOver = std::strtod(args.value("--absent-over").c_str(), nullptr);
    }
    // When no name matches, as without --sort, options.sort keeps the value it was made with.
    for (const auto& [name, order] : sortOrders)
        if (args.value("--sort") == name) options.sort = order;
    const std::string& folder = args.folder;
    std::string workbookFile = args.value("--xlsx");
    std::string shownFolder = args.folderGiven ? folder : ".";
    FolderSummary summary;
    // Set before the reading, because readFolderSummary is handed the period inside summary. A
    // period from 2026-11-10 to 2026-11-03 is refused just below.
    summary.period = {args.value("--from"), args.value("--to")};
    if (!periodInOrder(summary.period))
        return commandUsageError("summary", "--from " + summary.period.from + " comes after --to " + summary.period.to);
    if (!usableFolder(shownFolder)) return exitUsage;
    if (!workbookFile.empty()) {
        if (Status place = placeForWorkbook(workbookFile); !place.ok()) {
            std::cerr << "attendance-cli: " << place.message() << '\n';
            return exitFailure;
        }
    }
    settleFolder(args.folder);

    if (Status read = readFolderSummary(folder, options.module, summary); !read.ok()) {
        std::cerr << "attendance-cli: " << escapedText(read.message()) << '\n';
        return exitFailure;
    }
    // This notice and the next go to standard error, so that a script reading the table from
    // standard output never meets them among the rows.
    if (!summary.journalFound)
        std::cerr << "attendance-cli: " << escapedText(shownFolder) << " has no RollCallJournal.txt: the dates of lessons are unknown\n";
    if (summary.period.given())
        std::cerr << "attendance-cli: " << periodText(summary.period) << ": " << marksLeftOutText(summary.marksLeftOut) << '\n';

    if (workbookFile.empty()) {
        // Written out a block at a time, so that a class of thousands needs no copy of its whole table;
        // in roster order the rows are not even gathered. Each cell is escaped for the terminal: a value
        // holding a control character, which the roster import refuses, cannot redraw the screen.
        std::string text;
        writeSummaryHeader(text);
        // The size is looked at only after a whole row, so escapedTable never gets half a cell.
        // With 65,530 bytes waiting, a row of 40 makes 65,570, over the block of 65,536: all of it
        // is written and the buffer starts empty again.
        auto writeRow = [&text](const SummaryRow& row) {
            writeSummaryRow(row, text);
            if (text.size() >= outputBlock) {
                std::cout << escapedTable(text);
                text.clear();
            }
        };
        // Any other order needs all rows in hand before the first can be written, since the last
        // one read may belong at the top.
        if (options.sort == SummarySort::roster) {
            forEachSummaryRow(summary.tally, options, writeRow);
        } else {
            for (const SummaryRow& row : summaryRows(summary.tally, options)) writeRow(row);
        }
        // The buffer may still hold the last rows of the first table; the empty line and the
        // lesson table are added behind them, which keeps the order right.
        if (summary.journalFound) {
            text += "\r\n";
            writeLessonTable(summary.lessons, text);
        }
        // Writes what the blocks above left over, and its result is the exit status of the
        // command.
        return printOutput(escapedTable(text), "the summary");
    }

    WorkbookAbout about = summaryAboutOf(shownFolder, summary);
    // The check's printout is not shown: the About sheet lists its problems instead.
    std::ostringstream ignored;
    // Run only for a workbook. The count comes from the check's result and not from the length of
    // the list, which is filled with workbookProblemsListed as its limit; problems found leave the
    // exit status at 0.
    about.problemCount = checkClassFolder(folder, ignored, &about.problems, workbookProblemsListed).problems;
    // The options go along unapplied: unlike the table, whose rows are already chosen by them, the
    // workbook shows every row and highlights those over the limit.
    if (Status written = writeFolderSummaryWorkbook(workbookFile, summary, options, about); !written.ok()) {
        std::cerr << "attendance-cli: " << escapedText(written.message()) << '\n';
        return exitFailure;
    }
    return 0;
}
