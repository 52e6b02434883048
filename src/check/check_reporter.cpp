/*
 * Words the closing lines of a check, such as "3 more missing rosters (not shown)", and formats
 * file values and field positions for messages. The templates in the header show the first
 * findings of a kind and only count later ones; reportHidden then tells the difference. Two arrays
 * indexed by Kind carry those counts from call to call.
 */
#include "check/check_reporter.h"

#include "rollcall/record_format.h"

#include <iterator>

namespace class_check {

namespace {

// How the line after the first few problems of a kind names the ones not shown.
const std::string hiddenKindText[] = {
    "files that cannot be read",
    "missing rosters",
    "roster lines over " + std::to_string(rosterLineMax) + " characters",
    "roster lines with a doubled or leading comma",
    "roster lines without a module code",
    "roster lines with an ID that an earlier line has",
    "roster lines with a module code written twice",
    "unsafe values on roster lines",
    "module codes that hold a separator",
    "IDs that differ from an earlier one only in letter case",
    "roster lines that no group button selects",
    "students without a photo",
    "photos that cannot be shown",
    "photos that are slow to show",
    "module codes without a lesson total",
    "missing lesson total files",
    "lesson total lines over " + std::to_string(modulesTotalLineMax) + " characters",
    "lesson total lines without a total",
    "lesson totals that are not whole numbers",
    "modules with two different totals",
    "attendance lines over " + std::to_string(logLineMax) + " characters",
    "attendance records with an empty ID",
    "attendance records with too few fields",
    "attendance records with an unknown status",
    "attendance records of IDs on no roster line",
    "attendance records of modules on no roster line",
    "attendance records of a module the student does not take",
    "corrections that could not be completed",
    "lines that are no journal line",
    "kinds of marks without a journal line",
    "kinds of journal lines without a mark",
    "days with two roll calls of one class",
    "interrupted corrections completed",
    "leftovers of corrections removed",
};
// Only the number of texts is compared: a text in the wrong place still compiles and names the
// wrong kind.
static_assert(std::size(hiddenKindText) == kindCount, "every kind of problem needs its text");

}  // namespace

// Line number 0 stands for the file as a whole; checkFindingLine then prints no number.
void Reporter::note(const std::string& file, std::string_view text) {
    (*out)(CheckFinding{CheckFinding::Kind::remark, escapedText(file), 0, escapedText(text)});
}

void Reporter::reportHidden(const std::string& file) {
    for (std::size_t kind = 0; kind < kindCount; ++kind) reportHidden(static_cast<Kind>(kind), file);
}

// seen grows through the whole check, so what was already told is subtracted. If shownPerKind were
// 5, a seen of 8 would tell 3 more, and a later seen of 10 would tell 2 more, not 5.
void Reporter::reportHidden(Kind kind, const std::string& file) {
    // Compared first because the counts are unsigned: a plain subtraction would wrap to a huge
    // number.
    std::size_t hidden = seen[kind] > shownPerKind ? seen[kind] - shownPerKind : 0;
    if (hidden == hiddenReported[kind]) return;
    (*out)(CheckFinding{CheckFinding::Kind::notShown, escapedText(file), 0,
                        std::to_string(hidden - hiddenReported[kind]) + " more " + hiddenKindText[kind] + " (not shown)"});
    hiddenReported[kind] = hidden;
}

Quoted quoted(std::string_view text) { return Quoted{text}; }

std::ostream& operator<<(std::ostream& out, Quoted value) {
    constexpr std::size_t shownChars = 40;
    out << '\'';
    if (value.text.size() <= shownChars)
        out << value.text;
    else
        out << value.text.substr(0, shownChars) << "...";
    return out << '\'';
}

std::string ordinal(std::size_t position) {
    const char* suffix = "th";
    // 11, 12 and 13 keep "th", after hundreds too: 112 gives "112th", but 122 gives "122nd".
    if (position % 100 < 11 || position % 100 > 13) {
        if (position % 10 == 1) suffix = "st";
        if (position % 10 == 2) suffix = "nd";
        if (position % 10 == 3) suffix = "rd";
    }
    return std::to_string(position) + suffix;
}

}  // namespace class_check
