// The summary command of attendance-cli.
#pragma once

#include <string>
#include <vector>

extern const char* const summaryHelp;

// Runs "attendance-cli summary" with the arguments after the command's name; gives the exit status.
int runSummary(const std::vector<std::string>& args);

