#include "reports/workbook_text.h"

#include "rollcall/roster_values.h"

#include <cctype>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool isNonCharacter(std::string_view sequence) {
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// The UTF-16 units of the character whose UTF-8 sequence is length bytes long.
std::size_t utf16Units(std::size_t length) {
    return length == 4 ? 2 : 1;
}

// The first characters of text that take at most units UTF-16 units.
std::string prefixOfUnits(const std::string& text, std::size_t units) {
    std::size_t i = 0, used = 0;
    while (i < text.size()) {
        const std::size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8SequenceLength(text.substr(i));
        if (used + utf16Units(length) > units) break;
        used += utf16Units(length);
        i += length;
    }
    return text.substr(0, i);
}

// What a spreadsheet compares when it tells sheet names apart: ASCII letters folded, and every other
// character one and the same, so that two names a spreadsheet could fold together (É and é) never meet.
std::string comparedForm(const std::string& name) {
    std::string form;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            form += static_cast<char>(std::tolower(byte));
            ++i;
        } else {
            form += '\x80';
            i += utf8SequenceLength(std::string_view(name).substr(i));
        }
    }
    return form;
}

std::string withoutEndApostrophes(std::string name) {
    while (!name.empty() && name.back() == '\'') name.pop_back();
    std::size_t first = name.find_first_not_of('\'');
    return first == std::string::npos ? std::string() : name.substr(first);
}

}  // namespace

std::string xmlSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                safe += replacementCharacter;
            else
                safe += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0 || isNonCharacter(text.substr(i, length))) {
            safe += replacementCharacter;
            i += length == 0 ? 1 : length;
            continue;
        }
        safe += text.substr(i, length);
        i += length;
    }
    return safe;
}

std::string uniqueSheetName(std::string_view wanted, std::set<std::string>& used) {
    std::string base;
    for (char c : xmlSafeText(wanted)) base += std::string_view("[]:*?/\\\t\n\r").find(c) == std::string_view::npos ? c : '_';
    base = withoutEndApostrophes(base);
    if (base.empty()) base = "Sheet";
    std::string name = withoutEndApostrophes(prefixOfUnits(base, longestSheetName));
    for (int suffix = 2; used.count(comparedForm(name)) || comparedForm(name) == "history"; ++suffix) {
        const std::string tail = "~" + std::to_string(suffix);
        name = withoutEndApostrophes(prefixOfUnits(base, longestSheetName - tail.size())) + tail;
    }
    used.insert(comparedForm(name));
    return name;
}
