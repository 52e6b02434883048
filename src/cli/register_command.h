// The register command of attendance-cli.
#pragma once

#include "cli/command_line.h"

extern const char* const registerHelp;

// Runs "attendance-cli register"; gives the exit status.
int runRegister(const CommandArguments& args);
