// attendance-cli run as a program: its help, its usage errors, and its reports compared byte for
// byte with what the window's report buttons write from the same files.
#include "app/alert.h"
#include "app/report_callbacks.h"
#include "app/selection.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool in a scratch folder and judges it by its exit status, its two output streams and
// the files it leaves behind. The paths in the tests are relative, so a ScratchFolder has to be
// made first and to outlive the runs. Help, a clean check and a report without alerts end with 0,
// a check that finds problems or a report that raises an alert with 1, and a usage error or an
// unusable class folder with 2. The report cases run the window's callback and the tool on two
// equal copies of a class and compare the copies afterwards.
std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    const char* firstLine;
};

// GoogleTest finds this overload by the type of its argument and prints a case by its name. The
// suites here give no name generator, so their tests are merely numbered and this name is what
// tells a failing case apart.
void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.name; }

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, IsPrintedWithStatusZero) {
    ScratchFolder folder;
    ToolRun run = runTool(GetParam().args);
    EXPECT_EQ(run.status, 0);
    // Without a line break find gives npos, and substr then takes the whole output.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), GetParam().firstLine);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_empty(".")) << "help wrote a file";
}

// The last case puts --help after an operand: the help of that command must still win over running
// the report.
INSTANTIATE_TEST_SUITE_P(
    ToolAndCommands, Help,
    ::testing::Values(HelpCase{"Tool", {"--help"}, "Usage: attendance-cli COMMAND [ARGUMENTS]"},
                      HelpCase{"ToolShort", {"-h"}, "Usage: attendance-cli COMMAND [ARGUMENTS]"},
                      HelpCase{"Check", {"check", "--help"}, "Usage: attendance-cli check [FOLDER]"},
                      HelpCase{"ModuleReport", {"module-report", "--help"},
                               "Usage: attendance-cli module-report MODULE [FOLDER]"},
                      HelpCase{"StudentReportAfterArguments", {"student-report", "S1", "--help"},
                               "Usage: attendance-cli student-report NUMBER [FOLDER]"}));

// The text in says need only occur somewhere in the hint, so a case pins the part that is its own
// and leaves the rest to the checks shared by the suite.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, GivesAOneLineHintAndStatusTwo) {
    ScratchFolder folder;
    ToolRun run = runTool(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Line breaks are what is counted, so a hint that does not end its line gives 0 and fails just
    // as two lines do.
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    // A search with rfind from position 0 can match at the very start only, which makes this a
    // test of the prefix.
    EXPECT_EQ(run.err.rfind("attendance-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help')"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(".")) << "a usage error wrote a file";
}

// Every command here is stopped by its arguments alone. With check a b, the first name is taken as
// the optional folder and the second is one too many.
INSTANTIATE_TEST_SUITE_P(
    Commands, UsageError,
    ::testing::Values(UsageCase{"NoCommand", {}, "a command is needed"},
                      UsageCase{"UnknownCommand", {"report"}, "unknown command 'report'"},
                      UsageCase{"ModuleReportWithoutModule", {"module-report"}, "module-report MODULE [FOLDER]"},
                      UsageCase{"StudentReportWithoutNumber", {"student-report"}, "student-report NUMBER [FOLDER]"},
                      UsageCase{"CheckWithTwoFolders", {"check", "a", "b"}, "check [FOLDER]"},
                      UsageCase{"UnknownOption", {"check", "--verbose"}, "unknown option '--verbose'"}));

struct FolderCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class BadFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BadFolder, IsAOneLineErrorAndNothingIsWritten) {
    ScratchFolder folder;
    // Put there in every case, also those that name no-such, so that the count of entries at the
    // end is 1 for all of them.
    ScratchFolder::put("plain-file", "not a folder");
    ToolRun run = runTool(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("attendance-cli: class folder '", 0), 0u) << run.err;
    EXPECT_FALSE(ScratchFolder::exists("no-such")) << "the missing folder was created";
    EXPECT_EQ(ScratchFolder::read("plain-file"), "not a folder");
    // Counts the entries of the scratch folder: plain-file alone may be there, so a report or log
    // written beside it makes the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Pairs each of the three commands with a folder that does not exist and with a name that belongs
// to a file.
INSTANTIATE_TEST_SUITE_P(
    EachCommand, BadFolder,
    ::testing::Values(FolderCase{"CheckMissing", {"check", "no-such"}},
                      FolderCase{"CheckAFile", {"check", "plain-file"}},
                      FolderCase{"ModuleReportMissing", {"module-report", "M1", "no-such"}},
                      FolderCase{"ModuleReportAFile", {"module-report", "M1", "plain-file"}},
                      FolderCase{"StudentReportMissing", {"student-report", "S1", "no-such"}},
                      FolderCase{"StudentReportAFile", {"student-report", "S1", "plain-file"}}));

// Writes files into a folder, which may exist already: a second call changes just the names it is
// given, and CheckCommand uses that to swap the roster. A name that ends in a slash becomes a
// folder and its bytes are ignored. Names must not be empty, because back() is called on them.
void putFiles(const std::string& folder, const std::map<std::string, std::string>& files) {
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) {
        if (name.back() == '/')
            fs::create_directories(folder + "/" + name);
        else
            ScratchFolder::put(folder + "/" + name, bytes);
    }
}

