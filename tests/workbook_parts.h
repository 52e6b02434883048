// The parts of an .xlsx workbook read back for tests: its files through unzip, its sheets by name,
// the cells of a sheet with their shared strings resolved.
#pragma once

#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

// The names of the files in a zip archive and the text of one of them, through unzip.
inline std::string unzipped(const std::string& archive, const std::string& member = "") {
    std::string command = member.empty() ? "unzip -Z1 " + shellQuoted(archive)
                                         : "unzip -p " + shellQuoted(archive) + " " + shellQuoted(member);
    EXPECT_EQ(std::system((command + " >unzip.out 2>&1").c_str()), 0) << ScratchFolder::read("unzip.out");
    return ScratchFolder::read("unzip.out");
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// XML text with its five entities read back.
inline std::string xmlText(const std::string& xml) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string text = xml;
    for (const auto& [entity, character] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

// Every match of pattern's first group in text, in order.
inline std::vector<std::string> allMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

struct WorkbookSheet {
    std::string name;
    std::string part;  // the file in the archive, such as "xl/worksheets/sheet2.xml"
};

// The sheets of the workbook in their order, worksheets and chart sheets alike.
inline std::vector<WorkbookSheet> workbookSheets(const std::string& archive) {
    const std::string workbook = unzipped(archive, "xl/workbook.xml");
    const std::string relations = unzipped(archive, "xl/_rels/workbook.xml.rels");
    std::map<std::string, std::string> targets;
    const std::regex relation("<Relationship Id=\"(rId[0-9]+)\"[^>]*Target=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(relations.begin(), relations.end(), relation); it != std::sregex_iterator();
         ++it)
        targets[(*it)[1].str()] = "xl/" + (*it)[2].str();
    std::vector<WorkbookSheet> sheets;
    const std::regex sheet("<sheet name=\"([^\"]*)\" sheetId=\"[0-9]+\" r:id=\"(rId[0-9]+)\"");
    for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheet); it != std::sregex_iterator(); ++it)
        sheets.push_back({xmlText((*it)[1].str()), targets[(*it)[2].str()]});
    return sheets;
}

// The XML of the sheet of that name; empty, failing the test, when there is none.
inline std::string sheetXml(const std::string& archive, const std::string& name) {
    for (const WorkbookSheet& sheet : workbookSheets(archive))
        if (sheet.name == name) return unzipped(archive, sheet.part);
    ADD_FAILURE() << "no sheet " << name << " in " << archive;
    return "";
}

// The cells of a sheet by reference ("A1"): a string cell's text, or a number as written.
inline std::map<std::string, std::string> sheetCells(const std::string& archive, const std::string& name) {
    std::vector<std::string> strings;
    const std::string shared = unzipped(archive, "xl/sharedStrings.xml");
    for (const std::string& item : allMatches(shared, "<si>([\\s\\S]*?)</si>")) {
        std::string text;
        for (const std::string& piece : allMatches(item, "<t[^>]*>([\\s\\S]*?)</t>")) text += xmlText(piece);
        strings.push_back(text);
    }
    std::map<std::string, std::string> cells;
    const std::string xml = sheetXml(archive, name);
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>([\\s\\S]*?)</c>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
        std::smatch value;
        const std::string inside = (*it)[3].str();
        if (!std::regex_search(inside, value, std::regex("<v>([^<]*)</v>"))) continue;
        const bool isString = (*it)[2].str().find("t=\"s\"") != std::string::npos;
        cells[(*it)[1].str()] = isString ? strings.at(std::stoul(value[1].str())) : value[1].str();
    }
    return cells;
}
