// Starting other programs: Attendance Tools from the roll-call window, and the program the user's
// system opens a document with (the summary's workbook).
#pragma once

#include "platform/status.h"

#include <string>
#include <vector>

namespace os {

// The full path of the program name installed beside the running one (on Windows name.exe).
Result<std::string> programBeside(const std::string& name);

// Starts program (a full path, or a name searched for as the system does) with arguments, in the
// working folder, and does not wait for it: it runs on after this program ends. Fails when it could
// not be started.
Status startProgram(const std::string& program, const std::vector<std::string>& arguments);

// Opens file with the program the user's system opens such files with (xdg-open on Linux, the
// shell's "open" on Windows); fails when there is none or it could not be started.
Status openWithDefaultProgram(const std::string& file);

}  // namespace os
