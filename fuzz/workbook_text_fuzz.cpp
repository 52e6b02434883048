// Checks the texts a workbook takes from the class files against the rules of XML 1.0 and of sheet
// names, read the plain way: every text made XML-safe is valid UTF-8 with no control character but
// tab, LF and CR and no U+FFFE or U+FFFF, is left as it is when it was safe already, and stays as it
// is made safe again; every sheet name is XML-safe, not empty, at most 31 UTF-16 units, free of
// []:*?/\ tab and line breaks, without an apostrophe first or last, and unlike every name before it
// and "History" whatever the case of its ASCII letters.
// Input: texts parted by 0x1e.
#include "fuzz_support.h"
#include "reports/workbook_text.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

// The code points of valid UTF-8, decoded the long way; false at the first byte that is not.
bool decode(const std::string& text, std::vector<std::uint32_t>& points) {
    points.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        points.push_back(point);
        i += length;
    }
    return true;
}

bool xmlCharacter(std::uint32_t point) {
    return point == '\t' || point == '\n' || point == '\r' || (point >= 0x20 && point != 0xFFFE && point != 0xFFFF);
}

bool isXmlSafe(const std::string& text) {
    std::vector<std::uint32_t> points;
    if (!decode(text, points)) return false;
    for (std::uint32_t point : points)
        if (!xmlCharacter(point)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t parts = 1;
    for (std::size_t i = 0; i < size; ++i) parts += data[i] == 0x1e;
    const std::vector<std::string> texts = fuzz::splitInput(data, size, parts);
    std::set<std::string> used, namesSeen;
    for (const std::string& text : texts) {
        const std::string safe = xmlSafeText(text);
        expect(isXmlSafe(safe), "a text made XML-safe is not");
        expect(!isXmlSafe(text) || safe == text, "a text that was safe already was changed");
        expect(xmlSafeText(safe) == safe, "a safe text changes when made safe again");

        const std::string name = uniqueSheetName(text, used);
        expect(!name.empty() && isXmlSafe(name), "a sheet name is empty or not XML-safe");
        std::vector<std::uint32_t> points;
        decode(name, points);
        std::size_t units = 0;
        for (std::uint32_t point : points) units += point > 0xFFFF ? 2 : 1;
        expect(units <= 31, "a sheet name is longer than 31 UTF-16 units");
        expect(name.find_first_of("[]:*?/\\\t\n\r") == std::string::npos, "a sheet name holds a character sheet names cannot");
        expect(name.front() != '\'' && name.back() != '\'', "a sheet name starts or ends with an apostrophe");
        expect(fuzz::plainFoldedId(name) != "history", "a sheet is named History");
        expect(namesSeen.insert(fuzz::plainFoldedId(name)).second, "two sheet names differ only in case");
    }
    return 0;
}
