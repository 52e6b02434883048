// Runs attendance-cli as a program, as a user would, and keeps its exit status and output.
#pragma once

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <vector>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// cmd.exe's quoting: the whole text in double quotes, a double quote inside it doubled as the C
// runtime reads it back. A path of the build's Linux side (/work/...) is the same path on wine's Z:.
inline std::string shellQuoted(const std::string& text) {
    std::string path = text;
    if (!path.empty() && path[0] == '/') {
        path = "Z:" + path;
        for (char& c : path)
            if (c == '/') c = '\\';
    }
    std::string quoted = "\"";
    for (char c : path) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}
#else
inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
#endif

// Runs attendance-cli with args in workingFolder (relative to the working folder of the test), feeding
// it input on standard input.
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& workingFolder = ".",
                       const std::string& input = "") {
    namespace fs = std::filesystem;
    const std::string here = fs::current_path().string();
    ScratchFolder::put(here + "/tool.in", input);
#ifdef _WIN32
    std::string command = "cd /d " + shellQuoted(workingFolder) + " && " + shellQuoted(ATTENDANCE_CLI);
#else
    std::string command = "cd " + shellQuoted(workingFolder) + " && " + shellQuoted(ATTENDANCE_CLI);
#endif
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += " <" + shellQuoted(here + "/tool.in") + " >" + shellQuoted(here + "/tool.out") + " 2>" +
               shellQuoted(here + "/tool.err");
    int raw = std::system(command.c_str());
    ToolRun run;
#ifdef _WIN32
    // Under wine, a loaded machine now and then fails to start cmd.exe at all (system() gives -1
    // before the command ran, with nothing written); that is the test host's, so it is tried again.
    for (int attempt = 1; raw == -1 && attempt < 4; ++attempt) {
        std::fprintf(stderr, "system() could not start the command (attempt %d); trying again\n", attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
        raw = std::system(command.c_str());
    }
    run.status = raw;
#else
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    run.out = ScratchFolder::read(here + "/tool.out");
    run.err = ScratchFolder::read(here + "/tool.err");
    for (const char* name : {"/tool.in", "/tool.out", "/tool.err"}) fs::remove(here + name);
    return run;
}

// A command line that attendance-cli refuses as a usage error, and a text of its message.
struct UsageErrorCase {
    std::vector<std::string> args;
    const char* message;
};

// Runs each case: exit status 2, the message on standard error, nothing on standard output.
inline void expectUsageErrors(const std::vector<UsageErrorCase>& cases) {
    for (const UsageErrorCase& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2) << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args.back();
    }
}