TEST(CheckCommand, ExitsZeroWhenCleanAndOneOnProblems) {
    ScratchFolder folder;
    // The photo of S1 exists but has no bytes, which is the single problem the report below
    // counts.
    putFiles("class", {{"studentList.txt", "Ann Bell,S1,1,A,MA1\r\n"}, {"modulesTotal.txt", "MA1,10\r\n"},
                       {"S1.bmp", ""}});
    ToolRun broken = runTool({"check", "class"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out,
              "class/studentList.txt:1: photo S1.bmp cannot be shown: it is not a Windows bitmap of a size and layout "
              "the program reads, or it is shorter than its header says\n"
              "1 problem found (1 in studentList.txt): 1 students, 1 modules, 1 lesson totals, 0 attendance records\n");
    EXPECT_EQ(broken.err, "");

    fs::remove("class/S1.bmp");
    // The roster line now names MA1 twice; only the status is checked for this one.
    putFiles("class", {{"studentList.txt", "Ann Bell,S1,1,A,MA1,MA1\r\n"}});
    EXPECT_EQ(runTool({"check", "class"}).status, 1);

    putFiles("class", {{"studentList.txt", "Ann Bell,S1,1,A,MA1\r\n"}});
    // copy_file throws if its target exists, so this relies on the empty photo having been removed
    // above.
    fs::copy_file(SAMPLE_PHOTO, "class/S1.bmp");
    // The tool is started inside the class folder with no folder argument, so check has to fall
    // back on the working folder.
    ToolRun clean = runTool({"check"}, "class");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "No problems found: 1 students, 1 modules, 1 lesson totals, 0 attendance records\n");
    EXPECT_FALSE(ScratchFolder::exists("class/AttendanceRecord.txt")) << "check created the attendance log";
}

// The files of a folder, name to bytes (folders by name only).
std::map<std::string, std::string> folderFiles(const std::string& path) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(path)) {
        std::string name = entry.path().filename().u8string();
        // The marker keeps a folder from being read as a file and makes it differ from a report
        // file of the same name. What lies inside a folder is not compared.
        files[name] = entry.is_directory() ? "<folder>" : ScratchFolder::read(entry.path().u8string());
    }
    return files;
}

// Shared by all report cases: recordAlert adds to it while a callback runs, so each case has to
// clear it before calling one.
std::vector<std::string> alerts;

void recordAlert(const std::string& message) { alerts.push_back(message); }

enum class Report { module, student };

struct ReportCase {
    const char* name;
    Report report;
    // A module number or a student number, as report says.
    std::string number;
    std::map<std::string, std::string> files;
    bool inWorkingFolder = false;  // run the tool without a folder argument, in the class folder
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

const std::map<std::string, std::string> smallClass = {
    {"studentList.txt", "Ann Bell,S1001,1,A,EE201,MA100\r\n"
                        "Bob Cole,S1002,2,B,MA100,EE201\r\n"
                        "Cy Dunn,S1003,1,A,MA100\r\n"},
    {"modulesTotal.txt", "EE201,20\r\nMA100,3\r\n"},
    {"AttendanceRecord.txt", "S1001,EE201,1\r\nS1002,EE201,2\r\nS1001,EE201,3\r\nS1001,MA100,2\r\nS1003,MA100,4\r\n"},
};

// Gives a changed copy and leaves smallClass as it is. A name already there gets the new bytes and
// another is added, but no file can be taken away: modulesTotal.txt with "" is an empty file, not
// a missing one.
std::map<std::string, std::string> smallClassWith(std::map<std::string, std::string> changes) {
    std::map<std::string, std::string> files = smallClass;
    for (auto& [name, bytes] : changes) files[name] = bytes;
    return files;
}

// A module taken by more students than the report's 70 rows.
std::map<std::string, std::string> largeModule() {
    std::string roster, log;
    for (int i = 0; i < 75; ++i) {
        std::string id = "S" + std::to_string(2000 + i);
        // The remainder runs the third field through 1 to 4: i = 5 gives S2005 with 2. The 75
        // students are five more than the rows hold.
        roster += "Student " + std::to_string(i) + "," + id + "," + std::to_string(1 + i % 4) + ",A,BIG1\r\n";
        log += id + ",BIG1," + std::to_string(1 + i % 4) + "\r\n";
    }
    return {{"studentList.txt", roster}, {"AttendanceRecord.txt", log}};
}

// Reads the sample files into memory, so the cases work on copies and never write to the sample
// folder itself.
std::map<std::string, std::string> sampleClass() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(SAMPLE_CLASS_DIR))
        files[entry.path().filename().u8string()] = ScratchFolder::read(entry.path().u8string());
    return files;
}

