// The roster, studentList.txt: one student a line, "name,ID,lecture group,lab group,module code...,strand",
// its fields found by the field rule of record_format.h (an empty field does not count).
#pragma once

#include "rollcall/record_format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// The place of each field of a roster line, counted from 0. The lecture and the lab group stand before
// the module codes and the strand after them, as the last field of the line, as the roster import
// writes them; the roll call finds a group code in its own field only.
constexpr std::size_t rosterNameField = 0;
constexpr std::size_t rosterIdField = 1;
constexpr std::size_t rosterLectureField = 2;
constexpr std::size_t rosterLabField = 3;
constexpr std::size_t firstModuleField = 4;
constexpr std::size_t lastModuleField = 11;

// How many module codes a roster line holds at most.
constexpr std::size_t rosterModuleFields = lastModuleField - firstModuleField + 1;

// The codes that the group buttons write and the roster holds: lecture groups, lab groups, strands.
constexpr std::array<std::string_view, 4> lectureGroupCodes = {"1", "2", "3", "4"};
constexpr std::array<std::string_view, 4> labGroupCodes = {"A", "B", "C", "D"};

// A strand: its code, and the label of its button, whose first four letters begin its name.
// Comm. writes C, the code of lab C: the field that holds it tells the two apart.
struct Strand {
    std::string_view code;
    std::string_view label;
};
constexpr std::array<Strand, 3> strands = {{{"E", "Elec."}, {"CP", "Comp."}, {"C", "Comm."}}};

// The kinds of group button, each matched against its own field of a roster line.
enum class GroupKind { lecture, lab, strand };

// How messages name a kind of group: "lecture group", "lab group", "strand".
inline const char* groupKindName(GroupKind kind) {
    switch (kind) {
    case GroupKind::lecture: return "lecture group";
    case GroupKind::lab: return "lab group";
    case GroupKind::strand: return "strand";
    }
    return "";
}

namespace roster_format_detail {

template <typename Codes>
bool isOneOf(const Codes& codes, std::string_view field) {
    return std::find(codes.begin(), codes.end(), field) != codes.end();
}

}  // namespace roster_format_detail

inline bool isLectureGroup(std::string_view field) { return roster_format_detail::isOneOf(lectureGroupCodes, field); }

inline bool isLabGroup(std::string_view field) { return roster_format_detail::isOneOf(labGroupCodes, field); }

inline bool isStrandCode(std::string_view field) {
    return std::any_of(strands.begin(), strands.end(), [field](const Strand& strand) { return strand.code == field; });
}

// Whether field is one of the codes that the group buttons put into the roll-call selection.
inline bool isGroupCode(std::string_view field) {
    return isLectureGroup(field) || isLabGroup(field) || isStrandCode(field);
}

// The field at place index of a roster line; false, with field empty, when the line has fewer fields.
inline bool rosterField(std::string_view line, std::size_t index, std::string_view& field) {
    std::size_t pos = 0;
    for (std::size_t place = 0; place <= index; ++place) {
        if (!nextField(line, pos, field)) {
            field = {};
            return false;
        }
    }
    return true;
}

// Whether the field at place index, of a line of fieldCount fields, is the student's strand: the line's
// last field, after the groups, holding a strand code. A student with fewer than eight modules has it
// among the module fields, yet it is never a module code.
inline bool isStrandField(std::size_t index, std::size_t fieldCount, std::string_view field) {
    return index + 1 == fieldCount && index >= firstModuleField && isStrandCode(field);
}

// The fields of a roster line up to its last module code, by the field rule, read in one pass.
class RosterFields {
public:
    explicit RosterFields(std::string_view line) {
        std::size_t pos = 0;
        while (count_ <= lastModuleField && nextField(line, pos, fields_[count_])) ++count_;
        std::string_view next;
        const bool more = count_ > lastModuleField && nextField(line, pos, next);
        modulesEnd_ = count_;
        if (!more && count_ > 0 && isStrandField(count_ - 1, count_, fields_[count_ - 1])) --modulesEnd_;
    }

    // How many fields were read: at most lastModuleField + 1.
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const { return fields_[index]; }

    // The module codes, in order: fields firstModuleField to lastModuleField, as many as the line has,
    // its strand left out.
    struct Codes {
        const std::string_view* first;
        const std::string_view* last;
        const std::string_view* begin() const { return first; }
        const std::string_view* end() const { return last; }
    };
    Codes modules() const {
        const std::string_view* start = fields_.data() + firstModuleField;
        return {start, modulesEnd_ > firstModuleField ? fields_.data() + modulesEnd_ : start};
    }

private:
    std::array<std::string_view, lastModuleField + 1> fields_;
    std::size_t count_ = 0;
    std::size_t modulesEnd_ = 0;
};

// For the fields of a line split by splitFields: one past the place of its last module code
// (firstModuleField when it has none), so that its module codes are the fields from firstModuleField up
// to it; the strand in the last field is none.
inline std::size_t moduleFieldsEnd(const std::vector<std::string_view>& fields) {
    std::size_t end = std::max(firstModuleField, std::min(fields.size(), lastModuleField + 1));
    if (end == fields.size() && end > firstModuleField && isStrandField(end - 1, fields.size(), fields[end - 1])) --end;
    return end;
}
