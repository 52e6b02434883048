/*
 * Decides which roster lines belong to a class, meaning a module together with one lecture group,
 * lab group or strand, and builds the text of that class from them. Membership rests on one pass
 * over a line's fields, which counts the fields equal to the module number and picks out the group
 * field by its position. The explanation for an empty class reads lines through the same pass, so
 * the groups it suggests are ones the membership test would accept. Separately, the groups on a
 * line can be gathered into a bit set without regard to modules.
 */
#include "rollcall/class_list.h"

#include "rollcall/data_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

namespace {

// Whether the field at place of a line is where a group of kind is written; a strand is written in
// the line's last field, so a later field after the lab group takes the place of an earlier one.
bool isGroupPlace(GroupKind kind, std::size_t place) {
    switch (kind) {
    case GroupKind::lecture: return place == rosterLectureField;
    case GroupKind::lab: return place == rosterLabField;
    case GroupKind::strand: return place > rosterLabField;
    }
    return false;
}

bool isCodeOfKind(GroupKind kind, std::string_view code) {
    switch (kind) {
    case GroupKind::lecture: return isLectureGroup(code);
    case GroupKind::lab: return isLabGroup(code);
    case GroupKind::strand: return isStrandCode(code);
    }
    return false;
}

// What a roster line holds of a class: its field of the group's kind, and how many of its fields
// equal the module number.
struct LineOfClass {
    // Tells a line too short to have the group's field from one where that field is there but
    // empty; groupField is an empty view in both cases.
    bool hasGroupField = false;
    // Points into the roster line, so it must not outlive that line's text.
    std::string_view groupField;
    std::size_t moduleFields = 0;

    // Whether the module stands in a field other than the group's.
    bool takesModule(std::string_view moduleNumber) const {
        // If the group field itself equals the module number, it accounts for one of the matches:
        // a count of 1 is then not enough (1 > 1 fails), while 2 means another field names the
        // module too.
        return moduleFields > (hasGroupField && groupField == moduleNumber ? 1u : 0u);
    }
};

LineOfClass readLineOfClass(std::string_view rosterLine, std::string_view moduleNumber, GroupKind groupKind) {
    LineOfClass line;
    std::size_t pos = 0;
    std::string_view field;
    for (std::size_t place = 0; nextField(rosterLine, pos, field); ++place) {
        if (field == moduleNumber) ++line.moduleFields;
        if (isGroupPlace(groupKind, place)) {
            line.hasGroupField = true;
            // For a strand this runs again at each field after the lab group, so the last one
            // stays.
            line.groupField = field;
        }
    }
    return line;
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "A", "A or B", "A, B or C".
std::string listOf(const std::vector<std::string>& items, const char* lastJoin) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, the second is preceded by a comma and the third by lastJoin; a single
        // item gets neither.
        if (i != 0) text += i + 1 == items.size() ? lastJoin : ", ";
        text += items[i];
    }
    return text;
}

// The sentence with its full stop, which a strand's name ("strand Elec.") already ends in.
std::string withFullStop(std::string sentence) {
    if (sentence.empty() || sentence.back() != '.') sentence += '.';
    return sentence;
}

}  // namespace

bool isClassMember(std::string_view rosterLine, std::string_view moduleNumber, GroupKind groupKind,
                   std::string_view groupCode) {
    // An empty value would otherwise equal an empty field of the line, and containsText finds an
    // empty text in any line.
    if (moduleNumber.empty() || groupCode.empty()) return false;
    // Most roster lines do not hold the module number anywhere: pass them over without taking their fields.
    if (!containsText(rosterLine, moduleNumber)) return false;
    const LineOfClass line = readLineOfClass(rosterLine, moduleNumber, groupKind);
    return line.hasGroupField && line.groupField == groupCode && line.takesModule(moduleNumber);
}

// A code's bit is its place in the joined list of lecture, lab and strand codes, so reordering
// those tables changes what a stored set means. An unknown code gives no bit.
GroupSet groupBit(std::string_view code) {
    static const auto codes = [] {
        std::array<std::string_view, groupCodeCount> all{};
        std::size_t place = 0;
        for (std::string_view lecture : lectureGroupCodes) all[place++] = lecture;
        for (std::string_view lab : labGroupCodes) all[place++] = lab;
        for (const Strand& strand : strands) all[place++] = strand.code;
        return all;
    }();
    // The first place of a code: strand C's bit is lab C's.
    const auto found = std::find(codes.begin(), codes.end(), code);
    // A code at place 3 gives 1 << 3, which is 8.
    return found == codes.end() ? GroupSet{0} : static_cast<GroupSet>(1u << (found - codes.begin()));
}

