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
