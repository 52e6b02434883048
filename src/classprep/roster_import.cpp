/*
 * Turns the rows of a CSV table into roster lines, one line to a student, and lists what stands in
 * the way. RosterColumns names the columns, which guessRosterColumns can fill from the header's
 * words, and importRoster finds them in the header before it looks at a row. Each row is then
 * judged whole: groupCodeFor turns its groups into codes, splitModuleCell parts its module cells,
 * and a row with a flawed cell adds nothing to its student. Rows of one ID are gathered into one
 * student, whose module codes add up. The lines are built after the last row, so the problems are
 * sorted at the end.
 */
#include "classprep/roster_import.h"

#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/roster_values.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <unordered_map>

namespace {

constexpr std::size_t nameMax = 99;
constexpr std::size_t modulesMax = rosterModuleFields;

// The result is a view into text, which must outlive it. The casts are needed because isspace is
// undefined for a negative char, which a byte of a UTF-8 letter can be.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool sameWithoutCase(std::string_view a, std::string_view b) { return lowered(trimmed(a)) == lowered(trimmed(b)); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The text after the last space, dash or underscore of a value ("Lab C" -> "C").
std::string_view lastWord(std::string_view value) {
    // The value must come trimmed: with a space at its end, the word after the last space would be
    // empty.
    std::size_t cut = value.find_last_of(" -_");
    return cut == std::string_view::npos ? value : value.substr(cut + 1);
}

// A value in double quotes, its line breaks shown as \r and \n so that a message stays on one line.
std::string quoted(std::string_view text) {
    std::string shown = "\"";
    for (char c : text) {
        if (c == '\r') shown += "\\r";
        else if (c == '\n') shown += "\\n";
        else shown += c;
    }
    return shown + "\"";
}

// One student as gathered from the rows of its ID.
struct Student {
    // The line of the first row accepted for the ID; messages about its later rows point back to
    // it.
    std::size_t firstLine = 0;
    std::string name, id, lecture, lab, strand;
    std::vector<std::string> modules;
    // Set when the ID has more module codes than a roster line takes: no line is made of it, and
    // the problem is reported once.
    bool unsound = false;
};

// The module codes of one cell: parted at the first of ';', ',' and '|' that it holds, or else at runs
// of white space, each code trimmed; separator is the one used (' ' for white space), 0 for a cell left whole.
struct ModuleCell {
    // Views into the cell, so the cell's text must stay in place while they are used.
    std::vector<std::string_view> codes;
    char separator = 0;
};

ModuleCell splitModuleCell(std::string_view cell) {
    ModuleCell split;
    const std::size_t found = cell.find_first_of(moduleCodeSeparators);
    if (found != std::string_view::npos) {
        // The separator that comes first parts the whole cell: "A;B,C" gives "A" and "B,C", and
        // importRoster reports the comma left inside.
        split.separator = cell[found];
        std::size_t start = 0;
        for (std::size_t end; (end = cell.find(split.separator, start)) != std::string_view::npos; start = end + 1)
            split.codes.push_back(trimmed(cell.substr(start, end - start)));
        split.codes.push_back(trimmed(cell.substr(start)));
    } else if (cell.find_first_of(whiteSpace) != std::string_view::npos) {
        split.separator = ' ';
        for (std::size_t start = cell.find_first_not_of(whiteSpace); start != std::string_view::npos;) {
            std::size_t end = std::min(cell.find_first_of(whiteSpace, start), cell.size());
            split.codes.push_back(cell.substr(start, end - start));
            start = cell.find_first_not_of(whiteSpace, end);
        }
    } else {
        split.codes.push_back(cell);
    }
    // "A;;B;" parts into "A", "", "B" and "", of which two codes remain. An empty cell arrives
    // here as one empty piece and ends with no codes.
    split.codes.erase(std::remove(split.codes.begin(), split.codes.end(), std::string_view()), split.codes.end());
    return split;
}

// Places in the header, counted from 0; -1 is a column not given, whose cells importRoster reads
// as empty.
struct Columns {
    int name = -1, first = -1, last = -1, id = -1, lecture = -1, lab = -1, strand = -1;
    std::vector<int> modules;
};

}  // namespace

bool rosterColumnsComplete(const RosterColumns& columns) {
    // One of the two half-name columns is enough, but a whole name beside either is refused:
    // exactly one of the flags must be set.
    const bool wholeName = !columns.name.empty(), splitName = !columns.first.empty() || !columns.last.empty();
    return !columns.id.empty() && wholeName != splitName && !columns.lecture.empty() && !columns.lab.empty() &&
           !columns.modules.empty();
}

