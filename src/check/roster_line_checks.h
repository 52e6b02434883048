// The checks of the class-folder check that need one roster line alone: empty fields that move the
// ID or a module code, the group codes that select the student, and the student's photo.
#pragma once

#include "check/check_reporter.h"
#include "check/photo_hints.h"
#include "rollcall/roster_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace class_check {

struct RosterLine {
    std::size_t lineNumber;
    std::size_t length;  // of the physical line
    std::string text;    // the part read as this student's line
    std::vector<std::string_view> fields;
};

// The places of the module codes among a roster line's fields, for messages: "the 5th to 12th".
std::string moduleFieldsText();

// The codes that the group buttons write, for messages: "1 to 4, A to D, E, CP or C".
std::string groupCodesText();

// Reports a doubled or leading comma that moves the ID or a module code to another field.
void checkEmptyFields(Reporter& reporter, const std::string& file, const RosterLine& line);

// A line can be selected for one of its modules when another of its fields holds a group code.
bool someGroupSelects(const std::vector<std::string_view>& fields);

// The photo of an ID, judged the way the roll call will load it.
void checkPhoto(Reporter& reporter, const std::string& file, const std::string& folder, const RosterLine& line,
                PhotoCandidates& candidates);

}  // namespace class_check
