/*
 * Turns a command's arguments into operands, options and an optional folder by the rules each
 * command supplies, and holds the helpers commands use for output, usage errors and questions.
 * parseCommandLine looks for a help request first, then walks the arguments once from left to
 * right, and last counts the operands to decide whether the final one is the folder. Parsing
 * prints nothing: the usage error travels back in the result, and the caller decides how to show
 * it.
 */
#include "cli/command_line.h"

#include "platform/os_files.h"

#include <algorithm>
#include <iostream>

bool CommandArguments::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
}

// The loop runs to the end, so a later option overrides an earlier one: "--id A --id B" gives "B".
// An option given with an empty value looks the same as one left out; has tells them apart.
std::string CommandArguments::value(std::string_view name) const {
    std::string found;
    for (const auto& [given, text] : options)
        if (given == name) found = text;
    return found;
}

std::vector<std::string> CommandArguments::values(std::string_view name) const {
    std::vector<std::string> found;
    for (const auto& [given, text] : options)
        if (given == name) found.push_back(text);
    return found;
}

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

namespace {

// This scan knows no option rules, so in "--id -h" the "-h" asks for help although it stands where
// a value would.
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (isHelp(arg)) return true;
    }
    return false;
}

const OptionRule* findOption(const CommandSyntax& syntax, const std::string& name) {
    for (const OptionRule& rule : syntax.options)
        if (name == rule.name) return &rule;
    return nullptr;
}

// The options and operands in args; false, with the usage error, at the first argument that is wrong.
bool readArguments(const std::vector<std::string>& args, const CommandSyntax& syntax, CommandArguments& parsed,
                   std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and becomes an operand. After "--" everything
        // does, a second "--" included.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits: "--id=a=b" is the option "--id" with the value "a=b". Without
        // one, equals is npos and substr takes the whole argument as the name.
        std::size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        const OptionRule* rule = findOption(syntax, name);
        if (rule != nullptr && !rule->takesValue && equals == std::string::npos) {
            parsed.options.emplace_back(name, "");
            continue;
        }
        // A flag with a value attached, such as "--yes=1", ends up here too and is refused as
        // unknown.
        if (rule == nullptr || !rule->takesValue) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        std::string value;
        bool missing = false;
        // "--id=" gives an empty value, which is not yet a missing one. The ++i steps over the
        // next argument so that the loop does not read the value again as an option or operand.
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        else if (i + 1 < args.size()) value = args[++i];
        else missing = true;
        if (missing || (rule->emptyIsMissing && value.empty())) {
            error = rule->missingValue != nullptr ? rule->missingValue : "option '" + name + "' needs a value";
            return false;
        }
        // An empty error means success here, so error must be empty on entry: text left in it
        // would refuse the first option with a value, even one that has no check.
        if (rule->valueCheck != nullptr) error = rule->valueCheck(value);
        if (!error.empty()) return false;
        parsed.options.emplace_back(name, value);
    }
    return true;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const CommandSyntax& syntax) {
    ParsedCommandLine parsed;
    if (asksForHelp(args)) {
        parsed.help = true;
        return parsed;
    }
    CommandArguments& arguments = parsed.arguments;
    if (!readArguments(args, syntax, arguments, parsed.usageError)) return parsed;
    std::size_t given = arguments.operands.size();
    bool withFolder = syntax.last == LastOperands::folder;
    // With one required operand and a folder allowed, one operand leaves the folder out, two make
    // the second the folder, and three are refused. With anyNumber only too few are refused, and
    // the surplus stays in operands.
    if (given < syntax.operands || (withFolder && given > syntax.operands + 1)) {
        parsed.usageError = syntax.wrongOperands;
    } else if (withFolder && given > syntax.operands) {
        arguments.folder = arguments.operands.back();
        // Kept apart from the text because an empty argument can be given as the folder.
        arguments.folderGiven = true;
        arguments.operands.pop_back();
    }
    return parsed;
}

int printOutput(const std::string& text, const char* what) {
    std::cout << text;
    // The flush comes before the test, since a failed write of buffered text shows in the stream's
    // state only once it is flushed.
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "attendance-cli: " << what << " could not be written to standard output\n";
    return exitFailure;
}

int commandUsageError(const std::string& command, const std::string& problem) {
    std::cerr << "attendance-cli: " << problem << " (try 'attendance-cli " << command << " --help')\n";
    return exitUsage;
}

bool isFolder(const std::string& path) {
    Result<os::FileStatus> status = os::fileStatus(path, true);
    return status.ok() && status->kind == os::FileKind::directory;
}

bool confirmed(const std::string& question) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as a no. The newline ends the line the question was left on.
    if (!std::getline(std::cin, answer)) {
        std::cout << '\n';
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes";
}

std::size_t lineNumberOperand(const std::string& text) {
    // Twelve digits at most keep stoull far from overflow, so it cannot throw. Signs and spaces
    // are refused, "007" gives 7, and "0" gives the same 0 as a refused text.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<std::size_t>(std::stoull(text));
}
