// attendance-cli import-roster: studentList.txt from a CSV export of the student records.
#include "check/class_check.h"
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

bool readSeparator(const std::string& given, char& separator) {
    if (given.empty()) separator = 0;
    else if (given == "," || given == ";") separator = given[0];
    else if (given == "tab" || given == "\\t" || given == "\t") separator = '\t';
    else return false;
    return true;
}

}  // namespace

int runImportRoster(const std::vector<std::string>& args) {
    CommandArguments parsed = parseCommandArguments(
        args, {"--name", "--first", "--last", "--id", "--lecture", "--lab", "--strand", "--module", "--separator", "--group"},
        {"--write", "--replace"});
    if (!parsed.error.empty()) return commandUsageError(command, parsed.error);
    if (parsed.operands.empty() || parsed.operands.size() > 2)
        return commandUsageError(command, "usage: attendance-cli import-roster CSV [FOLDER] --id COL --name COL ...");
    const std::string& csvPath = parsed.operands[0];
    std::string folder = parsed.operands.size() > 1 ? parsed.operands[1] : std::string();

    RosterColumns columns;
    columns.name = parsed.value("--name");
    columns.first = parsed.value("--first");
    columns.last = parsed.value("--last");
    columns.id = parsed.value("--id");
    columns.lecture = parsed.value("--lecture");
    columns.lab = parsed.value("--lab");
    columns.strand = parsed.value("--strand");
    columns.modules = parsed.values("--module");
    if (columns.id.empty() || columns.lecture.empty() || columns.lab.empty() || columns.modules.empty() ||
        (columns.name.empty() == (columns.first.empty() && columns.last.empty())))
        return commandUsageError(command, "give --id, --name (or --first and --last), --lecture, --lab and --module");
    GroupMapping mapping;
    std::string mappingError;
    if (!readGroupMapping(parsed.values("--group"), mapping, mappingError)) return commandUsageError(command, mappingError);
    char separator = 0;
    if (!readSeparator(parsed.value("--separator"), separator))
        return commandUsageError(command, "--separator is one of ',' ';' 'tab'");

    std::string bytes;
    if (int error = readWholeFile(csvPath, bytes); error != 0) {
        std::cerr << "attendance-cli: " << csvPath << ": " << describeWriteError(error) << '\n';
        return exitUsage;
    }
    CsvTable table = readCsv(bytes, separator);
    if (!table.error.empty()) {
        std::cout << csvPath << ':' << table.errorLine << ": " << table.error << "\nNothing written.\n";
        return exitProblems;
    }
    RosterImport roster = importRoster(table, columns, mapping, rosterNames(folder));
    if (!roster.columnError.empty()) {
        std::cerr << "attendance-cli: " << csvPath << ": " << roster.columnError << '\n';
        return exitUsage;
    }
    for (const ImportProblem& problem : roster.problems)
        std::cout << csvPath << ':' << problem.line << ": " << problem.message << '\n';
    if (!roster.problems.empty()) {
        std::cout << roster.problems.size() << (roster.problems.size() == 1 ? " problem" : " problems")
                  << " in " << csvPath << ". Nothing written.\n";
        return exitProblems;
    }

    std::string contents;
    for (const std::string& line : roster.lines) contents.append(line).append(lineBreak);
    std::string summary = std::to_string(roster.rows) + " rows, " + std::to_string(roster.lines.size()) +
                          " students, " + std::to_string(roster.modules) + " module codes";
    if (!parsed.has("--write")) {
        for (const std::string& line : roster.lines) std::cout << line << '\n';
        std::cout << summary << ". Nothing written: add --write to write " << rosterFile << ".\n";
        return 0;
    }

    std::string rosterPath = pathIn(folder, rosterFile);
    std::string previous;
    int readError = readWholeFile(rosterPath, previous);
    if (readError != 0 && readError != ENOENT) {
        std::cerr << "attendance-cli: " << rosterPath << ": " << describeWriteError(readError) << '\n';
        return exitProblems;
    }
    // The window leaves an empty roster behind when it starts without one: that is nothing to keep.
    if (!previous.empty()) {
        if (!parsed.has("--replace")) {
            std::cout << rosterPath << " already holds a roster; add --replace to replace it (the old one is kept as "
                      << rosterFile << ".bak). Nothing written.\n";
            return exitProblems;
        }
        if (WriteError error = replaceFileContents(rosterPath + ".bak", previous, rosterPath); error != 0) {
            std::cerr << "attendance-cli: " << rosterPath << ".bak: " << describeWriteError(error) << '\n';
            return exitProblems;
        }
    }
    if (WriteError error = replaceFileContents(rosterPath, contents); error != 0) {
        std::cerr << "attendance-cli: " << rosterPath << ": " << describeWriteError(error) << '\n';
        return exitProblems;
    }
    std::cout << summary << ": " << rosterPath << " written" << (previous.empty() ? "" : ", the old roster kept as ")
              << (previous.empty() ? "" : rosterPath + ".bak") << ".\n\nThe check of the class folder:\n";
    checkClassFolder(folder, std::cout);
    return 0;
}
