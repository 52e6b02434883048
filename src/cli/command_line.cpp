#include "cli/command_line.h"

#include <algorithm>
#include <iostream>

bool CommandArguments::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
}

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

CommandArguments parseCommandArguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                                       const std::vector<std::string>& flags) {
    CommandArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        if (std::find(flags.begin(), flags.end(), name) != flags.end() && equals == std::string::npos) {
            parsed.options.emplace_back(name, "");
        } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
            if (equals != std::string::npos)
                parsed.options.emplace_back(name, arg.substr(equals + 1));
            else if (i + 1 < args.size())
                parsed.options.emplace_back(name, args[++i]);
            else
                parsed.error = "option '" + name + "' needs a value";
        } else {
            parsed.error = "unknown option '" + arg + "'";
        }
    }
    return parsed;
}

int commandUsageError(const std::string& command, const std::string& problem) {
    std::cerr << "attendance-cli: " << problem << " (try 'attendance-cli " << command << " --help')\n";
    return exitUsage;
}

bool confirmed(const std::string& question) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cout << '\n';
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes";
}

std::size_t lineNumberOperand(const std::string& text) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<std::size_t>(std::stoull(text));
}
