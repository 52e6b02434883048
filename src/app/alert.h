// The modal message box through which the callbacks tell the lecturer what went wrong.
#pragma once

#include <string>

// Shows message in FLTK's alert dialog; tests put a recorder in its place.
extern void (*showAlert)(const std::string& message);
