// Checks the roll-call selection against a plain reading of its rule: a roster line is in the class
// when its field of the group's kind (the third for a lecture group, the fourth for a lab group, the
// last after the fourth for a strand) equals the group code and another of its fields the module
// number. The class list holds exactly those lines, unchanged and in roster order, then "End of List";
// read back by the student cursor, it shows each of those students whole, then the end of the list.
// The groups whose roll calls take a line are the codes its field of each kind holds, of that kind.
// Input: module number, 0x1e, kind of group (its first byte modulo 3: 0 lecture, 1 lab, 2 strand), 0x1e,
// group code, 0x1e, roster.
#include "fuzz_support.h"
#include "rollcall/class_list.h"
#include "rollcall/record_format.h"
#include "rollcall/student_cursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

GroupKind kindOf(const std::string& part) {
    const GroupKind kinds[] = {GroupKind::lecture, GroupKind::lab, GroupKind::strand};
    return part.empty() ? GroupKind::lecture : kinds[static_cast<unsigned char>(part[0]) % 3];
}

// The rule read plainly: the group's field equal to the group code, another field to the module number.
bool referenceMember(const std::string& line, const std::string& moduleNumber, GroupKind kind,
                     const std::string& groupCode) {
    std::vector<std::string> fields = fuzz::referenceFields(line);
    std::size_t groupField = kind == GroupKind::lecture ? 2 : kind == GroupKind::lab ? 3 : fields.size() - 1;
    if (fields.size() <= groupField || (kind == GroupKind::strand && groupField <= 3)) return false;
    if (fields[groupField] != groupCode) return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (i != groupField && fields[i] == moduleNumber) return true;
    return false;
}

// Whether the line's field of some kind holds code, a code of that kind: the plain reading of the groups
// whose roll calls take the line.
bool referenceInGroup(const std::string& line, const std::string& code) {
    const std::vector<std::string> lecture = {"1", "2", "3", "4"}, lab = {"A", "B", "C", "D"},
                                   strand = {"E", "CP", "C"};
    auto oneOf = [&code](const std::vector<std::string>& codes) {
        for (const std::string& c : codes)
            if (c == code) return true;
        return false;
    };
    std::vector<std::string> fields = fuzz::referenceFields(line);
    return (fields.size() > 2 && fields[2] == code && oneOf(lecture)) ||
           (fields.size() > 3 && fields[3] == code && oneOf(lab)) ||
           (fields.size() > 4 && fields.back() == code && oneOf(strand));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = fuzz::splitInput(data, size, 4);
    const std::string& moduleNumber = parts[0];
    const GroupKind kind = kindOf(parts[1]);
    const std::string& groupCode = parts[2];
    const std::string& roster = parts[3];

    std::vector<std::string> members;
    for (const std::string& line : fuzz::referenceLines(roster, rosterLineMax)) {
        bool member = referenceMember(line, moduleNumber, kind, groupCode);
        expect(isClassMember(line, moduleNumber, kind, groupCode) == member, "isClassMember differs from the rule");
        if (member) members.push_back(line);
        for (const char* code : {"1", "2", "3", "4", "A", "B", "C", "D", "E", "CP", "X"})
            expect(((classGroupsOf(line) & groupBit(code)) != 0) == referenceInGroup(line, code),
                   "classGroupsOf differs from the rule");
    }

    RecordStream rosterStream = recordStreamFromText(roster);
    const std::string classList = buildClassList(rosterStream, moduleNumber, kind, groupCode);
    // A first member line that starts with a byte-order mark keeps it behind one of the file's own,
    // since a reader drops the one at the start of the file.
    std::string expected = !members.empty() && members[0].compare(0, 3, "\xEF\xBB\xBF") == 0 ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : members) expected += line + "\r\n";
    expected += "End of List";
    expect(classList == expected, "the class list is not the members' lines in roster order then End of List");

    // An empty class is explained, whatever the roster holds.
    if (members.empty()) {
        RecordStream again = recordStreamFromText(roster);
        expect(!whyNoClassMember(again, moduleNumber, kind, groupCode).empty(), "an empty class is not explained");
    }

    // Every member comes back whole through the cursor, name and ID, and then the end of the list.
    RecordStream listStream = recordStreamFromText(classList);
    CurrentStudent student;
    for (const std::string& line : members) {
        std::vector<std::string> fields = fuzz::referenceFields(line);
        expect(advanceStudentCursor(listStream, student, "/dev/null"), "the cursor misses a member");
        expect(student.onShow, "a member is not on show");
        expect(student.name == fields[0] && student.id == fields[1], "the cursor shows another name or ID");
    }
    expect(advanceStudentCursor(listStream, student, "/dev/null"), "the cursor does not reach the end of the list");
    expect(!student.onShow && student.name == endOfListName && student.id == endOfListId,
           "the end of the list is not shown after the last member");
    expect(!advanceStudentCursor(listStream, student, "/dev/null"), "the cursor reads past the end of the list");
    return 0;
}
