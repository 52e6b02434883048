// attendance-cli: checks a class folder and writes its reports without the window, with the same
// files and the same rules as the window's buttons.
#include "check/class_check.h"
#include "cli/summary_command.h"
#include "reports/module_report.h"
#include "reports/student_report.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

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
    "\n"
    "FOLDER is the class folder, the working folder when left out.\n"
    "'attendance-cli COMMAND --help' tells more about one command.\n";

const char* const checkHelp =
    "Usage: attendance-cli check [FOLDER]\n"
    "Reads studentList.txt, the photos <ID>.bmp, modulesTotal.txt and AttendanceRecord.txt of FOLDER\n"
    "(the working folder when left out) and prints every problem as FILE:LINE: message, then a\n"
    "one-line summary. Of a problem that repeats, the first few lines are shown and the rest counted.\n"
    "Writes nothing: no file is created or changed.\n"
    "\n"
    "Exit status: 0 when nothing is wrong, 1 when problems were found, 2 on a usage error or a\n"
    "folder that cannot be used.\n";

const char* const moduleReportHelp =
    "Usage: attendance-cli module-report MODULE [FOLDER]\n"
    "Writes ReportModuleInfo.txt and ModuleReport.xls in FOLDER (the working folder when left out)\n"
    "for module MODULE, byte for byte as the window's \"Get Module Report\" button does.\n"
    "The window's alert text goes to standard error.\n"
    "\n"
    "Exit status: 0 when the report was written without an alert, 1 after an alert (the module is on\n"
    "no roster line, or a file could not be written), 2 on a usage error or a folder that cannot be used.\n";

const char* const studentReportHelp =
    "Usage: attendance-cli student-report NUMBER [FOLDER]\n"
    "Writes ReportStudentInfo.txt and StudentReport.xls in FOLDER (the working folder when left out)\n"
    "for the student with ID NUMBER, byte for byte as the window's \"Get Student Report\" button does.\n"
    "The window's alert text goes to standard error.\n"
    "\n"
    "Exit status: 0 when the report was written, 1 when a file could not be written, 2 on a usage\n"
    "error or a folder that cannot be used.\n";

int usageError(const std::string& problem, const std::string& helpCommand) {
    std::cerr << "attendance-cli: " << problem << " (try 'attendance-cli " << helpCommand << "--help')\n";
    return exitUsage;
}

// The folder must exist and be a folder; says why not in one line.
bool usableFolder(const std::string& folder) {
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0) {
        std::cerr << "attendance-cli: class folder '" << folder << "': " << std::strerror(errno) << '\n';
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        std::cerr << "attendance-cli: class folder '" << folder << "' is not a folder\n";
        return false;
    }
    return true;
}

// The reports work on the files of the working folder, as in the window.
bool enterFolder(const std::string& folder) {
    if (folder.empty()) return true;
    if (!usableFolder(folder)) return false;
    if (::chdir(folder.c_str()) != 0) {
        std::cerr << "attendance-cli: class folder '" << folder << "': " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

int runCheck(const std::vector<std::string>& args) {
    std::string folder = args.empty() ? std::string() : args[0];
    if (!folder.empty() && !usableFolder(folder)) return exitUsage;
    CheckTotals totals = checkClassFolder(folder, std::cout);
    std::cout.flush();
    return totals.problems == 0 ? 0 : exitProblems;
}

int runModuleReport(const std::vector<std::string>& args) {
    if (!enterFolder(args.size() > 1 ? args[1] : std::string())) return exitUsage;
    ModuleReportOutcome outcome = makeModuleReport(args[0]);
    int status = 0;
    if (!outcome.moduleInRoster) {
        std::cerr << moduleNotInRosterMessage << '\n';
        status = exitProblems;
    }
    if (outcome.failure.failed()) {
        std::cerr << reportNotWrittenMessage("module report", outcome.failure) << '\n';
        status = exitProblems;
    }
    return status;
}

int runStudentReport(const std::vector<std::string>& args) {
    if (!enterFolder(args.size() > 1 ? args[1] : std::string())) return exitUsage;
    StudentReportOutcome outcome = makeStudentReport(args[0]);
    if (!outcome.failure.failed()) return 0;
    std::cerr << reportNotWrittenMessage("student report", outcome.failure) << '\n';
    return exitProblems;
}

struct Command {
    const char* name;
    const char* help;
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* argsText;  // for the usage error
    int (*run)(const std::vector<std::string>& args);
};

const Command commands[] = {
    {"check", checkHelp, 0, 1, "[FOLDER]", runCheck},
    {"module-report", moduleReportHelp, 1, 2, "MODULE [FOLDER]", runModuleReport},
    {"student-report", studentReportHelp, 1, 2, "NUMBER [FOLDER]", runStudentReport},
};

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usageError("a command is needed", "");
    if (isHelp(args[0])) {
        std::cout << toolHelp;
        return 0;
    }
    if (args[0] == "summary") return runSummary(std::vector<std::string>(args.begin() + 1, args.end()));
    const Command* command = nullptr;
    for (const Command& candidate : commands)
        if (args[0] == candidate.name) command = &candidate;
    if (command == nullptr) return usageError("unknown command '" + args[0] + "'", "");
    std::string helpCommand = std::string(command->name) + " ";

    // After the command: --help, then the arguments; "--" lets an argument start with '-'.
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && isHelp(arg)) {
            std::cout << command->help;
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
            return usageError("unknown option '" + arg + "'", helpCommand);
        operands.push_back(arg);
    }
    if (operands.size() < command->minArgs || operands.size() > command->maxArgs)
        return usageError(std::string("usage: attendance-cli ") + command->name + " " + command->argsText, helpCommand);
    return command->run(operands);
}
