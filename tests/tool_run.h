// Runs attendance-cli as a program, as a user would, and keeps its exit status and output.
#pragma once

#include "scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs attendance-cli with args in workingFolder (relative to the working folder of the test), feeding
// it input on standard input.
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& workingFolder = ".",
                       const std::string& input = "") {
    namespace fs = std::filesystem;
    const std::string here = fs::current_path();
    ScratchFolder::put(here + "/tool.in", input);
    std::string command = "cd " + shellQuoted(workingFolder) + " && " + shellQuoted(ATTENDANCE_CLI);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += " <" + shellQuoted(here + "/tool.in") + " >" + shellQuoted(here + "/tool.out") + " 2>" +
               shellQuoted(here + "/tool.err");
    int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ScratchFolder::read(here + "/tool.out");
    run.err = ScratchFolder::read(here + "/tool.err");
    for (const char* name : {"/tool.in", "/tool.out", "/tool.err"}) fs::remove(here + name);
    return run;
}
