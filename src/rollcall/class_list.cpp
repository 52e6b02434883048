#include "rollcall/class_list.h"

#include "rollcall/data_files.h"

bool isClassMember(std::string_view rosterLine, std::string_view moduleNumber, std::string_view groupCode) {
    if (moduleNumber.empty() || groupCode.empty()) return false;
    // Most roster lines do not hold the module number anywhere: pass them over without taking their fields.
    if (!containsText(rosterLine, moduleNumber)) return false;
    // With one text for both, two fields must hold it; otherwise any module field and any group field will do.
    const bool sameText = moduleNumber == groupCode;
    bool moduleSeen = false;
    bool groupSeen = false;
    std::size_t pos = 0;
    std::string_view field;
    while (nextField(rosterLine, pos, field)) {
        if (field == moduleNumber) {
            if (sameText && moduleSeen) return true;
            moduleSeen = true;
        } else if (field == groupCode) {
            groupSeen = true;
        }
        if (moduleSeen && groupSeen) return true;
    }
    return false;
}

std::string buildClassList(RecordStream& roster, std::string_view moduleNumber, std::string_view groupCode) {
    std::string classList;
    forEachRecordLine(roster, rosterLineMax, [&](std::string_view line) {
        if (!isClassMember(line, moduleNumber, groupCode)) return;
        // A reader drops a byte-order mark at the start of the file; a first line that starts
        // with one (from a roster line further down) keeps it behind a mark of the file's own.
        if (classList.empty() && line.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) classList.append(utf8ByteOrderMark);
        classList.append(line);
        classList.append(lineBreak);
    });
    classList.append(classListEnd);
    return classList;
}