// Breaks each title into lower-case words and puts it under the first kind that has one of them,
// so the order of the tests matters: "First Name" holds both "first" and "name" and is taken as a
// first name. A title of no kind is left out, and a field without a title stays empty.
RosterColumns guessRosterColumns(const std::vector<std::string>& header) {
    RosterColumns guessed;
    for (const std::string& title : header) {
        std::vector<std::string> words;
        std::string word;
        // The space added at the end closes the last word, which would otherwise not be pushed.
        for (char c : title + " ") {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        }
        // Whole words are compared, so "Label" is not taken for "lab".
        auto holds = [&](std::initializer_list<std::string_view> any) {
            return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
                return std::find(any.begin(), any.end(), w) != any.end();
            });
        };
        // The first title of a kind keeps the field and later ones are passed over; module titles
        // are gathered instead.
        auto take = [&](std::string& field) {
            if (field.empty()) field = title;
        };
        // The kinds of group and the modules first: "Lab Group ID" names a group, "Module ID" a module.
        if (holds({"module", "modules"})) guessed.modules.push_back(title);
        else if (holds({"lecture", "lectures"})) take(guessed.lecture);
        else if (holds({"lab", "labs", "laboratory", "practical"})) take(guessed.lab);
        else if (holds({"strand", "stream"})) take(guessed.strand);
        else if (holds({"id", "matriculation", "matric"}) || (holds({"student"}) && holds({"number", "no", "num"})))
            take(guessed.id);
        else if (holds({"first", "forename", "forenames", "given"})) take(guessed.first);
        else if (holds({"last", "surname", "family"})) take(guessed.last);
        else if (holds({"name", "fullname"})) take(guessed.name);
    }
    // The name whole or in two columns, never both.
    if (!guessed.first.empty() && !guessed.last.empty()) {
        guessed.name.clear();
    } else if (!guessed.name.empty()) {
        // A lone first or last name column gives way to the whole name. Without a whole name it
        // stays, as rosterColumnsComplete accepts it.
        guessed.first.clear();
        guessed.last.clear();
    }
    return guessed;
}

bool addGroupMapping(std::string_view pair, GroupMapping& mapping) {
    // Parted at the last equals sign, so that the value itself may hold one: "A=B=C" maps "A=B" to
    // "C", if that is a group code. A refused pair leaves mapping as it was.
    const std::size_t equals = pair.rfind('=');
    if (equals == std::string_view::npos || !isGroupCode(pair.substr(equals + 1))) return false;
    mapping.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    return true;
}

// The students counted are the lines made, so one left out for a problem is missing from the
// number. 5 rows that make 2 lines with 3 codes give "5 rows, 2 students, 3 module codes".
std::string rosterImportSummary(const RosterImport& roster) {
    std::string summary = std::to_string(roster.rows) + " rows, " + std::to_string(roster.lines.size()) +
                          " students, " + std::to_string(roster.modules) + " module codes";
    if (std::string split = splitCellsText(roster.splitCells); !split.empty()) summary += "; " + split;
    return summary;
}

// A mapping is tried before the kind's own rule, and its first matching pair wins, whatever
// follows it. An empty result means that no code was found.
std::string groupCodeFor(std::string_view value, GroupKind kind, const GroupMapping& mapping) {
    for (const auto& [given, code] : mapping)
        if (sameWithoutCase(given, value)) return code;
    std::string word = lowered(lastWord(trimmed(value)));
    switch (kind) {
    case GroupKind::lecture: {
        // The last character, when the digit before it (if any) does not make it another number.
        const std::string digit = word.empty() ? std::string() : word.substr(word.size() - 1);
        // "Lecture 2" gives "2" if that is a lecture group; "Lecture 12" also ends in "2", but the
        // "1" before it shows another number, and it gives nothing.
        const bool afterDigit = word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[word.size() - 2]));
        if (isLectureGroup(digit) && !afterDigit) return digit;
        return {};
    }
    case GroupKind::lab: {
        // "Lab C" and "c" both come down to the word "c", which is raised to "C" for the test;
        // "C1" has two characters and gives nothing.
        if (word.size() != 1) return {};
        const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
        return isLabGroup(letter) ? letter : std::string();
    }
    case GroupKind::strand: {
        // The code itself, or a name that begins as the strand's button label does, without its full stop.
        std::string whole = lowered(trimmed(value));
        for (const Strand& strand : strands) {
            // A label without a full stop is taken whole, since find then gives npos. The strands
            // are tried in their order and the first that fits wins.
            std::string_view label = strand.label.substr(0, strand.label.find('.'));
            if (whole == lowered(strand.code) || startsWith(whole, lowered(label))) return std::string(strand.code);
        }
        return {};
    }
    }
    return {};
}

