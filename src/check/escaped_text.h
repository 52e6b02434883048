// Text from the class folder made safe for a terminal: control characters and bytes that are not
// UTF-8 are shown as \xNN, so that an escape sequence in an ID can neither clear the screen nor hide lines.
#pragma once

#include <string>
#include <string_view>

// text with every control character (C0, DEL and C1) and every byte outside a valid UTF-8
// sequence written as \x followed by two lowercase hex digits; the rest as it is.
std::string escapedText(std::string_view text);

// A tab-separated table with each cell escaped as escapedText escapes it, and its tabs and line
// breaks (CR LF or LF) kept, so that scripts read the same columns and rows.
std::string escapedTable(std::string_view table);
