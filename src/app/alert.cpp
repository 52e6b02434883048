/*
 * Wraps a message and shows it in one of FLTK's modal dialogs. Callers go through two function
 * pointers, which start at the dialog functions here; these do the wrapping themselves.
 */
#include "app/alert.h"

#include <FL/fl_ask.H>

#include <algorithm>

namespace {

// The characters of UTF-8 text: every byte but the continuation bytes.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    // "É" is the bytes C3 89, and 89 is a continuation byte, so it counts once.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

void alertDialog(const std::string& message) {
    // Passed as an argument, since a % in the message would be read as a format.
    fl_alert("%s", wrapDialogText(message).c_str());
}

int choiceDialog(const std::string& question, const char* escapeButton, const char* enterButton,
                 const char* otherButton) {
    return fl_choice("%s", escapeButton, enterButton, otherButton, wrapDialogText(question).c_str());
}

}  // namespace

std::string wrapDialogText(std::string_view text, std::size_t columns) {
    std::string wrapped;
    std::size_t lineStart = 0;  // where the line being built starts in wrapped
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            wrapped += '\n';
            lineStart = wrapped.size();
            ++pos;
            continue;
        }
        const std::size_t wordEnd = std::min(text.find_first_of(" \n", pos), text.size());
        const std::string_view word = text.substr(pos, wordEnd - pos);
        const std::size_t lineLength = characters(std::string_view(wrapped).substr(lineStart));
        // At 72 columns a line of 66 takes a word of 5 (66 + 1 + 5 = 72), not one of 6. An empty
        // line takes any word, so no blank line precedes an overlong one.
        if (lineLength > 0 && lineLength + 1 + characters(word) > columns) {
            wrapped += '\n';
            lineStart = wrapped.size();
        } else if (lineLength > 0) {
            wrapped += ' ';
        }
        wrapped += word;
        // A run of spaces shrinks to one, and spaces at either end of a line are dropped.
        pos = wordEnd;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    return wrapped;
}

void (*showAlert)(const std::string& message) = alertDialog;
int (*askChoice)(const std::string& question, const char* escapeButton, const char* enterButton,
                 const char* otherButton) = choiceDialog;
