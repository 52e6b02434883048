/*
 * Judges roster values byte by byte and says in words what is wrong with them, and compares IDs
 * without regard to ASCII letter case. A 256-entry table built at compile time sorts bytes into
 * classes, and the value, ID and module-code checks look their bytes up there. Only bytes outside
 * ASCII go on to the UTF-8 decoding, which judgeRosterValue shares with callers elsewhere. The
 * functions keep no state, so they can be called in any order.
 */
#include "rollcall/roster_values.h"

#include <array>
#include <cstdint>

namespace {

// What each byte is to a roster value, looked up once a byte: the check reads every field of a roster.
enum ByteClass : unsigned char { plainByte = 0, controlByte = 1, nonAsciiByte = 2, separatorByte = 4 };

constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned byte = 0; byte < 0x20; ++byte) classes[byte] = controlByte;
    classes[0x7F] = controlByte;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) classes[byte] = nonAsciiByte;
    // The class bits are combined, not assigned: a tab is both a control byte and a separator (1 |
    // 4 = 5), and plain assignment would let it pass the control checks.
    for (char separator : moduleCodeSeparators) classes[static_cast<unsigned char>(separator)] |= separatorByte;
    for (char space : whiteSpace) classes[static_cast<unsigned char>(space)] |= separatorByte;
    return classes;
}();

// The cast matters where char is signed: byte 0xC3 would otherwise be a negative index.
unsigned char classOf(char c) { return byteClasses[static_cast<unsigned char>(c)]; }

std::string hexByte(unsigned value) {
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string{digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole, and "É" and "é" remain
// different.
char foldedCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// An ASCII lead also gives 0, so callers must step over ASCII first. For E2 82 AC the lead sets
// length 3, 82 lies within 80 to BF, the loop accepts AC, and the result is 3.
std::size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so that byte(1) is not read past the end of a sequence cut short.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool startsWithC1Control(std::string_view text) {
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
           static_cast<unsigned char>(text[1]) >= 0x80 && static_cast<unsigned char>(text[1]) <= 0x9F;
}

ValueVerdict judgeRosterValue(std::string_view value) {
    if (!value.empty() && std::string_view("=+-@").find(value.front()) != std::string_view::npos) {
        std::string start = std::string("starts with '") + value.front() + "', which a spreadsheet ";
        return {ValueFlaw::formulaStart,
                start + (value.front() == '-' ? "reads as a formula or a negative number" : "runs as a formula")};
    }
    std::size_t i = 0;
    while (i < value.size()) {
        if ((classOf(value[i]) & (controlByte | nonAsciiByte)) == 0) {
            ++i;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x20 || byte == 0x7F) {
            if (byte == '\t') return {ValueFlaw::controlCharacter, "holds a tab"};
            if (byte == 0) return {ValueFlaw::controlCharacter, "holds a NUL byte"};
            if (byte == '\r' || byte == '\n') return {ValueFlaw::controlCharacter, "holds a line break"};
            return {ValueFlaw::controlCharacter, "holds the control character 0x" + hexByte(byte)};
        }
        // This must come before the UTF-8 check, which would accept C2 85 as a valid pair. After
        // the lead C2, the second byte equals the code point, here U+0085, so it can be printed as
        // it is.
        if (startsWithC1Control(value.substr(i)))
            return {ValueFlaw::controlCharacter,
                    "holds the control character U+00" + hexByte(static_cast<unsigned char>(value[i + 1]))};
        const std::size_t length = utf8SequenceLength(value.substr(i));
        // The position is told counting from 1: in "ab" followed by 0xFF, i is 2 and the message
        // says byte 3.
        if (length == 0)
            return {ValueFlaw::notUtf8,
                    "is not valid UTF-8 (byte " + std::to_string(i + 1) + " is 0x" + hexByte(byte) + ")"};
        i += length;
    }
    return {};
}

// The views returned point to string literals, so they outlive id. NUL is tested before the class
// lookup because it is a control byte too and would get the general reason.
std::string_view idNameRefusal(std::string_view id) {
    for (char c : id) {
        if (c == '\0') return "holds a NUL byte";
        if (classOf(c) & controlByte) return "holds a control character";
        if (c == '/') return "holds a slash";
        if (c == '\\') return "holds a backslash";
    }
    return {};
}

std::size_t separatorInModuleCode(std::string_view code) {
    for (std::size_t i = 0; i < code.size(); ++i)
        if (classOf(code[i]) & separatorByte) return i;
    return std::string_view::npos;
}

std::string separatorName(char separator) {
    if (whiteSpace.find(separator) != std::string_view::npos) return "white space";
    return std::string("'") + separator + "'";
}

// Folds each byte just as IdCaseFoldEqual does: IDs that compare equal must hash alike, or an
// unordered container would miss duplicates such as "ab1" and "AB1".
std::size_t IdCaseFoldHash::operator()(std::string_view id) const {
    std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
    for (char c : id) hash = (hash ^ static_cast<unsigned char>(foldedCase(c))) * 0x100000001B3u;
    return static_cast<std::size_t>(hash);
}

bool IdCaseFoldEqual::operator()(std::string_view a, std::string_view b) const {
    // Folding swaps one byte for one byte, so IDs of different lengths can't be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldedCase(a[i]) != foldedCase(b[i])) return false;
    return true;
}
