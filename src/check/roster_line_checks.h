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

// The codes of the strands, for messages: "E, CP or C".
std::string strandCodesText();

// Reports a doubled or leading comma that moves the ID or a module code to another field.
void checkEmptyFields(Reporter& reporter, const std::string& file, const RosterLine& line);

// Reports each field whose value roster_values.h judges unsafe (a formula, a control character, bytes
// that are not UTF-8) and each module code that holds a separator of module codes (';', '|', white space).
void checkFieldValues(Reporter& reporter, const std::string& file, const RosterLine& line);

// Whether some group button selects the line for one of its modules: a lecture group in its field, a
// lab group in its field, or a strand in the last field, as the roll call picks its class.
bool someGroupSelects(const RosterLine& line);

// The photo of an ID, judged the way the roll call will load it.
void checkPhoto(Reporter& reporter, const std::string& file, const std::string& folder, const RosterLine& line,
                PhotoCandidates& candidates);

}  // namespace class_check
