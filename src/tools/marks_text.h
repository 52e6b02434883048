// The words and numbers of the Marks page, shared by its table and its corrections.
#pragma once

#include "tools/tools_text.h"

#include <cstddef>
#include <string>
#include <string_view>

inline std::string marksText(std::size_t count) {
    return counted(count, "mark", "marks");
}

// A journal time "YYYY-MM-DDTHH:MM:SS+HH:MM" as a lecturer reads it: "YYYY-MM-DD HH:MM".
inline std::string shownStart(std::string_view started) {
    std::string text(started.substr(0, 16));
    if (text.size() > 10) text[10] = ' ';
    return text;
}

// When a mark was made: its time of day, with its date when that is not the roll call's.
inline std::string shownMarked(std::string_view marked, std::string_view started) {
    if (marked.size() < 19) return std::string(marked);
    std::string text(marked.substr(0, 19));
    text[10] = ' ';
    return marked.substr(0, 10) == started.substr(0, 10) ? text.substr(11) : text;
}
