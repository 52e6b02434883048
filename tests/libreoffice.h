// For the tests that open files in LibreOffice Calc (headless). They skip when LibreOffice is not
// installed, unless the run asks for them (ATTENDANCE_SPREADSHEET_TESTS=1, which
// `./scripts/test --spreadsheet` sets): then a missing LibreOffice fails them, so that a run meant
// to check the files in a real spreadsheet cannot pass without having done so.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

inline bool libreOfficeInstalled() {
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

inline bool spreadsheetTestsRequired() {
    const char* asked = std::getenv("ATTENDANCE_SPREADSHEET_TESTS");
    return asked != nullptr && std::string(asked) == "1";
}

// Skips, or fails when the run asked for spreadsheet tests, unless LibreOffice is installed.
#define REQUIRE_LIBREOFFICE()                                                                              \
    do {                                                                                                   \
        if (!libreOfficeInstalled()) {                                                                     \
            if (spreadsheetTestsRequired())                                                                \
                FAIL() << "LibreOffice is required for this run (ATTENDANCE_SPREADSHEET_TESTS=1) but there " \
                          "is no soffice on the PATH";                                                     \
            GTEST_SKIP() << "LibreOffice is not installed (no soffice on the PATH): the files were not "   \
                            "opened in a spreadsheet; ./scripts/test --spreadsheet installs it";           \
        }                                                                                                  \
    } while (0)

// The start of a headless soffice command with a profile of its own in folder, so that tests running
// at the same time never share one LibreOffice instance.
inline std::string sofficeCommand(const std::string& folder) {
    return "soffice -env:UserInstallation=file://" + folder + "/calc-profile --headless";
}

using Table = std::vector<std::vector<std::string>>;

// The cells of tab-separated text as Calc writes it: text cells may be quoted, with "" for a quote.
inline Table parseCalcText(const std::string& text) {
    Table table(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string& cell = table.back().back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\t') {
            table.back().emplace_back();
        } else if (c == '\n') {
            table.emplace_back(1);
        } else if (c != '\r') {
            cell += c;
        }
    }
    if (table.back().size() == 1 && table.back()[0].empty()) table.pop_back();
    return table;
}
