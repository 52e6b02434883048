// Walking the class list one student at a time.
#pragma once

#include "rollcall/record_format.h"

#include <string>
#include <string_view>
#include <vector>

// The name and ID shown during the roll call, and whether they belong to a student who can be marked.
struct CurrentStudent {
    std::string name;
    std::string id;
    bool onShow = false;  // false before the first student and once the list has ended
};

// The name shown once the class list has ended, and the ID that goes with it.
constexpr std::string_view endOfListName = " End of the Student list!!!";
constexpr std::string_view endOfListId = "0000";

// Reads class-list lines until one changes student or the list has no more lines, appending every
// text read, with a line break, to the echo log (none when its path is empty); false when student did not change.
bool advanceStudentCursor(RecordStream& classList, CurrentStudent& student, const std::string& echoLogPath);

// The IDs of the students whom the cursor shows, one after another, on the class list: the student at
// place p (counted from 1) is the p-th that can be marked.
std::vector<std::string> classListIds(std::string_view classList);
