#include "check/escaped_text.h"

#include "rollcall/roster_values.h"

namespace {

void appendEscapedByte(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Whether the byte at i is shown as it is: printable ASCII, and in a table its tabs and line breaks.
bool keptAsItIs(std::string_view text, std::size_t i, bool table) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) return true;
    return table && (byte == '\t' || byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n'));
}

std::string escaped(std::string_view text, bool table) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t kept = i;
        while (kept < text.size() && keptAsItIs(text, kept, table)) ++kept;
        out.append(text.substr(i, kept - i));
        i = kept;
        if (i == text.size()) break;
        // A C1 control character (U+0080 to U+009F, which some terminals obey) is escaped whole, as its two bytes.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const bool c1Control = startsWithC1Control(text.substr(i));
        const std::size_t length = byte >= 0x80 && !c1Control ? utf8SequenceLength(text.substr(i)) : 0;
        if (length == 0) {
            const std::size_t bytes = c1Control ? 2 : 1;
            for (std::size_t k = 0; k < bytes; ++k) appendEscapedByte(out, static_cast<unsigned char>(text[i + k]));
            i += bytes;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

std::string escapedText(std::string_view text) { return escaped(text, false); }

std::string escapedTable(std::string_view table) { return escaped(table, true); }