// Empty when no cell was split. Two separators with 3 cells and 1 cell read "split module cells on
// ... (3 cells), on ... (1 cell)", each with its separator's name.
std::string splitCellsText(const std::vector<SplitModuleCells>& splits) {
    std::string text;
    for (const SplitModuleCells& split : splits)
        text += (text.empty() ? "split module cells on " : ", on ") + separatorName(split.separator) + " (" +
                std::to_string(split.cells) + (split.cells == 1 ? " cell)" : " cells)");
    return text;
}

// A column failure ends the import before a row is read, but a problem does not, so one run lists
// the problems of the whole table. The lines of students that came through are returned even when
// there are problems; a caller has to look at both.
RosterImport importRoster(const CsvTable& table, const RosterColumns& wanted, const GroupMapping& mapping,
                          const RosterNames& rosterNames) {
    RosterImport result;
    if (table.rows.empty()) {
        result.columnFailure = Status::described("the file has no header row");
        return result;
    }
    const std::vector<std::string>& header = table.rows.front().fields;
    // Sets column to the first title that matches, whatever its case and outer spaces. After one
    // failure the later calls return at once, so the first column not found is the one reported.
    auto find = [&](const std::string& name, int& column) {
        if (name.empty() || !result.columnFailure.ok()) return;
        for (std::size_t i = 0; i < header.size(); ++i)
            if (sameWithoutCase(header[i], name)) {
                column = static_cast<int>(i);
                return;
            }
        std::string known;
        for (const std::string& title : header) known += (known.empty() ? "" : ", ") + quoted(title);
        result.columnFailure = Status::described("no column " + quoted(name) + " in the header (it has " + known + ")");
    };
    Columns columns;
    find(wanted.name, columns.name);
    find(wanted.first, columns.first);
    find(wanted.last, columns.last);
    find(wanted.id, columns.id);
    find(wanted.lecture, columns.lecture);
    find(wanted.lab, columns.lab);
    find(wanted.strand, columns.strand);
    // emplace_back returns a reference to the new -1, and find fills it before the next call can
    // move the vector's elements.
    for (const std::string& module : wanted.modules) find(module, columns.modules.emplace_back(-1));
    if (!result.columnFailure.ok()) return result;
    // find passes over an empty name without a failure, so a required column that was never named
    // is caught only here.
    if (columns.id < 0 || (columns.name < 0 && columns.first < 0 && columns.last < 0) || columns.lecture < 0 ||
        columns.lab < 0 || columns.modules.empty()) {
        result.columnFailure =
            Status::described("the ID, name, lecture group, lab group and module columns must be given");
        return result;
    }

    std::vector<Student> students;
    std::map<std::string, std::size_t> studentOfId;
    std::map<std::string, bool> moduleSeen;
    // The first ID of each spelling that differs only in case.
    std::unordered_map<std::string, std::string, IdCaseFoldHash, IdCaseFoldEqual> idInAnyCase;
    // A separator is entered when it is first met, which is the order the summary shows. Cells are
    // counted before their row is judged, so those of refused rows are included.
    auto countSplitCell = [&](char separator) {
        auto used = std::find_if(result.splitCells.begin(), result.splitCells.end(),
                                 [&](const SplitModuleCells& split) { return split.separator == separator; });
        if (used == result.splitCells.end()) used = result.splitCells.insert(used, {separator, 0});
        ++used->cells;
    };
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        ++result.rows;
        // A row shorter than the header reads as if its missing cells were empty, and so does a
        // column not given.
        auto value = [&](int column) {
            return column >= 0 && static_cast<std::size_t>(column) < row.fields.size()
                       ? trimmed(row.fields[static_cast<std::size_t>(column)])
                       : std::string_view();
        };
        // The mark against which the row is judged further down: if the list has grown past it,
        // some cell was refused.
        std::size_t problemsBefore = result.problems.size();
        auto problem = [&](std::string message) { result.problems.push_back({row.line, std::move(message)}); };
        // A value that a spreadsheet would run as a formula, or that holds a control character or bytes
        // that are not UTF-8, is a problem: true when it is one.
        auto refuseUnsafe = [&](std::string_view what, std::string_view text) {
            ValueVerdict verdict = judgeRosterValue(text);
            if (verdict.flaw != ValueFlaw::none) problem(std::string(what) + " " + quoted(text) + " " + verdict.reason);
            return verdict.flaw != ValueFlaw::none;
        };

        // A comma would split the ID into two roster fields and a line break would end the line,
        // while slashes, backslashes and colons have meanings of their own in paths, and the ID
        // names a photo file. One message is given for an ID, from the first test it fails.
        std::string_view id = value(columns.id);
        if (id.empty())
            problem("no ID");
        else if (id.find_first_of(",/\\:\r\n") != std::string_view::npos)
            problem("ID " + quoted(id) + " holds a comma, slash, backslash, colon or line break");
        else
            refuseUnsafe("ID", id);

        // Counted anew after the ID, so that a bad ID does not keep the name's cells from being
        // judged.
        const std::size_t problemsBeforeName = result.problems.size();
        std::string name;
        if (columns.name >= 0) {
            std::string_view whole = value(columns.name);
            std::size_t comma = whole.find(',');
            if (comma == std::string_view::npos) {
                name = whole;
            } else if (whole.find(',', comma + 1) != std::string_view::npos) {
                // In "Lynch, Ann, X" the commas no longer tell which part is the surname, so no
                // name is made.
                problem("name " + quoted(whole) + " holds more than one comma");
            } else {
                // "Surname, First" is written "First Surname": the roster's fields are split at commas.
                std::string_view last = trimmed(whole.substr(0, comma));
                std::string_view first = trimmed(whole.substr(comma + 1));
                // "Lynch, Ann" becomes "Ann Lynch"; "Lynch," has no first name and becomes
                // "Lynch", without a space in front.
                name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
            }
        } else {
            std::string_view first = value(columns.first), last = value(columns.last);
            // With the name in two columns a comma does not mark a surname to be moved, and left
            // in the name it would shift the roster's later fields.
            if (first.find(',') != std::string_view::npos || last.find(',') != std::string_view::npos)
                problem("name " + quoted(std::string(first) + " " + std::string(last)) + " holds a comma");
            else
                name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
        }
        if (name.empty() && result.problems.size() == problemsBefore) problem("no name");
        if (name.find_first_of("\r\n") != std::string::npos) problem("name " + quoted(name) + " holds a line break");
        if (name.size() > nameMax)
            problem("name " + quoted(name) + " is longer than " + std::to_string(nameMax) + " characters");
        // The cells as given and the name as written ("Lynch, =X" is written "=X Lynch").
        if (result.problems.size() == problemsBeforeName) {
            bool refused = false;
            // Judging stops at the first cell refused, and the joined name is judged only when its
            // cells passed, so one flaw is not reported twice.
            for (int column : {columns.name, columns.first, columns.last})
                if (column >= 0 && !refused) refused = refuseUnsafe("name", value(column));
            if (!refused) refuseUnsafe("name", name);
        }

        // Gives an empty code after reporting a problem, but also, without one, for an empty
        // strand cell, which is allowed. The count of problems, not the code, tells whether the
        // row stands.
        auto group = [&](int column, GroupKind kind, bool needed) {
            std::string_view text = value(column);
            if (text.empty()) {
                if (needed) problem(std::string("no ") + groupKindName(kind));
                return std::string();
            }
            // Comes before the mapping is asked, so a flawed value is a problem even if a code was
            // given for it.
            if (refuseUnsafe(groupKindName(kind), text)) return std::string();
            std::string code = groupCodeFor(text, kind, mapping);
            if (code.empty())
                problem(std::string(groupKindName(kind)) + " " + quoted(text) +
                        " matches no group button (give its code with --group " + quoted(std::string(text) + "=CODE") +
                        ")");
            return code;
        };
        // The line is written in the order of the roster's fields: name, ID, lecture group, lab group, module codes.
        static_assert(rosterNameField == 0 && rosterIdField == 1 && rosterLectureField == 2 && rosterLabField == 3 &&
                          firstModuleField == 4,
                      "a roster line is written field by field in order");
        std::string lecture = group(columns.lecture, GroupKind::lecture, true);
        std::string lab = group(columns.lab, GroupKind::lab, true);
        std::string strand = group(columns.strand, GroupKind::strand, false);

        std::vector<std::string> modules;
        // The codes of all module columns go into one list, where a code repeated within the row
        // is kept once.
        for (int column : columns.modules) {
            std::string_view cell = value(column);
            ModuleCell split = splitModuleCell(cell);
            if (split.separator != 0) countSplitCell(split.separator);
            for (std::string_view module : split.codes) {
                if (std::size_t at = separatorInModuleCode(module); at != std::string_view::npos)
                    problem("module code " + quoted(module) + " still holds " + separatorName(module[at]) +
                            " after its cell " + quoted(cell) + " was split on " + separatorName(split.separator) +
                            " (the first of ; , | that a cell holds splits it; white space, when it holds none)");
                else if (!refuseUnsafe("module code", module) &&
                         std::find(modules.begin(), modules.end(), module) == modules.end())
                    modules.emplace_back(module);
            }
        }
        // Leaves before the ID is entered anywhere: a refused row neither starts a student nor
        // claims a spelling of the ID, and a later good row can still be its first.
        if (result.problems.size() != problemsBefore) continue;

        // An ID that is not on the roster passes, so an empty rosterNames refuses nothing. The
        // names must match exactly, letter case included.
        if (auto onRoster = rosterNames.find(id); onRoster != rosterNames.end() && onRoster->second != name) {
            problem("ID " + quoted(id) + " is " + quoted(onRoster->second) + " in " + rosterFile + ", not " +
                    quoted(name) + ": the marks of the ID would be shown as this student's (if the name has "
                    "changed, change it in " + rosterFile + " first)");
            continue;
        }
        // After a row with "s1", a row with "S1" finds that entry under another spelling and is
        // refused, while "s1" again passes. An ID new here is entered in studentOfId just below,
        // so the lookup in the message finds its student.
        auto [sameInCase, isNewInCase] = idInAnyCase.try_emplace(std::string(id), std::string(id));
        if (!isNewInCase && sameInCase->second != id) {
            problem("ID " + quoted(id) + " differs only in letter case from ID " + quoted(sameInCase->second) +
                    " on line " + std::to_string(students[studentOfId[sameInCase->second]].firstLine) +
                    ": where file names do not tell case apart (Windows) both would have one photo file");
            continue;
        }
        // students.size() is the index the new student gets from the push_back below; for a known
        // ID it is not used. Indexes are stored because adding a student may move the others in
        // memory.
        auto [known, isNew] = studentOfId.try_emplace(std::string(id), students.size());
        if (isNew) {
            // The modules start empty and are added further down, by the same steps as for a
            // student already known.
            students.push_back({row.line, name, std::string(id), lecture, lab, strand, {}, false});
        } else {
            Student& student = students[known->second];
            std::string earlier = " on line " + std::to_string(student.firstLine);
            // Later rows of an ID may only add module codes. Its name and groups must agree with
            // its first row, since all of them become one line.
            if (student.name != name) {
                problem("ID " + quoted(id) + " is " + quoted(student.name) + earlier + ", not " + quoted(name));
                continue;
            }
            if (student.lecture != lecture || student.lab != lab || student.strand != strand) {
                problem("ID " + quoted(id) + " has other groups" + earlier);
                continue;
            }
        }
        Student& student = students[studentOfId[std::string(id)]];
        for (std::string& module : modules) {
            if (std::find(student.modules.begin(), student.modules.end(), module) != student.modules.end()) continue;
            // Tested only for a code the student does not have yet, so a repeated code is no
            // problem when the list is full. The codes already taken stay, but unsound keeps the
            // student from getting a line.
            if (student.modules.size() == modulesMax) {
                if (!student.unsound)
                    problem("ID " + quoted(id) + " has more than " + std::to_string(modulesMax) + " module codes");
                student.unsound = true;
                break;
            }
            // Noted before the move, after which the content of module can no longer be relied on.
            moduleSeen[module] = true;
            student.modules.push_back(std::move(module));
        }
    }

    for (Student& student : students) {
        if (student.unsound) continue;
        // Two codes M1 and M2 and a strand X end the line as "M1,M2,X": the strand comes after
        // however many codes there are, and without one nothing follows the last code.
        std::string line = student.name + "," + student.id + "," + student.lecture + "," + student.lab;
        for (const std::string& module : student.modules) line += "," + module;
        if (!student.strand.empty()) line += "," + student.strand;
        // Can be told only now, since another row of the ID might still have brought a code; the
        // problem is put on the student's first line.
        if (student.modules.empty())
            result.problems.push_back({student.firstLine, "ID " + quoted(student.id) + " has no module code"});
        else if (line.size() > rosterLineMax)
            result.problems.push_back({student.firstLine, "the roster line of ID " + quoted(student.id) + " would be " +
                                                              std::to_string(line.size()) + " characters, over " +
                                                              std::to_string(rosterLineMax)});
        else
            result.lines.push_back(std::move(line));
    }
    // Counts different codes, however many students have each.
    result.modules = moduleSeen.size();
    // The loop above adds problems for first lines after those of later rows, so the list is out
    // of order here. The stable sort keeps the problems of one line in the order they were found.
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
    return result;
}
