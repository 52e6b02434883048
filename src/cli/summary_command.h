// The summary command of attendance-cli.
#pragma once

#include "cli/command_line.h"

#include <string>

extern const char* const summaryHelp;

// The usage errors of a missing --absent-over or --sort value.
extern const char* const absentOverNeeds;
extern const char* const sortNeeds;

// The usage error of an --absent-over value that is no percentage, or of an unknown --sort order; "" for a sound one.
std::string absentOverProblem(const std::string& value);
std::string sortOrderProblem(const std::string& value);

// The usage error of a date option's value that is no day written YYYY-MM-DD; "" for a sound one.
std::string dateProblem(const std::string& option, const std::string& value);

// Runs "attendance-cli summary"; gives the exit status.
int runSummary(const CommandArguments& args);
