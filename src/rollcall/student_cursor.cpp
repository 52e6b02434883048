#include "rollcall/student_cursor.h"

#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/text_file.h"

namespace {

// Takes one class-list line into student; false when the line holds no field and nothing changed.
bool takeClassListLine(std::string_view line, CurrentStudent& student) {
    if (line == classListEnd) {
        student.name = endOfListName;
        student.id = endOfListId;
        student.onShow = false;
        return true;
    }
    std::size_t pos = 0;
    std::string_view name;
    if (!nextField(line, pos, name)) return false;
    student.name = name;
    // A line without an ID leaves the previous one on screen, but nobody who could be marked.
    std::string_view id;
    student.onShow = nextField(line, pos, id);
    if (student.onShow) student.id = id;
    return true;
}

}  // namespace

bool advanceStudentCursor(RecordStream& classList, CurrentStudent& student, const std::string& echoLogPath) {
    // Lines without fields (the empty read after a line of the full maximum length) hold nobody: pass them over.
    std::string echo;
    for (;;) {
        std::string_view line;
        bool read = readRecordLine(classList, classListLineMax, line);
        if (!echoLogPath.empty()) {
            echo.assign(line);
            echo.append(lineBreak);
            appendToFile(echoLogPath, echo).ignore();  // the echo is a trace only: a lost line changes nothing
        }
        if (!read) return false;
        if (takeClassListLine(line, student)) return true;
    }
}

std::vector<std::string> classListIds(std::string_view classList) {
    std::vector<std::string> ids;
    RecordStream stream = recordStreamFromText(classList);
    CurrentStudent student;
    while (advanceStudentCursor(stream, student, {}))
        if (student.onShow) ids.push_back(student.id);
    return ids;
}
