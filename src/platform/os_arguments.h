// The command line of a console program, in the program's UTF-8, on every platform.
#pragma once

#include <string>
#include <vector>

namespace os {

// The arguments after the program's name, as UTF-8; on Windows taken from the wide-character command
// line (argv there is in the local code page, which cannot hold every folder's name), and the console
// set to show UTF-8 output; on Windows standard output and error are switched to binary, since the
// program writes its own CR LF.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace os
