// What each platform's file of the tests' operating-system interface gives the part common to all
// (test_os.cpp).
#pragma once

namespace testos {

// True when this process was started as a second process of the test program to play role.
bool roleAsked(const char* role);

// Ends the process at once with status, its output flushed.
[[noreturn]] void endChild(int status);

}  // namespace testos
