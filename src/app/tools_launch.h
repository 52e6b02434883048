// F2 in the roll-call window: Attendance Tools, started beside this program on the same class folder.
#pragma once

#include "platform/status.h"

#include <string>
#include <vector>

// Starts a program without waiting for it (os::startProgram); tests put a recorder in its place.
extern Status (*startToolsProgram)(const std::string& program, const std::vector<std::string>& arguments);

// Starts attendance-tools from the folder of this program on the class folder's full path, leaving
// the roll call as it is; a failure is alerted in words, with what to do instead.
void openAttendanceTools();
