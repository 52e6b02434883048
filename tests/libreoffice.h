// For the tests that open files in LibreOffice Calc (headless). They skip when LibreOffice is not
// installed, unless the run asks for them (ATTENDANCE_SPREADSHEET_TESTS=1, which
// `./scripts/test --spreadsheet` sets): then a missing LibreOffice fails them, so that a run meant
// to check the files in a real spreadsheet cannot pass without having done so.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
