// The commands of attendance-cli that live in files of their own, and the option parsing they share.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

// The options and operands of one command's arguments.
struct CommandArguments {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;  // name and value ("" for a flag), in order
    std::string error;  // a usage error, empty when the arguments parsed

    bool has(std::string_view name) const;
    std::string value(std::string_view name) const;  // the last value given, "" when none
    std::vector<std::string> values(std::string_view name) const;
};

// Parses "--name VALUE" or "--name=VALUE" for the options in valued, "--name" for those in flags;
// "--" ends the options.
CommandArguments parseCommandArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                                       const std::vector<std::string>& flags);

// Prints a usage error of the command to standard error; gives exitUsage.
int commandUsageError(const std::string& command, const std::string& problem);

// Asks question on standard output and reads the answer: true only for "y" or "yes".
bool confirmed(const std::string& question);

// The line number an operand names, or 0 when it is not a whole number from 1.
std::size_t lineNumberOperand(const std::string& text);

int runImportRoster(const std::vector<std::string>& args);
int runPhotos(const std::vector<std::string>& args);
int runMarks(const std::vector<std::string>& args);
int runAmend(const std::vector<std::string>& args);
int runRemove(const std::vector<std::string>& args);
