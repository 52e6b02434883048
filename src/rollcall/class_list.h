// Picking the students of one class out of the roster and writing them as the class list.
#pragma once

#include "rollcall/record_format.h"

#include <string>
#include <string_view>

// The last bytes of every class list; no line break follows them.
constexpr std::string_view classListEnd = "End of List";

// True when one field of the roster line equals the module number and another of its fields the group code.
bool isClassMember(std::string_view rosterLine, std::string_view moduleNumber, std::string_view groupCode);

// Reads the roster to its end and gives the class list: every member's line as read, each followed
// by a line break, in roster order, then classListEnd.
std::string buildClassList(RecordStream& roster, std::string_view moduleNumber, std::string_view groupCode);
