// The modal dialogs through which the callbacks tell the lecturer what went wrong or ask what to do.
#pragma once

#include <string>

// Shows message in FLTK's alert dialog; tests put a recorder in its place.
extern void (*showAlert)(const std::string& message);

// Asks question in FLTK's choice dialog and gives the button pressed: 0 for escapeButton (also Escape
// and closing the dialog), 1 for enterButton (also Enter), 2 for otherButton; tests put an answerer in its place.
extern int (*askChoice)(const std::string& question, const char* escapeButton, const char* enterButton,
                        const char* otherButton);
