// The modal dialogs through which the callbacks tell the lecturer what went wrong or ask what to do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest line of a dialog's text, in characters: a dialog as wide as its longest line then fits a
// screen 1024 pixels wide.
constexpr std::size_t dialogColumns = 72;

// text with its lines broken at spaces so that none is longer than columns characters (UTF-8 counted
// by character), unless a single word is; the line breaks of text stay.
std::string wrapDialogText(std::string_view text, std::size_t columns = dialogColumns);

// Shows message in FLTK's alert dialog; tests put a recorder in its place.
extern void (*showAlert)(const std::string& message);

// Asks question in FLTK's choice dialog and gives the button pressed: 0 for escapeButton (also Escape
// and closing the dialog), 1 for enterButton (also Enter), 2 for otherButton; tests put an answerer in its place.
extern int (*askChoice)(const std::string& question, const char* escapeButton, const char* enterButton,
                        const char* otherButton);
