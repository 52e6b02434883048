// A workbook is put in place as every replaced file of the program is: never written through a link,
// never into a folder, a pipe or a device, the old file whole when the writing fails, nothing left in
// the staging folder; and every text it takes from the class files is one its XML can hold.
#include "platform/os_files.h"
#include "reports/workbook_file.h"
#include "reports/workbook_text.h"
#include "scratch_folder.h"
#include "staging_here.h"
#include "test_os.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A sheet of the given number of rows of numbered names.
void fillRows(lxw_workbook* workbook, int rows) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Names");
    for (int row = 0; row < rows; ++row) writeText(sheet, row, 0, "Student " + std::to_string(row), nullptr);
}

// The names in the working folder other than the staging folder.
std::set<std::string> namesHere() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        if (entry.path().filename() != "staging") names.insert(entry.path().filename().string());
    return names;
}

bool isZip(const std::string& bytes) {
    return bytes.rfind("PK\x03\x04", 0) == 0;
}

TEST(WorkbookFile, ReplacesALinkAndLeavesItsTargetAsItWas) {
    if (*testos::noSymbolicLinks) GTEST_SKIP() << testos::noSymbolicLinks;
    ScratchFolder folder;
    StagingHere staging;
    fs::create_directory("class");
    ScratchFolder::put("victim.txt", "not a workbook");
    ASSERT_EQ(testos::makeSymbolicLink("../victim.txt", "class/book.xlsx"), 0);
    ASSERT_EQ(testos::makeSymbolicLink("../missing.txt", "class/dangling.xlsx"), 0);
    for (const std::string file : {"class/book.xlsx", "class/dangling.xlsx"}) {
        SCOPED_TRACE(file);
        Status written = writeWorkbookFile(file, [](lxw_workbook* workbook) { fillRows(workbook, 3); });
        ASSERT_TRUE(written.ok()) << written.message();
        Result<os::FileStatus> status = os::fileStatus(file, false);
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(status.value().kind, os::FileKind::regular);
        EXPECT_TRUE(isZip(ScratchFolder::read(file)));
    }
    EXPECT_EQ(ScratchFolder::read("victim.txt"), "not a workbook");
    EXPECT_FALSE(fs::exists("missing.txt"));
    EXPECT_EQ(namesHere(), (std::set<std::string>{"class", "victim.txt"}));
    EXPECT_EQ(std::set<std::string>({"book.xlsx", "dangling.xlsx"}), [] {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator("class")) names.insert(entry.path().filename().string());
        return names;
    }());
    EXPECT_TRUE(staging.leftovers().empty()) << ::testing::PrintToString(staging.leftovers());
}

TEST(WorkbookFile, AFolderOrAPipeIsRefusedAtOnceAndNothingIsBuilt) {
    ScratchFolder folder;
    StagingHere staging;
    fs::create_directory("folder.xlsx");
    const bool pipes = !*testos::noNamedPipes;
    if (pipes) {
        ASSERT_EQ(testos::makeNamedPipe("pipe.xlsx"), 0);
    }
    struct Case {
        const char* file;
        os::Error code;
    };
    std::vector<Case> cases = {{"folder.xlsx", EISDIR}};
    if (pipes) cases.push_back({"pipe.xlsx", os::notRegularFile});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bool filled = false;
        const auto started = std::chrono::steady_clock::now();
        Status written = writeWorkbookFile(c.file, [&filled](lxw_workbook* workbook) {
            filled = true;
            fillRows(workbook, 3);
        });
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(written.code(), c.code) << written.message();
        EXPECT_NE(written.message().find(c.file), std::string::npos) << written.message();
        EXPECT_FALSE(filled);
    }
    EXPECT_TRUE(fs::is_directory("folder.xlsx"));
    EXPECT_TRUE(fs::is_empty("folder.xlsx"));
    EXPECT_TRUE(staging.leftovers().empty());
}

