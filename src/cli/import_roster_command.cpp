// attendance-cli import-roster: studentList.txt from a CSV export of the student records.
#include "check/class_check.h"
#include "check/escaped_text.h"
#include "classprep/roster_file.h"
#include "classprep/roster_import.h"
#include "cli/command_line.h"
#include "cli/mark_listing.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/roster_format.h"

#include <iostream>

namespace {

const char* const command = "import-roster";

// "--group VALUE=CODE" options as a mapping; false (with a message) when one is malformed.
bool readGroupMapping(const std::vector<std::string>& given, GroupMapping& mapping, std::string& error) {
    // Stops at the first malformed pair; the pairs before it are already in mapping, so the caller
    // must drop mapping on false.
    for (const std::string& pair : given)
        if (!addGroupMapping(pair, mapping)) {
            error = "--group wants VALUE=CODE with CODE one of 1 2 3 4 A B C D E CP, not '" + pair + "'";
            return false;
        }
    return true;
}

// Gives 0 when no separator was named. A tab may be written as the word, as a backslash and a t,
// which a shell may pass on unchanged, or as the character itself. On false, separator keeps its
// old value.
bool readSeparator(const std::string& given, char& separator) {
    if (given.empty()) separator = 0;
    else if (given == "," || given == ";") separator = given[0];
    else if (given == "tab" || given == "\\t" || given == "\t") separator = '\t';
    else return false;
    return true;
}

}  // namespace

int runImportRoster(const CommandArguments& args) {
    // The index is not checked here, so the command's syntax must require at least one operand.
    const std::string& csvPath = args.operands[0];
    const std::string& folder = args.folder;

    RosterColumns columns;
    // An option left out gives an empty column name, which is how rosterColumnsComplete can notice
    // it. Columns named twice take the last name, while every --module is kept, in the order
    // given.
    columns.name = args.value("--name");
    columns.first = args.value("--first");
    columns.last = args.value("--last");
    columns.id = args.value("--id");
    columns.lecture = args.value("--lecture");
    columns.lab = args.value("--lab");
    columns.strand = args.value("--strand");
    columns.modules = args.values("--module");
    if (!rosterColumnsComplete(columns))
        return commandUsageError(command, "give --id, --name (or --first and --last), --lecture, --lab and --module");
    GroupMapping mapping;
    std::string mappingError;
    // The mistakes that the arguments alone can show end the command before the CSV file is
    // opened.
    if (!readGroupMapping(args.values("--group"), mapping, mappingError)) return commandUsageError(command, mappingError);
    char separator = 0;
    if (!readSeparator(args.value("--separator"), separator))
        return commandUsageError(command, "--separator is one of ',' ';' 'tab'");

    RosterCsv csv = readRosterCsv(csvPath, separator);
    // A file that cannot be read goes to standard error with the usage code. A file that was read
    // but is broken at some line is a finding about its content, so it goes to standard output as
    // FILE:LINE with exitProblems.
    if (!csv.unreadable.ok()) {
        std::cerr << "attendance-cli: " << csv.unreadable.message() << '\n';
        return exitUsage;
    }
    // A reference into csv, which therefore has to stay alive and unchanged while table is used.
    const CsvTable& table = csv.table;
    if (!table.failure.ok()) {
        std::cout << csvPath << ':' << table.failureLine << ": " << table.failure.text() << "\nNothing written.\n";
        return exitProblems;
    }
    RosterImport roster = importRoster(table, columns, mapping, rosterNames(folder));
    // Columns that do not fit the file are treated as a mistake in the options, hence exitUsage,
    // and are told before the problems of single lines.
    if (!roster.columnFailure.ok()) {
        std::cerr << "attendance-cli: " << csvPath << ": " << roster.columnFailure.text() << '\n';
        return exitUsage;
    }
    // All problems are listed before giving up, so that one run shows everything to mend. A single
    // one is enough to keep the roster from being written.
    for (const ImportProblem& problem : roster.problems)
        std::cout << csvPath << ':' << problem.line << ": " << escapedText(problem.message) << '\n';
    if (!roster.problems.empty()) {
        std::cout << roster.problems.size() << (roster.problems.size() == 1 ? " problem" : " problems")
                  << " in " << csvPath << ". Nothing written.\n";
        return exitProblems;
    }

    const std::string summary = rosterImportSummary(roster);
    // Without --write this is a rehearsal: the lines that would be written go to standard output,
    // and the return comes before the call that writes. It still counts as success.
    if (!args.has("--write")) {
        for (const std::string& line : roster.lines) std::cout << line << '\n';
        std::cout << summary << ". Nothing written: add --write to write " << rosterFile << ".\n";
        return 0;
    }

    // Without --replace, a roster already in the folder comes back as holdsRoster and is reported
    // as a problem, not overwritten.
    RosterWrite write = writeImportedRoster(folder, roster.lines, args.has("--replace"));
    if (write.outcome == RosterWrite::Outcome::holdsRoster) {
        std::cout << write.rosterPath << " already holds a roster; add --replace to replace it (the old one is kept as "
                  << rosterFile << ".bak). Nothing written.\n";
        return exitProblems;
    }
    if (write.outcome == RosterWrite::Outcome::failed) {
        std::cerr << "attendance-cli: " << write.failure.message() << '\n';
        return exitProblems;
    }
    std::cout << summary << ": " << write.rosterPath << " written" << (write.keptOld ? ", the old roster kept as " : "")
              << (write.keptOld ? write.rosterPath + ".bak" : "") << ".\n\nThe check of the class folder:\n";
    // The check only informs: the roster is written by now, so the command returns 0 whatever the
    // check prints.
    checkClassFolder(folder, std::cout);
    return 0;
}
