// attendance-cli import-roster: studentList.txt from a CSV export of the student records.
#include "check/class_check.h"
#include "check/escaped_text.h"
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
    for (const std::string& pair : given) {
        // The last '=' splits the pair, because a code never holds one but a value from the CSV
        // may: "Lab=2=A" maps "Lab=2" to "A". Without any '=' the code stays empty and the message
        // below is given.
        std::size_t equals = pair.rfind('=');
        std::string code = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (equals == std::string::npos || !isGroupCode(code)) {
            error = "--group wants VALUE=CODE with CODE one of 1 2 3 4 A B C D E CP, not '" + pair + "'";
            return false;
        }
        mapping.emplace_back(pair.substr(0, equals), code);
    }
    return true;
}

// An option left out arrives as "" and sets 0, which is handed to readCsv in place of a separator.
// A tab can be given as the word, as a backslash followed by t, or as the character itself; on
// false, separator is left as it was.
bool readSeparator(const std::string& given, char& separator) {
    if (given.empty()) separator = 0;
    else if (given == "," || given == ";") separator = given[0];
    else if (given == "tab" || given == "\\t" || given == "\t") separator = '\t';
    else return false;
    return true;
}

}  // namespace

int runImportRoster(const CommandArguments& args) {
    // Read without a check, so the command's syntax has to require at least one operand.
    const std::string& csvPath = args.operands[0];
    const std::string& folder = args.folder;

    RosterColumns columns;
    columns.name = args.value("--name");
    columns.first = args.value("--first");
    columns.last = args.value("--last");
    columns.id = args.value("--id");
    columns.lecture = args.value("--lecture");
    columns.lab = args.value("--lab");
    columns.strand = args.value("--strand");
    columns.modules = args.values("--module");
    // The last test wants the name from one source only. With --name alone it compares false with
    // true and passes; with --name and --last it compares false with false and refuses, as it does
    // when none of the three is given (true with true).
    if (columns.id.empty() || columns.lecture.empty() || columns.lab.empty() || columns.modules.empty() ||
        (columns.name.empty() == (columns.first.empty() && columns.last.empty())))
        return commandUsageError(command, "give --id, --name (or --first and --last), --lecture, --lab and --module");
    GroupMapping mapping;
    std::string mappingError;
    if (!readGroupMapping(args.values("--group"), mapping, mappingError)) return commandUsageError(command, mappingError);
    char separator = 0;
    if (!readSeparator(args.value("--separator"), separator))
        return commandUsageError(command, "--separator is one of ',' ';' 'tab'");

    std::string bytes;
    // A CSV that cannot be read is reported like a wrong argument, with exitUsage, while faults in
    // its contents give exitProblems below.
    if (Status read = readWholeFile(csvPath, bytes); !read.ok()) {
        std::cerr << "attendance-cli: " << read.message() << '\n';
        return exitUsage;
    }
    CsvTable table = readCsv(bytes, separator);
    if (!table.failure.ok()) {
        std::cout << csvPath << ':' << table.failureLine << ": " << table.failure.text() << "\nNothing written.\n";
        return exitProblems;
    }
    // The names already in the folder's roster go in by ID; the map is empty when no roster can be
    // opened, so a first import needs no special case.
    RosterImport roster = importRoster(table, columns, mapping, rosterNames(folder));
    if (!roster.columnFailure.ok()) {
        std::cerr << "attendance-cli: " << csvPath << ": " << roster.columnFailure.text() << '\n';
        return exitUsage;
    }
    // Every problem is listed before the command stops, so that the CSV can be corrected in one
    // go. A single problem is enough to keep the whole roster from being written.
    for (const ImportProblem& problem : roster.problems)
        std::cout << csvPath << ':' << problem.line << ": " << escapedText(problem.message) << '\n';
    if (!roster.problems.empty()) {
        std::cout << roster.problems.size() << (roster.problems.size() == 1 ? " problem" : " problems")
                  << " in " << csvPath << ". Nothing written.\n";
        return exitProblems;
    }

    // The file's lines end in lineBreak, while the preview below prints the same lines with a
    // plain '\n' for the terminal.
    std::string contents;
    for (const std::string& line : roster.lines) contents.append(line).append(lineBreak);
    std::string summary = std::to_string(roster.rows) + " rows, " + std::to_string(roster.lines.size()) +
                          " students, " + std::to_string(roster.modules) + " module codes";
    if (std::string split = splitCellsText(roster.splitCells); !split.empty()) summary += "; " + split;
    // Without --write the command ends here with 0, before it looks at an existing roster; so the
    // preview never asks for --replace.
    if (!args.has("--write")) {
        for (const std::string& line : roster.lines) std::cout << line << '\n';
        std::cout << summary << ". Nothing written: add --write to write " << rosterFile << ".\n";
        return 0;
    }

    std::string rosterPath = pathIn(folder, rosterFile);
    std::string previous;
    // A roster that does not exist yet is no failure: ENOENT passes, and the import goes on as a
    // first one. Any other read error stops here, because an old roster that cannot be read cannot
    // be kept either.
    if (Status read = readWholeFile(rosterPath, previous); !read.ok() && read.code() != ENOENT) {
        std::cerr << "attendance-cli: " << read.message() << '\n';
        return exitProblems;
    }
    // The window leaves an empty roster behind when it starts without one: that is nothing to keep.
    if (!previous.empty()) {
        if (!args.has("--replace")) {
            std::cout << rosterPath << " already holds a roster; add --replace to replace it (the old one is kept as "
                      << rosterFile << ".bak). Nothing written.\n";
            return exitProblems;
        }
        // The copy is written before the roster is touched. If it fails, the command stops with
        // the old roster still in place; the other order could lose it.
        if (Status kept = replaceFileContents(rosterPath + ".bak", previous, rosterPath); !kept.ok()) {
            std::cerr << "attendance-cli: " << kept.message() << '\n';
            return exitProblems;
        }
    }
    if (Status written = replaceFileContents(rosterPath, contents); !written.ok()) {
        std::cerr << "attendance-cli: " << written.message() << '\n';
        return exitProblems;
    }
    // An empty previous means that no copy was made, so the message names the .bak file only when
    // there was something to keep.
    std::cout << summary << ": " << rosterPath << " written" << (previous.empty() ? "" : ", the old roster kept as ")
              << (previous.empty() ? "" : rosterPath + ".bak") << ".\n\nThe check of the class folder:\n";
    // Runs last so that it sees the new roster. What it prints does not change the exit code: the
    // roster is written, and the command returns 0.
    checkClassFolder(folder, std::cout);
    return 0;
}