GroupSet classGroupsOf(std::string_view rosterLine) {
    constexpr GroupKind kinds[] = {GroupKind::lecture, GroupKind::lab, GroupKind::strand};
    std::string_view groupFields[3];
    std::size_t pos = 0;
    std::string_view field;
    for (std::size_t place = 0; nextField(rosterLine, pos, field); ++place)
        for (std::size_t kind = 0; kind < 3; ++kind)
            if (isGroupPlace(kinds[kind], place)) groupFields[kind] = field;
    GroupSet groups = 0;
    // The kind is checked before the lookup because groupBit searches the codes of all kinds: a
    // lab code standing in the lecture field would otherwise set the lab's bit.
    for (std::size_t kind = 0; kind < 3; ++kind)
        if (isCodeOfKind(kinds[kind], groupFields[kind])) groups |= groupBit(groupFields[kind]);
    return groups;
}

// Members keep their roster order, and a line that occurs twice is listed twice. With no member
// the result is classListEnd alone.
std::string buildClassList(RecordStream& roster, std::string_view moduleNumber, GroupKind groupKind,
                           std::string_view groupCode) {
    std::string classList;
    forEachRecordLine(roster, rosterLineMax, [&](std::string_view line) {
        if (!isClassMember(line, moduleNumber, groupKind, groupCode)) return;
        keepByteOrderMarkOfFirstLine(classList, line);
        classList.append(line);
        classList.append(lineBreak);
    });
    classList.append(classListEnd);
    return classList;
}

// Takes it as given that the class has no member and looks only for the reason, from missing
// input, through an unknown module, to a module whose students are in other groups.
std::string whyNoClassMember(RecordStream& roster, std::string_view moduleNumber, GroupKind groupKind,
                             std::string_view groupCode) {
    const std::string notStarted = "The roll call has not started: ";
    const std::string pressAgain = ", then press Start Roll Call again.";
    // Both being empty is tested first, or the message would ask for the group alone.
    if (groupCode.empty() && moduleNumber.empty())
        return notStarted + "no Module Number is typed in and no group is chosen. Type the module in and turn on "
                            "a lecture group, a lab group or a strand" + pressAgain;
    if (groupCode.empty())
        return notStarted + "no group is chosen. Turn on a lecture group, a lab group or a strand" + pressAgain;
    if (moduleNumber.empty()) return notStarted + "no Module Number is typed in. Type the module in" + pressAgain;

    bool moduleTaken = false;
    // Sets name each group once however many students share it, and hold copies that outlast the
    // line being read.
    std::set<std::string> groupsOfModule;
    std::set<std::string> sameButCase;
    std::vector<std::string_view> fields;
    forEachRecordLine(roster, rosterLineMax, [&](std::string_view text) {
        const LineOfClass line = readLineOfClass(text, moduleNumber, groupKind);
        if (line.moduleFields > 0) moduleTaken = true;
        if (line.takesModule(moduleNumber) && line.hasGroupField && isCodeOfKind(groupKind, line.groupField))
            groupsOfModule.emplace(line.groupField);
        splitFields(text, fields);
        // Only module fields are searched, so a name that happens to match is not suggested.
        // Typing "ab12" where the roster has "AB12" suggests the latter.
        for (std::size_t i = firstModuleField; i < moduleFieldsEnd(fields); ++i)
            if (fields[i] != moduleNumber && equalWithoutCase(fields[i], moduleNumber)) sameButCase.emplace(fields[i]);
    });

    const std::string module(moduleNumber);
    const std::string group = groupName(groupKind, groupCode);
    std::string text = notStarted + "no student of " + rosterFile + " is in module " + module + ", " + withFullStop(group) + "\n\n";
    if (!moduleTaken) {
        text += "No student takes module " + module + ".";
        if (!sameButCase.empty())
            text += " Did you mean " + listOf({sameButCase.begin(), sameButCase.end()}, " or ") +
                    "? Capitals and small letters count.";
        return text;
    }
    if (groupsOfModule.empty()) return text + "No student of module " + module + " is in a " + groupKindName(groupKind) + ".";
    std::vector<std::string> names;
    // The names follow the sorted order of the codes, not of the strand labels shown.
    for (const std::string& code : groupsOfModule) names.push_back(groupName(groupKind, code));
    return text + withFullStop("The students of module " + module + " are in " + listOf(names, " and "));
}

std::string groupName(GroupKind kind, std::string_view code) {
    const std::string text(code);
    switch (kind) {
    case GroupKind::lecture: return "lecture group " + text;
    case GroupKind::lab: return "lab group " + text;
    case GroupKind::strand:
        // A strand is shown by its label; a code missing from the table is shown as it stands.
        for (const Strand& strand : strands)
            if (strand.code == code) return "strand " + std::string(strand.label);
        return "strand " + text;
    }
    return text;
}
