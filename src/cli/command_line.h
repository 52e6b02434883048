// The command line of attendance-cli: one parser for the arguments of every command, and what the
// commands share. To add a command: write its run function in src/cli/<name>_command.cpp, declare it
// here, and give it a row of the table in attendance_cli.cpp (its help, operands and options).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int exitProblems = 1;
constexpr int exitFailure = 1;  // a file could not be read or written
constexpr int exitUsage = 2;

// What is wrong with an option's value, as a usage error; "" when nothing is.
using ValueCheck = std::string (*)(const std::string& value);

// One option of a command: a flag ("--yes"), or an option with a value ("--id ID" or "--id=ID").
struct OptionRule {
    const char* name;
    bool takesValue;
    const char* missingValue;  // the usage error when the value is missing; null for the common one
    bool emptyIsMissing;       // an empty value counts as a missing one
    ValueCheck valueCheck;     // null when every value is taken
};

constexpr OptionRule flag(const char* name) { return {name, false, nullptr, false, nullptr}; }
constexpr OptionRule valued(const char* name) { return {name, true, nullptr, false, nullptr}; }
// An option whose value may not be empty, with missing as the usage error when it is missing or empty.
constexpr OptionRule nonEmptyValued(const char* name, const char* missing) { return {name, true, missing, true, nullptr}; }
// An option whose value check checks, with missing as the usage error when it is missing.
constexpr OptionRule checkedValued(const char* name, const char* missing, ValueCheck check) {
    return {name, true, missing, false, check};
}

// What may follow a command's required operands.
enum class LastOperands {
    folder,     // the class folder, optional: the working folder when left out
    anyNumber,  // any number of operands, which the command tells from a folder itself
};

// What one command takes after its name.
struct CommandSyntax {
    std::size_t operands;  // the operands it needs
    LastOperands last;
    std::vector<OptionRule> options;
    const char* wrongOperands;  // the usage error for too few or too many operands
};

// A command's arguments once parsed.
struct CommandArguments {
    std::vector<std::string> operands;  // the operands before the folder
    std::string folder;                 // "" when left out
    bool folderGiven = false;
    std::vector<std::pair<std::string, std::string>> options;  // name and value ("" for a flag), in order

    bool has(std::string_view name) const;
    std::string value(std::string_view name) const;  // the last value given, "" when none
    std::vector<std::string> values(std::string_view name) const;
};

// What a command line asks for: the command's help, or running it with its arguments; or it is a usage error.
struct ParsedCommandLine {
    bool help = false;
    std::string usageError;  // empty when the arguments parsed
    CommandArguments arguments;
};

// Parses the arguments after a command's name. "--help" or "-h" anywhere before a "--" asks for the help.
// Options may come before, between or after the operands; an option's value is the next argument
// whatever it looks like, or follows "=" in the same one; "--" ends the options, so that an operand may
// begin with '-'. The first unknown option or missing or refused value is the usage error.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax);

// True for "--help" and "-h".
bool isHelp(const std::string& arg);

// Prints a usage error of the command to standard error as it stands; gives exitUsage.
int commandUsageError(const std::string& command, const std::string& problem);

// Prints text to standard output; when it cannot be written, says so of what (e.g. "the summary")
// and gives exitFailure, else 0.
int printOutput(const std::string& text, const char* what);

// True when the class folder named on the command line exists and is a folder; otherwise says why on
// standard error, escaped as every message of the files is.
bool usableFolder(const std::string& folder);

// True when path names a folder (a link to one too).
bool isFolder(const std::string& path);
// Completes a correction of the marks interrupted in folder and removes the leftovers of corrections,
// before a command reads the log or the journal; says on standard error what it did, or why it could
// not, in which case the command reads the files as they are.
void settleFolder(const std::string& folder);

// With ATTENDANCE_REPORT_LOCK_HOLD set (the bench sets it), says on standard error how long a correction
// held the appenders' lock of the log.
struct CorrectionOutcome;
void reportLockHeld(const CorrectionOutcome& outcome);

// Asks question on standard output and reads the answer: true only for "y" or "yes".
bool confirmed(const std::string& question);

// The line number an operand names, or 0 when it is not a whole number from 1.
std::size_t lineNumberOperand(const std::string& text);

int runImportRoster(const CommandArguments& args);
int runPhotos(const CommandArguments& args);
int runMarks(const CommandArguments& args);
int runAmend(const CommandArguments& args);
int runRemove(const CommandArguments& args);
int runLessons(const CommandArguments& args);
