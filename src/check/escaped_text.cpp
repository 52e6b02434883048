/*
 * Walks the text once from left to right, copying printable ASCII and whole UTF-8 sequences and
 * writing each remaining byte as four characters through appendEscaped.
 */
#include "check/escaped_text.h"

#include "rollcall/roster_values.h"

namespace {

// The high and the low four bits each pick a digit: 0x1B gives 1 and 11, written \x1b. The byte
// must be unsigned, or the shift could give a negative index.
void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A C1 control character (U+0080 to U+009F, which some terminals obey) is escaped whole, as its two bytes.
        const bool c1Control = startsWithC1Control(text.substr(i));
        std::size_t length = byte >= 0x80 && !c1Control ? utf8SequenceLength(text.substr(i)) : 0;
        if (length == 0) {
            // A stray byte advances by one only, so a valid sequence right behind it is still
            // recognised.
            std::size_t bytes = c1Control ? 2 : 1;
            for (std::size_t k = 0; k < bytes; ++k) appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += bytes;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}
