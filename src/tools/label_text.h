// Texts from the class files shown in FLTK labels as they stand.
#pragma once

#include <string>

// text with each '@' doubled: FLTK reads a lone '@' in a label as the start of a symbol and cuts the
// line there ("j.o@example" in a name, a folder "@home").
inline std::string literalLabel(const std::string& text) {
    std::string label;
    label.reserve(text.size());
    for (char c : text) {
        label += c;
        if (c == '@') label += '@';
    }
    return label;
}

// text as a menu entry shows it: a literal label with each '&' doubled, as FLTK reads a lone '&' as the
// mark of a shortcut; an empty text as a space, so that the entry keeps its height.
inline std::string menuLabel(const std::string& text) {
    std::string label;
    for (char c : literalLabel(text)) {
        label += c;
        if (c == '&') label += '&';
    }
    return label.empty() ? std::string(" ") : label;
}