class ReportCommand : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportCommand, WritesWhatTheWindowsButtonWrites) {
    const ReportCase& c = GetParam();
    ScratchFolder folder;
    // Both sides need the same start, and each writes its report among its own files.
    putFiles("window", c.files);
    putFiles("cli", c.files);

    // The callbacks are given no folder and work in the current one, so the class folder must be
    // current while they run.
    fs::current_path("window");
    showAlert = recordAlert;
    alerts.clear();
    // The selection is global, so without this reset a number chosen by an earlier case would
    // still be set.
    selectionState = SelectionState{};
    if (c.report == Report::module) {
        selectionState.reportModuleNumber = c.number;
        getModuleReport(nullptr, nullptr);
    } else {
        selectionState.reportStudentNumber = c.number;
        getStudentReport(nullptr, nullptr);
    }
    // Has to come before the tool is run and the folders are read, since cli and window are named
    // relative to the scratch folder.
    fs::current_path("..");

    const char* command = c.report == Report::module ? "module-report" : "student-report";
    ToolRun run = c.inWorkingFolder ? runTool({command, c.number}, "cli") : runTool({command, c.number, "cli"});

    std::string alertText;
    // The tool is to print each alert as a line of its own, in the same order; with no alerts the
    // text is empty and so must stderr be.
    for (const std::string& alert : alerts) alertText += alert + "\n";
    EXPECT_EQ(run.err, alertText);
    EXPECT_EQ(run.status, alerts.empty() ? 0 : 1);
    EXPECT_EQ(run.out, "");
    std::map<std::string, std::string> windowFiles = folderFiles("window");
    std::map<std::string, std::string> cliFiles = folderFiles("cli");
    // Equal counts, together with every window file being found below, mean that both folders hold
    // the same names. The input files are compared too, so a side that altered one would show.
    EXPECT_EQ(cliFiles.size(), windowFiles.size());
    for (const auto& [name, bytes] : windowFiles) {
        auto written = cliFiles.find(name);
        // An ASSERT, because the next line would otherwise dereference end().
        ASSERT_NE(written, cliFiles.end()) << name << " was not written by the tool";
        // Compared inside EXPECT_TRUE so that a failure names the file and does not print the
        // bytes of both reports.
        EXPECT_TRUE(written->second == bytes) << name << " differs";
    }
}

// In the NotWritable cases a folder already has the report's name, so the file cannot be opened
// for writing there. StudentOnTwoLines adds a second roster line for S1002 to the small class.
INSTANTIATE_TEST_SUITE_P(
    SameFiles, ReportCommand,
    ::testing::Values(
        ReportCase{"ModuleInRoster", Report::module, "EE201", smallClass},
        ReportCase{"ModuleInTheWorkingFolder", Report::module, "MA100", smallClass, true},
        ReportCase{"ModuleNotInRoster", Report::module, "ZZ999", smallClass},
        ReportCase{"EmptyModuleNumber", Report::module, "", smallClass},
        ReportCase{"ModuleOfMoreThan70Students", Report::module, "BIG1", largeModule()},
        ReportCase{"ModuleWithoutRoster", Report::module, "EE201", {{"AttendanceRecord.txt", "S1,EE201,1\r\n"}}},
        ReportCase{"ModuleReportNotWritable", Report::module, "EE201", smallClassWith({{"ModuleReport.xls/", ""}})},
        ReportCase{"StudentFound", Report::student, "S1001", smallClass},
        ReportCase{"StudentInTheWorkingFolder", Report::student, "S1003", smallClass, true},
        ReportCase{"StudentOnTwoLines", Report::student, "S1002",
                   smallClassWith({{"studentList.txt", std::string(smallClass.at("studentList.txt")) +
                                                           "Bo Cole,S1002,3,C,PH300\r\n"}})},
        ReportCase{"StudentUnknown", Report::student, "S9", smallClass},
        ReportCase{"StudentWithoutTotals", Report::student, "S1001", smallClassWith({{"modulesTotal.txt", ""}})},
        ReportCase{"StudentReportNotWritable", Report::student, "S1001",
                   smallClassWith({{"StudentReport.xls/", ""}})},
        ReportCase{"SampleModule", Report::module, "PR201", sampleClass()},
        ReportCase{"SampleStudent", Report::student, "S24006", sampleClass()}));

}  // namespace
