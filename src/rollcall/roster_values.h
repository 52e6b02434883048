// What a value of a roster line (a name, an ID, a group or strand, a module code) may hold, as both the
// roster import and the class-folder check judge it: nothing that a spreadsheet opening a report runs as
// a formula, no control character and only valid UTF-8; one module code a field; IDs that name photo
// files apart where file names do not tell letter case apart (Windows).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ValueFlaw { none, formulaStart, controlCharacter, notUtf8 };

struct ValueVerdict {
    ValueFlaw flaw = ValueFlaw::none;
    std::string reason;  // to follow the value in a message: "starts with '=', which a spreadsheet runs as a formula"
};

// Judges a value as it stands, nothing trimmed: unsafe when it starts with '=', '+', '-' or '@' (a
// spreadsheet runs it as a formula; "-5" is refused too), holds a control character (0x00 to 0x1F, tab
// and NUL among them, 0x7F, or U+0080 to U+009F) or is not valid UTF-8. A hyphen or apostrophe inside
// a value ("Mary-Jane", "O'Brien") is safe.
ValueVerdict judgeRosterValue(std::string_view value);

// Why an ID cannot stand in the name of a file of the class folder (its photo "<ID>.bmp"): it holds a
// NUL byte, which the system's calls take for the end of the name ("AttendanceRecord.txt\0" would name
// the log), another control character, or a path separator, '/' or '\', which names a file of another
// folder. Empty when it can. The roster import, the photos and the check all refuse such an ID.
std::string_view idNameRefusal(std::string_view id);

// The length of the valid UTF-8 sequence of two to four bytes that starts text, or 0 (an overlong
// form, a surrogate, a code point past U+10FFFF, a sequence cut short, a lone continuation byte).
std::size_t utf8SequenceLength(std::string_view text);

// Whether text starts with a C1 control character, U+0080 to U+009F, written in UTF-8.
bool startsWithC1Control(std::string_view text);

// The characters that part the module codes of one cell of a records-system export, in the order
// they are tried: a cell is parted at the first of them that it holds, and only a cell that holds
// none of them at runs of white space.
constexpr std::string_view moduleCodeSeparators = ";,|";

// White space, which the roster import trims from a cell and which parts module codes.
constexpr std::string_view whiteSpace = " \t\n\v\f\r";

// The place of the first character of code that parts module codes (';', ',', '|' or white space), or npos.
std::size_t separatorInModuleCode(std::string_view code);

// How a message names a separator: "';'", "','", "'|'", or "white space" for any white-space character.
std::string separatorName(char separator);

// Hash and equality of IDs with the ASCII letters folded to one case, the way a file system that
// does not tell case apart names their photos.
struct IdCaseFoldHash {
    std::size_t operator()(std::string_view id) const;
};
struct IdCaseFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};
