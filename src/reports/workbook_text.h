// The texts a workbook takes from the class files, made fit for its XML and for a spreadsheet's
// sheet names: the workbook must open whatever bytes a name or a code holds.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

// text with every byte that XML 1.0 cannot hold made U+FFFD: control characters other than tab, line
// feed and carriage return, bytes outside a valid UTF-8 sequence (each one), U+FFFE and U+FFFF.
std::string xmlSafeText(std::string_view text);

// The longest sheet name, in UTF-16 units as a spreadsheet counts them (a character past U+FFFF is two).
constexpr std::size_t longestSheetName = 31;

// A sheet name a spreadsheet accepts for wanted: XML-safe, []:*?/\ tab and line breaks made '_', no
// apostrophe first or last, at most longestSheetName units cut between two characters, and unlike every
// name in used and "History" whatever the letter case (a "~2", "~3" ... added), which it joins.
std::string uniqueSheetName(std::string_view wanted, std::set<std::string>& used);
