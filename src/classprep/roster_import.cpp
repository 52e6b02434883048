#include "classprep/roster_import.h"

#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

constexpr std::size_t nameMax = 99;
constexpr std::size_t modulesMax = rosterModuleFields;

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
    std::size_t firstLine = 0;
    std::string name, id, lecture, lab, strand;
    std::vector<std::string> modules;
    bool unsound = false;
};

struct Columns {
    int name = -1, first = -1, last = -1, id = -1, lecture = -1, lab = -1, strand = -1;
    std::vector<int> modules;
};

}  // namespace

std::string groupCodeFor(std::string_view value, GroupKind kind, const GroupMapping& mapping) {
    for (const auto& [given, code] : mapping)
        if (sameWithoutCase(given, value)) return code;
    std::string word = lowered(lastWord(trimmed(value)));
    switch (kind) {
    case GroupKind::lecture: {
        // The last character, when the digit before it (if any) does not make it another number.
        const std::string digit = word.empty() ? std::string() : word.substr(word.size() - 1);
        const bool afterDigit = word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[word.size() - 2]));
        if (isLectureGroup(digit) && !afterDigit) return digit;
        return {};
    }
    case GroupKind::lab: {
        if (word.size() != 1) return {};
        const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
        return isLabGroup(letter) ? letter : std::string();
    }
    case GroupKind::strand: {
        // The code itself, or a name that begins as the strand's button label does, without its full stop.
        std::string whole = lowered(trimmed(value));
        for (const Strand& strand : strands) {
            std::string_view label = strand.label.substr(0, strand.label.find('.'));
            if (whole == lowered(strand.code) || startsWith(whole, lowered(label))) return std::string(strand.code);
        }
        return {};
    }
    }
    return {};
}

RosterImport importRoster(const CsvTable& table, const RosterColumns& wanted, const GroupMapping& mapping,
                          const RosterNames& rosterNames) {
    RosterImport result;
    if (table.rows.empty()) {
        result.columnFailure = Status::described("the file has no header row");
        return result;
    }
    const std::vector<std::string>& header = table.rows.front().fields;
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
    for (const std::string& module : wanted.modules) find(module, columns.modules.emplace_back(-1));
    if (!result.columnFailure.ok()) return result;
    if (columns.id < 0 || (columns.name < 0 && columns.first < 0 && columns.last < 0) || columns.lecture < 0 ||
        columns.lab < 0 || columns.modules.empty()) {
        result.columnFailure =
            Status::described("the ID, name, lecture group, lab group and module columns must be given");
        return result;
    }

    std::vector<Student> students;
    std::map<std::string, std::size_t> studentOfId;
    std::map<std::string, bool> moduleSeen;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const CsvRow& row = table.rows[r];
        ++result.rows;
        auto value = [&](int column) {
            return column >= 0 && static_cast<std::size_t>(column) < row.fields.size()
                       ? trimmed(row.fields[static_cast<std::size_t>(column)])
                       : std::string_view();
        };
        std::size_t problemsBefore = result.problems.size();
        auto problem = [&](std::string message) { result.problems.push_back({row.line, std::move(message)}); };

        std::string_view id = value(columns.id);
        if (id.empty()) problem("no ID");
        if (id.find_first_of(",/\\:\r\n") != std::string_view::npos)
            problem("ID " + quoted(id) + " holds a comma, slash, backslash, colon or line break");

        std::string name;
        if (columns.name >= 0) {
            std::string_view whole = value(columns.name);
            std::size_t comma = whole.find(',');
            if (comma == std::string_view::npos) {
                name = whole;
            } else if (whole.find(',', comma + 1) != std::string_view::npos) {
                problem("name " + quoted(whole) + " holds more than one comma");
            } else {
                // "Surname, First" is written "First Surname": the roster's fields are split at commas.
                std::string_view last = trimmed(whole.substr(0, comma));
                std::string_view first = trimmed(whole.substr(comma + 1));
                name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
            }
        } else {
            std::string_view first = value(columns.first), last = value(columns.last);
            if (first.find(',') != std::string_view::npos || last.find(',') != std::string_view::npos)
                problem("name " + quoted(std::string(first) + " " + std::string(last)) + " holds a comma");
            else
                name = std::string(first) + (first.empty() || last.empty() ? "" : " ") + std::string(last);
        }
        if (name.empty() && result.problems.size() == problemsBefore) problem("no name");
        if (name.find_first_of("\r\n") != std::string::npos) problem("name " + quoted(name) + " holds a line break");
        if (name.size() > nameMax)
            problem("name " + quoted(name) + " is longer than " + std::to_string(nameMax) + " characters");

        auto group = [&](int column, GroupKind kind, bool needed) {
            std::string_view text = value(column);
            if (text.empty()) {
                if (needed) problem(std::string("no ") + groupKindName(kind));
                return std::string();
            }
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
        for (int column : columns.modules) {
            std::string_view module = value(column);
            if (module.empty()) continue;
            if (module.find_first_of(",\r\n") != std::string_view::npos)
                problem("module code " + quoted(module) + " holds a comma or a line break");
            else if (std::find(modules.begin(), modules.end(), module) == modules.end())
                modules.emplace_back(module);
        }
        if (result.problems.size() != problemsBefore) continue;

        if (auto onRoster = rosterNames.find(id); onRoster != rosterNames.end() && onRoster->second != name) {
            problem("ID " + quoted(id) + " is " + quoted(onRoster->second) + " in " + rosterFile + ", not " +
                    quoted(name) + ": the marks of the ID would be shown as this student's (if the name has "
                    "changed, change it in " + rosterFile + " first)");
            continue;
        }
        auto [known, isNew] = studentOfId.try_emplace(std::string(id), students.size());
        if (isNew) {
            students.push_back({row.line, name, std::string(id), lecture, lab, strand, {}, false});
        } else {
            Student& student = students[known->second];
            std::string earlier = " on line " + std::to_string(student.firstLine);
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
            if (student.modules.size() == modulesMax) {
                if (!student.unsound)
                    problem("ID " + quoted(id) + " has more than " + std::to_string(modulesMax) + " module codes");
                student.unsound = true;
                break;
            }
            moduleSeen[module] = true;
            student.modules.push_back(std::move(module));
        }
    }

    for (Student& student : students) {
        if (student.unsound) continue;
        std::string line = student.name + "," + student.id + "," + student.lecture + "," + student.lab;
        for (const std::string& module : student.modules) line += "," + module;
        if (!student.strand.empty()) line += "," + student.strand;
        if (student.modules.empty())
            result.problems.push_back({student.firstLine, "ID " + quoted(student.id) + " has no module code"});
        else if (line.size() > rosterLineMax)
            result.problems.push_back({student.firstLine, "the roster line of ID " + quoted(student.id) + " would be " +
                                                              std::to_string(line.size()) + " characters, over " +
                                                              std::to_string(rosterLineMax)});
        else
            result.lines.push_back(std::move(line));
    }
    result.modules = moduleSeen.size();
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
    return result;
}
