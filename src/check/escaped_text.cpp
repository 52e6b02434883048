#include "check/escaped_text.h"

#include "rollcall/roster_values.h"

namespace {

void appendEscapedByte(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

void appendEscaped(std::string& out, std::string_view text) {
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
            std::size_t bytes = c1Control ? 2 : 1;
            for (std::size_t k = 0; k < bytes; ++k) appendEscapedByte(out, static_cast<unsigned char>(text[i + k]));
            i += bytes;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
}

}  // namespace

std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string escapedTable(std::string_view table) {
    std::string out;
    out.reserve(table.size());
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find_first_of("\t\n", start);
        if (end == std::string_view::npos) end = table.size();
        std::string_view cell = table.substr(start, end - start);
        const bool lineBreakFollows = end < table.size() && table[end] == '\n';
        const bool carriageReturn = lineBreakFollows && !cell.empty() && cell.back() == '\r';
        if (carriageReturn) cell.remove_suffix(1);
        appendEscaped(out, cell);
        if (carriageReturn) out += '\r';
        if (end < table.size()) out += table[end];
        start = end + 1;
    }
    return out;
}
