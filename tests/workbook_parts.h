// The parts of an .xlsx workbook read back for tests: its files through unzip, its sheets by name,
// the cells of a sheet with their shared strings resolved.
#pragma once

#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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

// Every piece of text between an occurrence of open and the next close after it, in order.
inline std::vector<std::string> between(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> pieces;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        pieces.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return pieces;
}

// The start tags <name ...> of text, each as the text between the name and its '>'.
inline std::vector<std::string> startTags(const std::string& text, const std::string& name) {
    return between(text, "<" + name + " ", ">");
}

// The value of an attribute of a start tag; empty when it has none.
inline std::string attribute(const std::string& tag, const std::string& name) {
    const std::string open = " " + name + "=\"";
    std::vector<std::string> values = between(" " + tag, open, "\"");
    return values.empty() ? "" : xmlText(values[0]);
}

struct WorkbookSheet {
    std::string name;
    std::string part;  // the file in the archive, such as "xl/worksheets/sheet2.xml"
};

// The sheets of the workbook in their order, worksheets and chart sheets alike.
inline std::vector<WorkbookSheet> workbookSheets(const std::string& archive) {
    std::map<std::string, std::string> targets;
    for (const std::string& relation : startTags(unzipped(archive, "xl/_rels/workbook.xml.rels"), "Relationship"))
        targets[attribute(relation, "Id")] = "xl/" + attribute(relation, "Target");
    std::vector<WorkbookSheet> sheets;
    for (const std::string& sheet : startTags(unzipped(archive, "xl/workbook.xml"), "sheet"))
        sheets.push_back({attribute(sheet, "name"), targets[attribute(sheet, "r:id")]});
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
    for (const std::string& item : between(unzipped(archive, "xl/sharedStrings.xml"), "<si>", "</si>")) {
        std::string text;
        for (const std::string& run : between(item, "<t", "</t>")) text += xmlText(run.substr(run.find('>') + 1));
        strings.push_back(text);
    }
    std::map<std::string, std::string> cells;
    const std::string xml = sheetXml(archive, name);
    for (std::size_t at = xml.find("<c "); at != std::string::npos; at = xml.find("<c ", at + 1)) {
        const std::size_t tagEnd = xml.find('>', at);
        const std::string tag = xml.substr(at + 3, tagEnd - at - 3);
        if (tag.empty() || tag.back() == '/') continue;  // a cell without a value
        std::vector<std::string> value = between(xml.substr(tagEnd, xml.find("</c>", tagEnd) - tagEnd), "<v>", "</v>");
        if (value.empty()) continue;
        const bool isString = attribute(tag, "t") == "s";
        cells[attribute(tag, "r")] = isString ? strings.at(std::stoul(value[0])) : value[0];
    }
    return cells;
}

// Fails the test unless every XML part of the workbook is well-formed XML, as xmllint reads it.
inline void expectWellFormedParts(const std::string& archive) {
    const std::string parts = archive + ".parts";
    ASSERT_EQ(std::system(("unzip -qo " + shellQuoted(archive) + " -d " + shellQuoted(parts)).c_str()), 0);
    std::string names = unzipped(archive);
    std::size_t checked = 0;
    for (std::size_t at = 0, end; at < names.size(); at = end + 1) {
        end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        if (name.size() < 5 || (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels")) continue;
        const std::string command = "xmllint --noout " + shellQuoted(parts + "/" + name) + " >xmllint.out 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name << ": " << ScratchFolder::read("xmllint.out");
        ++checked;
    }
    EXPECT_GE(checked, 8u) << names;
}
