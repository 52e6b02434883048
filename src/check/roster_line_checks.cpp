/*
 * Checks one roster line at a time and words each problem as a message that is handed to a
 * Reporter with its kind and line number. The search for empty fields walks the raw text, because
 * it needs the commas themselves, while the checks of values, groups and photo work on the fields
 * already split. The photo check leaves an ID with a control character to the value check, so a
 * caller needs both to have every such ID reported. The only state carried from one line to the
 * next is the PhotoCandidates, filled at the first missing photo.
 */
#include "check/roster_line_checks.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/class_list.h"
#include "rollcall/photo.h"
#include "rollcall/roster_values.h"

#include <algorithm>
#include <cstdio>

namespace class_check {

namespace {

// index is the number of non-empty fields before field, so index + 1 is the place where field ends
// up.
void writeShiftMessage(std::ostream& out, bool leading, std::string_view field, std::size_t index) {
    if (leading)
        out << "leading comma: empty fields do not count, so " << quoted(field) << " is read as the name";
    else
        out << "doubled comma before " << quoted(field) << ": empty fields do not count, so it is read as the "
            << ordinal(index + 1) << " field";
    out << " and every field after it moves down one place (the ID is the " << ordinal(rosterIdField + 1)
        << " field, module codes " << moduleFieldsText() << ")";
}

}  // namespace

// The constants count fields from 0 and the text from 1, hence the + 1: index 4 is written as the
// 5th.
std::string moduleFieldsText() {
    return "the " + ordinal(firstModuleField + 1) + " to " + ordinal(lastModuleField + 1);
}

std::string strandCodesText() {
    std::string text;
    // With three strands, the second gets ", " because 2 < 3, and the last gets " or ".
    for (std::size_t i = 0; i < strands.size(); ++i)
        text += (i == 0 ? "" : i + 1 < strands.size() ? ", " : " or ") + std::string(strands[i].code);
    return text;
}

// Reports at most one comma per line. In "Ann,,S1" the empty field sets gap while index is 1, so
// S1 is reported as read as the 2nd field.
void checkEmptyFields(Reporter& reporter, const std::string& file, const RosterLine& line) {
    std::string_view text = line.text;
    std::size_t index = 0;
    bool gap = false;
    bool leading = false;
    std::size_t start = 0;
    // The bound includes text.size(), so that the empty field after a trailing comma is visited
    // too; the missing comma then ends the loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::size_t stop = comma == std::string_view::npos ? text.size() : comma;
        std::string_view raw = text.substr(start, stop - start);
        if (raw.empty()) {
            // An empty field at the very end has nothing behind it to move, so it opens no gap.
            if (comma != std::string_view::npos) {
                if (index == 0) leading = true;
                gap = true;
            }
        } else {
            // A gap behind the last module field moves neither the ID nor a module code and is
            // passed over.
            if (gap && index <= lastModuleField) {
                reporter.report(shiftingComma, file, line.lineNumber,
                                [&](std::ostream& out) { writeShiftMessage(out, leading, raw, index); });
                return;
            }
            gap = false;
            ++index;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
}

void checkFieldValues(Reporter& reporter, const std::string& file, const RosterLine& line) {
    const std::vector<std::string_view>& fields = line.fields;
    const std::size_t modulesEnd = moduleFieldsEnd(fields);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool moduleCode = i >= firstModuleField && i < modulesEnd;
        ValueVerdict verdict = judgeRosterValue(fields[i]);
        if (verdict.flaw != ValueFlaw::none) {
            reporter.report(unsafeValue, file, line.lineNumber, [&](std::ostream& out) {
                // Indexed by the field's place, so there must be a label for every place before
                // firstModuleField.
                const char* const labels[] = {"name", "ID", "lecture group", "lab group"};
                if (i < firstModuleField)
                    out << labels[i];
                else if (moduleCode)
                    out << "module code";
                else if (isStrandField(i, fields.size(), fields[i]))
                    out << "strand";
                else
                    out << "the " << ordinal(i + 1) << " field";
                out << " " << quoted(fields[i]) << " " << verdict.reason << "; import-roster refuses such a value";
            });
        }
        if (!moduleCode) continue;
        // Independent of the verdict above: one module code can be reported both as unsafe and for
        // its separator.
        if (std::size_t at = separatorInModuleCode(fields[i]); at != std::string_view::npos) {
            reporter.report(moduleCodeWithSeparator, file, line.lineNumber, [&](std::ostream& out) {
                out << "module code " << quoted(fields[i]) << " holds " << separatorName(fields[i][at])
                    << ": the roll call and the reports read it as one code (each module code belongs in a "
                       "field of its own)";
            });
        }
    }
}

// Tries every module code with every group and stops at the first match; a line without module
// codes gives false.
bool someGroupSelects(const RosterLine& line) {
    const std::vector<std::string_view>& fields = line.fields;
    const std::size_t end = moduleFieldsEnd(fields);
    for (std::size_t i = firstModuleField; i < end; ++i) {
        for (std::string_view code : lectureGroupCodes)
            if (isClassMember(line.text, fields[i], GroupKind::lecture, code)) return true;
        for (std::string_view code : labGroupCodes)
            if (isClassMember(line.text, fields[i], GroupKind::lab, code)) return true;
        for (const Strand& strand : strands)
            if (isClassMember(line.text, fields[i], GroupKind::strand, strand.code)) return true;
    }
    return false;
}

// The line must have an ID field, as it is read without a check. candidates must belong to this
// same folder, since it is listed once and not again for another.
void checkPhoto(Reporter& reporter, const std::string& file, const std::string& folder, const RosterLine& line,
                PhotoCandidates& candidates) {
    std::string_view id = line.fields[rosterIdField];
    const PhotoOnFile photo = photoOnFile(folder, id);
    if (photo == PhotoOnFile::refusedName) {
        // A control character in the ID is reported among the line's unsafe values already.
        if (judgeRosterValue(id).flaw == ValueFlaw::controlCharacter) return;
        reporter.report(badPhoto, file, line.lineNumber, [&](std::ostream& out) {
            out << "ID " << quoted(id) << " " << photoNameRefusal(id) << ", so no photo is ever loaded for it";
        });
        return;
    }
    std::string name = photoFileName(id);
    std::string path = pathIn(folder, name);
    if (photo == PhotoOnFile::missing) {
        std::vector<std::string> others = photoCandidatesFor(candidates, folder, id);
        reporter.report(noPhoto, file, line.lineNumber, [&](std::ostream& out) {
            out << "no photo: " << name << " is missing, so the photo box stays empty for this student";
            if (others.empty()) return;
            // The working folder, held as an empty string, is written as "." so that the command
            // shown has an argument.
            out << "; " << others.front() << " is there: 'attendance-cli photos "
                << (folder.empty() ? std::string(".") : folder + " " + folder) << "' makes " << name << " of it";
        });
        return;
    }
    // A photo whose size cannot be read is passed over without a report.
    if (photo == PhotoOnFile::unusable) {
        reporter.report(badPhoto, file, line.lineNumber, [&](std::ostream& out) {
            out << "photo " << name << " cannot be shown: it is not a Windows bitmap of a size and layout "
                   "the program reads, or it is shorter than its header says";
        });
    } else if (Result<os::FileStatus> shown = os::fileStatus(path, true); shown.ok() && shown->size >= slowPhotoBytes) {
        reporter.report(slowPhoto, file, line.lineNumber, [&](std::ostream& out) {
            char figures[64];
            // For 36,000,000 bytes this writes "34.3 MB, about 0.23 s", a megabyte being 1048576
            // bytes.
            std::snprintf(figures, sizeof figures, "%.1f MB, about %.2f s", shown->size / 1048576.0,
                          photoShowingSeconds(shown->size));
            out << "photo " << name << " is large (" << figures << " to show at every Next): 'attendance-cli photos' "
                << "shrinks it to the 450x450 photo box";
        });
    }
}

}  // namespace class_check
