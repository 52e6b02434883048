// Picking the students of one class out of the roster and writing them as the class list.
#pragma once

#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The last bytes of every class list; no line break follows them.
constexpr std::string_view classListEnd = "End of List";

// True when the roster line's field of the group's kind holds the group code (the lecture group its
// third field, the lab group its fourth, the strand its last field after the lab group) and another of
// its fields the module number.
bool isClassMember(std::string_view rosterLine, std::string_view moduleNumber, GroupKind groupKind,
                   std::string_view groupCode);

// A set of group codes, one bit a code: lecture groups, lab groups and strands in that order; lab C
// and strand Comm. both write C, which is one code and one bit.
using GroupSet = std::uint16_t;
constexpr std::size_t groupCodeCount = lectureGroupCodes.size() + labGroupCodes.size() + strands.size();

// The bit of a group code in a GroupSet; 0 for a text that no group button writes.
GroupSet groupBit(std::string_view code);

// The groups whose roll calls take the student of a roster line, by the rule of isClassMember: the
// code in its lecture group's field, in its lab group's field and in its strand's, each when it is a
// code of that kind.
GroupSet classGroupsOf(std::string_view rosterLine);

// Reads the roster to its end and gives the class list: every member's line as read, each followed
// by a line break, in roster order, then classListEnd.
std::string buildClassList(RecordStream& roster, std::string_view moduleNumber, GroupKind groupKind,
                           std::string_view groupCode);

// Reads the roster to its end and tells the lecturer why no student of it is in the class, and what to
// change: no group or module chosen, a module code of the roster that differs only in case, the groups
// that do have students of the module, or a module that no student takes.
std::string whyNoClassMember(RecordStream& roster, std::string_view moduleNumber, GroupKind groupKind,
                             std::string_view groupCode);

// How the window names a group: "lecture group 1", "lab group C", "strand Comm."; a strand code that
// no button writes is given as it stands.
std::string groupName(GroupKind kind, std::string_view code);