TEST(WorkbookFile, AFailedWriteLeavesTheOldWorkbookWholeAndNothingBehind) {
    if (*testos::noFileSizeLimit) GTEST_SKIP() << testos::noFileSizeLimit;
    ScratchFolder folder;
    StagingHere staging;
    ASSERT_TRUE(writeWorkbookFile("book.xlsx", [](lxw_workbook* workbook) { fillRows(workbook, 3); }).ok());
    const std::string old = ScratchFolder::read("book.xlsx");
    ASSERT_TRUE(isZip(old));
    // Limits below the new workbook's zip, and below one of its parts only: either way the write fails.
    for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{4096}, std::uint64_t{65536}}) {
        SCOPED_TRACE(limit);
        Status written;
        {
            testos::FileSizeLimit fullDisk(limit);
            written = writeWorkbookFile("book.xlsx", [](lxw_workbook* workbook) { fillRows(workbook, 20000); });
        }
        EXPECT_FALSE(written.ok());
        EXPECT_NE(written.message().find("book.xlsx"), std::string::npos) << written.message();
        EXPECT_EQ(ScratchFolder::read("book.xlsx"), old);
        EXPECT_EQ(namesHere(), std::set<std::string>{"book.xlsx"});
        EXPECT_TRUE(staging.leftovers().empty()) << ::testing::PrintToString(staging.leftovers());
    }
    Status written = writeWorkbookFile("book.xlsx", [](lxw_workbook* workbook) { fillRows(workbook, 20000); });
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_GT(ScratchFolder::read("book.xlsx").size(), old.size());
}

TEST(WorkbookText, WhatXmlCannotHoldBecomesTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ann Bell", "Ann Bell"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},                       // the three control characters XML holds
        {std::string("a\0b", 3), "a" + replacement + "b"},
        {"\x01\x1b[2J\x1f", replacement + replacement + "[2J" + replacement},
        {"\x7f", "\x7f"},                                             // DEL is a character of XML 1.0
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},  // two-byte and four-byte characters
        {"M\xFF" "1", "M" + replacement + "1"},                       // a byte no UTF-8 has
        {"\xC3", replacement},                                        // a character cut short
        {"\x80\x80", replacement + replacement},                      // lone continuation bytes, one each
        {"\xC0\xAF", replacement + replacement},                      // an overlong '/'
        {"\xED\xA0\x80", replacement + replacement + replacement},    // a surrogate
        {"\xEF\xBF\xBE\xEF\xBF\xBF", replacement + replacement},      // U+FFFE and U+FFFF
    };
    for (const auto& [text, safe] : cases) EXPECT_EQ(xmlSafeText(text), safe) << ::testing::PrintToString(text);
}

TEST(WorkbookText, SheetNamesAreCutBetweenCharactersAndUniqueWhateverTheCase) {
    const std::string e = "\xC3\xA9", E = "\xC3\x89", smile = "\xF0\x9F\x98\x80";
    auto repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += text;
        return all;
    };
    std::set<std::string> used;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Summary", "Summary"},
        {"summary", "summary~2"},
        {"History", "History~2"},                          // a name the spreadsheet keeps for itself
        {"a[b]:c*d?e/f\\g\th", "a_b__c_d_e_f_g_h"},
        {"'quoted'", "quoted"},
        {"''", "Sheet"},
        {"M\x01" "1", "M\xEF\xBF\xBD" "1"},
        {repeated(e, 40), repeated(e, 31)},               // 31 characters, not 31 bytes
        {repeated(smile, 20), repeated(smile, 15)},        // each counts two, as a spreadsheet counts them
        {"x" + repeated(smile, 20), "x" + repeated(smile, 15)},
        {"Module " + e, "Module " + e},
        {"Module " + E, "Module " + E + "~2"},             // É and é may be one letter to a spreadsheet
        {repeated("k", 40), repeated("k", 31)},
        {repeated("k", 31) + "x", repeated("k", 29) + "~2"},
        {repeated(e, 31) + "x", repeated(e, 29) + "~2"},
    };
    for (const auto& [wanted, name] : cases) EXPECT_EQ(uniqueSheetName(wanted, used), name) << wanted;
}

}  // namespace
