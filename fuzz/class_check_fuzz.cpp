// Runs the class-folder check of attendance-cli over a scratch folder and checks what holds for any
// files: it changes no file, every line it prints before the summary names one of the checked files,
// the summary agrees with the totals, and it counts the students and records that the line and field
// rules find.
// Input: studentList.txt, 0x1e, modulesTotal.txt, 0x1e, AttendanceRecord.txt, 0x1e, an ID, 0x1e,
// the bytes of that ID's photo.
#include "check/class_check.h"
#include "fuzz_support.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzz::expect;

// The physical lines of a text: cut at each LF, a CR before the LF dropped; a last line needs no LF;
// a UTF-8 byte-order mark at the start is no part of the first.
std::vector<std::string> physicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    for (const std::string& name : fuzz::folderEntries()) contents[name] = fuzz::readFile(name);
    return contents;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratchFolder scratch;
    std::vector<std::string> parts = fuzz::splitInput(data, size, 5);
    fuzz::emptyWorkingFolder();
    fuzz::putFile("studentList.txt", parts[0]);
    fuzz::putFile("modulesTotal.txt", parts[1]);
    fuzz::putFile("AttendanceRecord.txt", parts[2]);
    const std::string& photoId = parts[3];
    // A hidden name may be one that a correction gives its new files, which the check removes as the
    // leftovers of a correction cut short (tested with the corrections): no photo is named so.
    if (!photoId.empty() && photoId.size() < 100 && photoId[0] != '.' &&
        photoId.find_first_of(std::string("/\0", 2)) == std::string::npos)
        fuzz::putFile(photoId + ".bmp", parts[4]);

    const std::map<std::string, std::string> before = folderContents();
    std::ostringstream printed;
    CheckTotals totals = checkClassFolder("", printed);
    expect(folderContents() == before, "the check changed, made or removed a file");

    // Keeping the first problems in a list, as the summary's workbook asks, prints the same and keeps
    // each with its file and a message safe to show.
    constexpr std::size_t listLimit = 5;
    std::vector<FileProblem> listed;
    std::ostringstream printedWhileListing;
    checkClassFolder("", printedWhileListing, &listed, listLimit);
    expect(printedWhileListing.str() == printed.str(), "keeping a list of the problems changed what the check prints");
    expect(listed.size() == std::min(totals.problems, listLimit), "the list does not hold the first problems");
    for (const FileProblem& problem : listed) {
        expect(problem.file == "studentList.txt" || problem.file == "modulesTotal.txt" ||
                   problem.file == "AttendanceRecord.txt",
               "a listed problem names no file of the folder");
        expect(!problem.message.empty() && std::none_of(problem.message.begin(), problem.message.end(), [](char c) {
                   return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
               }),
               "a listed problem's message is empty or holds a control character");
    }

    expect(totals.problems == totals.rosterProblems + totals.totalsProblems + totals.logProblems,
           "the problems of the three files do not add up to the total");
    std::size_t students = 0;
    for (const std::string& line : physicalLines(parts[0]))
        if (!fuzz::referenceFields(line.substr(0, rosterLineMax)).empty()) ++students;
    expect(totals.students == students, "the check counts another number of students");
    std::size_t unsafeValues = 0;
    std::size_t repeatedIds = 0;  // IDs that an earlier line has, in any case
    std::set<std::string> foldedIds;
    for (const std::string& line : physicalLines(parts[0])) {
        std::vector<std::string> fields = fuzz::referenceFields(line.substr(0, rosterLineMax));
        for (const std::string& field : fields) unsafeValues += !fuzz::plainSafeValue(field);
        if (fields.size() > 1) repeatedIds += !foldedIds.insert(fuzz::plainFoldedId(fields[1])).second;
    }
    std::size_t records = 0;
    for (const std::string& line : physicalLines(parts[2])) records += !line.empty();
    expect(totals.records == records, "the check counts another number of records");

    std::string output = printed.str();
    expect(!output.empty() && output.back() == '\n', "the output does not end with a whole line");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string& summary = lines.back();
    if (totals.problems == 0)
        expect(startsWith(summary, "No problems found: "), "a clean folder does not say so");
    else
        expect(startsWith(summary, std::to_string(totals.problems) + (totals.problems == 1 ? " problem found (" : " problems found (")),
               "the summary does not give the number of problems");
    std::size_t shown = 0;
    std::size_t shownWarnings = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t colon = line.find(':');
        std::string file = line.substr(0, colon);
        expect(colon != std::string::npos &&
                   (file == "studentList.txt" || file == "modulesTotal.txt" || file == "AttendanceRecord.txt"),
               "a printed problem does not start with the name of its file");
        // "FILE: N more ... (not shown)" counts the problems of a kind that were not printed.
        std::size_t digits = colon + 2;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        bool hiddenCount = digits > colon + 2 && line.compare(digits, 6, " more ") == 0;
        // A byte-order mark is noted, not counted: it does no harm. Warnings are counted apart.
        bool note = line.compare(colon, 39, ": starts with a UTF-8 byte-order mark (") == 0;
        bool warning = line.compare(colon, 11, ": warning: ") == 0;
        if (warning) ++shownWarnings;
        else if (!hiddenCount && !note) ++shown;
    }
    expect(shown <= totals.problems, "more problems printed than counted");
    expect(shownWarnings <= totals.warnings, "more warnings printed than counted");
    expect((shown == 0) == (totals.problems == 0), "problems counted but none printed");

    // How many roster problems of one kind were reported: the lines that end as its message does, and
    // the count of those not shown.
    auto reported = [&](const std::string& ending, const std::string& hiddenText) {
        const std::string hiddenStart = "studentList.txt: ";
        const std::string hiddenEnd = " more " + hiddenText + " (not shown)";
        std::size_t count = 0;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
                ++count;
            else if (startsWith(line, hiddenStart) && line.size() > hiddenStart.size() + hiddenEnd.size() &&
                     line.compare(line.size() - hiddenEnd.size(), hiddenEnd.size(), hiddenEnd) == 0)
                count += std::stoul(line.substr(hiddenStart.size(), line.size() - hiddenStart.size() - hiddenEnd.size()));
        }
        return count;
    };
    expect(reported("; import-roster refuses such a value", "unsafe values on roster lines") == unsafeValues,
           "not every unsafe roster value is reported once");
    expect(reported("the student report takes only the first of these lines", "roster lines with an ID that an earlier line has") +
                   reported("both have one photo file", "IDs that differ from an earlier one only in letter case") ==
               repeatedIds,
           "not every ID that an earlier line has in any case is reported once");
    return 0;
}
