// Hostile files in place of each file of a class folder (the roster, the lesson totals, the attendance
// log, the class list, a photo): a roll call and both reports through the window's callbacks, and the
// check and both reports through attendance-cli. For every row: no crash, an end within a bounded
// time, a log that never shrinks or loses a byte, every mark made readable as written, and an alert or
// error exactly where the program owes one.
#include "app/alert.h"
#include "app/main_window.h"
#include "app/report_callbacks.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "bitmap_file.h"
#include "gui_driver.h"
#include "test_clocks.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "scratch_folder.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Longest time, in seconds, that the window's roll call and reports, or one command of attendance-cli,
// may take on any row; the largest files take a few seconds, also in a sanitizer build.
constexpr int secondsAllowed = 30;

enum class Target { roster, totals, log, classList, photo };

enum class Hostility {
    empty,
    directory,
    randomBytes,        // 1 MB
    hugeLine,           // 50 MB without a line break
    millionEmptyLines,
    nulInFields,
    loneCrs,
    foreignNames,       // Latin-1 and UTF-8
    devFull,            // a symbolic link to /dev/full
    readOnly,           // a read-only bind mount over the file
};

// The alerts of the window, as bits.
enum Alert : unsigned {
    noAlert = 0,
    notStarted = 1,     // the class list could not be written
    notSaved = 2,       // a mark could not be written
    notInDatabase = 4,  // no roster line holds the report module number
    notRead = 8,        // an input of the roll call or a report exists but could not be read
    noStudent = 16,     // no roster line is in the class of the roll call
};

// Whether the thing in place of target (a folder, or a link to a device) stops the module report, or the
// student report, as an input that cannot be read.
bool unreadable(Hostility hostility) { return hostility == Hostility::directory || hostility == Hostility::devFull; }
bool stopsModuleReport(Target target, Hostility hostility) {
    return unreadable(hostility) && (target == Target::roster || target == Target::log);
}
bool stopsStudentReport(Target target, Hostility hostility) {
    return unreadable(hostility) && (target == Target::roster || target == Target::totals || target == Target::log);
}

struct HostileCase {
    const char* name;
    Target target;
    Hostility hostility;
    int marks;             // marks that the roll call of module EE401, lab group A, records
    unsigned alerts;       // the alerts that the window shows on the way
    int photos;            // photos shown during the roll call; -1 when it does not matter
    int checkStatus;       // exit status of attendance-cli check
    const char* checkSays; // a phrase of its output
    int moduleReportStatus;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const char* fileOf(Target target) {
    switch (target) {
    case Target::roster: return rosterFile;
    case Target::totals: return modulesTotalFile;
    case Target::log: return attendanceLogFile;
    case Target::classList: return classListFile;
    case Target::photo: return "S1001.bmp";
    }
    return "";
}

// A small class in which nothing is wrong: module EE401, lab group A holds Ann and Cy; each student
// has a photo, each module a lesson total, and the log holds three marks.
const std::string ann = "Ann Lee,S1001,1,A,EE401,EE402";
const std::string bob = "Bob Ray,S1002,2,B,EE402";
const std::string cy = "Cy Dunn,S1003,2,A,EE401";
const std::string goodRoster = ann + "\r\n" + bob + "\r\n" + cy + "\r\n";
const std::string goodTotals = "EE401,10\r\nEE402,12\r\n";
const std::string goodLog = "S1001,EE401,1\r\nS1003,EE401,2\r\nS1001,EE402,4\r\n";
const std::string oldClassList = "Old Timer,S0999,EE401,A\r\nEnd of List";

void putGoodClass() {
    ScratchFolder::put(rosterFile, goodRoster);
    ScratchFolder::put(modulesTotalFile, goodTotals);
    ScratchFolder::put(attendanceLogFile, goodLog);
    ScratchFolder::put(classListFile, oldClassList);
    for (const char* photo : {"S1001.bmp", "S1002.bmp", "S1003.bmp"}) ScratchFolder::put(photo, bitmap::rgb(20, 10));
}

// The large files, made once into a folder beside the tests' scratch folders and reused by every row.
struct LargeFiles {
    std::string randomBytes, hugeLine, millionEmptyLines;
};

std::string makeOnce(const std::string& folder, const char* name, void (*write)(std::ofstream&)) {
    std::string path = folder + "/" + name;
    if (fs::exists(path)) return path;
    std::string part = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary);
        write(out);
    }
    fs::rename(part, path);
    return path;
}

const LargeFiles& largeFiles() {
    static const LargeFiles files = [] {
        std::string folder = fs::current_path().string() + "/hostile-files";
        fs::create_directories(folder);
        LargeFiles made;
        made.randomBytes = makeOnce(folder, "random-1MB", [](std::ofstream& out) {
            std::mt19937 random(7);
            std::string bytes(1 << 20, '\0');
            for (char& c : bytes) c = static_cast<char>(random() & 0xff);
            out << bytes;
        });
        made.hugeLine = makeOnce(folder, "line-50MB", [](std::ofstream& out) {
            std::string block;
            while (block.size() < 1000000) block += "abcdefghij,";
            block.resize(1000000);
            for (int i = 0; i < 50; ++i) out << block;
        });
        made.millionEmptyLines = makeOnce(folder, "empty-lines-1M", [](std::ofstream& out) {
            std::string lines;
            for (int i = 0; i < 1000000; ++i) lines += "\r\n";
            out << lines;
        });
        return made;
    }();
    return files;
}

// A bitmap passed through a conversion of line breaks: every LF byte became a CR.
std::string bitmapWithLoneCrs() {
    std::string bytes = bitmap::rgb(10, 10);
    for (char& c : bytes)
        if (c == '\n') c = '\r';
    return bytes;
}

std::string nul(const std::string& before, const std::string& after) { return before + '\0' + after; }

// The text of each small hostile file, by the file it replaces.
std::string smallHostileText(Target target, Hostility hostility) {
    if (hostility == Hostility::nulInFields) {
        switch (target) {
        case Target::roster:
            return nul("Ann", "Lee,S1001,1") + nul("", "x,A,EE401,EE402\r\n") + bob + "\r\n" + nul("Cy", "Dunn,S10") +
                   nul("", "03,2,A,EE401\r\n");
        case Target::totals: return nul("EE401,1", "0\r\nEE402,12\r\n");
        case Target::log: return "S1001,EE401,1\r\n" + nul("S10", "03,EE401,2\r\nS1001,EE402,4\r\n");
        case Target::classList: return nul("Old", "Timer,S0") + nul("", "999,EE401,A\r\nEnd of List");
        case Target::photo: return std::string(4096, '\0');
        }
    }
    if (hostility == Hostility::loneCrs) {
        switch (target) {
        case Target::roster: return ann + "\r" + bob + "\r" + cy + "\r";
        case Target::totals: return "EE401,10\rEE402,12\r";
        case Target::log: return "S1001,EE401,1\rS1003,EE401,2\rS1001,EE402,4\r";
        case Target::classList: return "Old Timer,S0999,EE401,A\rEnd of List\r";
        case Target::photo: return bitmapWithLoneCrs();
        }
    }
    // Latin-1 and UTF-8 texts; the photo row is made by putForeignIds.
    switch (target) {
    case Target::roster:
        return "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m,S1001,1,A,EE401,EE402\r\n" + bob + "\r\n" +
               "Se\xf1or L\xf3pez,S1003,2,A,EE401\r\n";
    case Target::totals: return goodTotals + "M\xc3\xa9" "ca,8\r\nM\xe9" "ca,9\r\n";
    case Target::log: return goodLog + "Zo\xc3\xab,EE401,1\r\nSe\xf1or,EE401,2\r\n";
    case Target::classList: return "Zo\xc3\xab,S\xf8ren,EE401,A\r\nEnd of List";
    case Target::photo: break;
    }
    return "";
}

// Students whose IDs are UTF-8 and Latin-1 texts, with their photos and marks under those IDs.
const std::string utf8Id = "Zo\xc3\xab" "01";
const std::string latin1Id = "S\xf8ren";

void putForeignIds() {
    ScratchFolder::put(rosterFile, "Ann Lee," + utf8Id + ",1,A,EE401,EE402\r\n" + bob + "\r\nCy Dunn," + latin1Id +
                                       ",2,A,EE401\r\n");
    ScratchFolder::put(attendanceLogFile, utf8Id + ",EE401,1\r\n" + latin1Id + ",EE401,2\r\n" + utf8Id + ",EE402,4\r\n");
    ScratchFolder::put(utf8Id + ".bmp", bitmap::rgb(20, 10));
    ScratchFolder::put(latin1Id + ".bmp", bitmap::rgb(30, 10));
    ::unlink("S1001.bmp");
    ::unlink("S1003.bmp");
}

// Puts a large file in place: linked when the program only reads it, copied when it writes to it.
void putLarge(const std::string& source, const std::string& name, bool writable) {
    ::unlink(name.c_str());
    if (writable || ::link(source.c_str(), name.c_str()) != 0) fs::copy_file(source, name);
}

// Mounts the file read-only over itself in a mount namespace of this process; false where that is not allowed.
bool mountReadOnly(const std::string& name) {
    static bool ownNamespace = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    std::string path = fs::absolute(name).string();
    return ownNamespace && ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Takes the read-only mount of a row away again when the row ends.
struct ReadOnlyMount {
    std::string path;
    ~ReadOnlyMount() {
        if (!path.empty()) ::umount2(path.c_str(), MNT_DETACH);
    }
};

// The good class with the row's hostile file in place; false (after saying why) when the row cannot be
// made on this machine.
bool putHostileClass(const HostileCase& c, bool programWritesFiles, ReadOnlyMount& mount) {
    putGoodClass();
    const std::string name = fileOf(c.target);
    const bool writable = programWritesFiles && (c.target == Target::log || c.target == Target::classList);
    switch (c.hostility) {
    case Hostility::empty: ScratchFolder::put(name, ""); break;
    case Hostility::directory:
        ::unlink(name.c_str());
        EXPECT_EQ(::mkdir(name.c_str(), 0755), 0);
        break;
    case Hostility::randomBytes: putLarge(largeFiles().randomBytes, name, writable); break;
    case Hostility::hugeLine: putLarge(largeFiles().hugeLine, name, writable); break;
    case Hostility::millionEmptyLines: putLarge(largeFiles().millionEmptyLines, name, writable); break;
    case Hostility::nulInFields:
    case Hostility::loneCrs: ScratchFolder::put(name, smallHostileText(c.target, c.hostility)); break;
    case Hostility::foreignNames:
        if (c.target == Target::photo)
            putForeignIds();
        else
            ScratchFolder::put(name, smallHostileText(c.target, c.hostility));
        break;
    case Hostility::devFull:
        ::unlink(name.c_str());
        EXPECT_EQ(::symlink("/dev/full", name.c_str()), 0);
        break;
    case Hostility::readOnly:
        if (!mountReadOnly(name)) {
            std::cout << "read-only mounts are not available here: the row is left out\n";
            return false;
        }
        mount.path = fs::absolute(name).string();
        break;
    }
    return true;
}

bool isRegularFile(const std::string& name) {
    struct stat status;
    return ::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The log when it is a regular file of the folder; empty otherwise.
std::string logBytes() {
    return isRegularFile(attendanceLogFile) ? ScratchFolder::read(attendanceLogFile) : std::string();
}

// The size of the log when it is a regular file of the folder; 0 otherwise.
std::uintmax_t logSize() {
    return isRegularFile(attendanceLogFile) ? fs::file_size(attendanceLogFile) : 0;
}

// Every line of the log by the line rule.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    RecordStream log = openRecordStream(attendanceLogFile);
    std::string_view line;
    while (readRecordLine(log, logLineMax, line)) lines.emplace_back(line);
    return lines;
}

// Ends the process with a message when a row runs past its time: a hang must fail, not stall the run.
const char* watchedRow = "";

void rowOverran(int) {
    const char message[] = "\nthe row did not finish within the time allowed: ";
    ssize_t ignored = ::write(2, message, sizeof message - 1);
    ignored = ::write(2, watchedRow, std::strlen(watchedRow));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    std::_Exit(1);
}

void watch(const char* row, int seconds) {
    watchedRow = row;
    std::signal(SIGALRM, rowOverran);
    ::alarm(static_cast<unsigned>(seconds));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> alerts;

void recordAlert(const std::string& message) { alerts.push_back(message); }

// Which alert a message is, checking that it says what went wrong and where.
unsigned alertKind(const std::string& message) {
    if (message.find("The roll call has not started: no student of") == 0) return noStudent;
    if (message == "The Module Number you entered is not in the Database!!") return notInDatabase;
    if (message.find("could not be read") != std::string::npos) return notRead;
    if (message.find("not saved") != std::string::npos && message.find(attendanceLogFile) != std::string::npos)
        return notSaved;
    if (message.find("not started") != std::string::npos && message.find(classListFile) != std::string::npos)
        return notStarted;
    ADD_FAILURE() << "an alert that names no known failure: " << message;
    return 0;
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {
protected:
    static void SetUpTestSuite() {
        largeFiles();
        if (std::getenv("DISPLAY") == nullptr) return;
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
        Fl::focus(nullptr);  // the Module Number, which has the keyboard at start-up, hands its text over now
    }

    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* HostileFile::clock_ = nullptr;
Fl_Window* HostileFile::window_ = nullptr;

TEST_P(HostileFile, RollCallAndReportsInTheWindow) {
    ASSERT_NE(window_, nullptr) << "this test shows a window: run it under an X display";
    const HostileCase& c = GetParam();
    ScratchFolder folder;
    ReadOnlyMount mount;
    if (!putHostileClass(c, true, mount)) GTEST_SKIP();
    const std::string logBefore = logBytes();
    watch(c.name, secondsAllowed);
    double seconds = 0;  // spent in the callbacks
    auto timed = [&seconds](auto callback) {
        auto start = std::chrono::steady_clock::now();
        callback(nullptr, nullptr);
        seconds += secondsSince(start);
    };

    // As at start-up: no roll call yet, nothing selected.
    rollCallRun = RollCallRun{};
    test_clocks::install(true);
    currentStudent = CurrentStudent{};
    startButton->activate();
    alerts.clear();
    showAlert = recordAlert;
    selectionState = SelectionState{};
    selectionState.moduleNumber = "EE401";
    selectionState.groupKind = GroupKind::lab;
    selectionState.groupCode = "A";
    selectionState.statusCode = "1";

    timed(recordAttendance);  // "Next" before the roll call: nobody is on show, so no mark
    EXPECT_EQ(logSize(), logBefore.size()) << "a mark for nobody";
    timed(startRollCall);
    gui::settle();

    std::vector<std::string> marked;
    int photos = 0;
    bool retried = false;
    bool newStudent = true;
    while (!startButton->active() && currentStudent.onShow && marked.size() < 10) {
        const CurrentStudent shown = currentStudent;
        if (newStudent) photos += photoBox->image() != nullptr;
        newStudent = true;
        const std::size_t alertsBefore = alerts.size();
        const std::uintmax_t logSizeAtPress = logSize();
        timed(recordAttendance);
        gui::settle();
        if (alerts.size() > alertsBefore) {
            // The mark was not saved: the student stays on show, and the lecturer retries once.
            EXPECT_EQ(currentStudent.id, shown.id);
            EXPECT_EQ(logSize(), logSizeAtPress);
            if (retried) break;
            retried = true;
            newStudent = false;
            continue;
        }
        marked.push_back(shown.id + ",EE401,1");
        if (isRegularFile(attendanceLogFile)) {
            EXPECT_GT(logSize(), logSizeAtPress) << "a mark was not written";
        }
    }
    EXPECT_EQ(static_cast<int>(marked.size()), c.marks);
    if (!startButton->active() && !(c.alerts & notSaved)) {
        EXPECT_EQ(currentStudent.name, " End of the Student list!!!") << "the roll call did not reach the end of the list";
    }
    if (c.photos >= 0) {
        EXPECT_EQ(photos, c.photos);
    }

    selectionState.reportModuleNumber = "EE401";
    selectionState.reportStudentNumber = "S1001";
    timed(getModuleReport);
    timed(getStudentReport);
    ::alarm(0);
    std::cout << c.name << ": the window's roll call and reports took " << seconds << " s\n";

    unsigned shownAlerts = noAlert;
    for (const std::string& message : alerts) shownAlerts |= alertKind(message);
    EXPECT_EQ(shownAlerts, c.alerts);
    EXPECT_EQ(isRegularFile(moduleReportFile), !stopsModuleReport(c.target, c.hostility));
    EXPECT_EQ(isRegularFile(studentReportFile), !stopsStudentReport(c.target, c.hostility));

    // The log kept every byte it had, and its last lines are the marks of this roll call, as written.
    const std::string logAfter = logBytes();
    EXPECT_EQ(logAfter.compare(0, logBefore.size(), logBefore), 0) << "the log lost bytes";
    if (!marked.empty()) {
        std::vector<std::string> lines = logLines();
        ASSERT_GE(lines.size(), marked.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(marked.size()), lines.end()), marked)
            << "a mark does not read back as written";
    }
}

struct ToolRun {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Runs attendance-cli in the working folder, stopped when it runs past the time allowed (status 124).
ToolRun runTool(const std::vector<std::string>& args) {
    std::string command = "timeout " + std::to_string(secondsAllowed) + " " + shellQuoted(ATTENDANCE_CLI);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += " >.tool.out 2>.tool.err";
    auto start = std::chrono::steady_clock::now();
    int raw = std::system(command.c_str());
    ToolRun run;
    run.seconds = secondsSince(start);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ScratchFolder::read(".tool.out");
    run.err = ScratchFolder::read(".tool.err");
    ::unlink(".tool.out");
    ::unlink(".tool.err");
    return run;
}

TEST_P(HostileFile, CheckAndReportsOfTheCommandLine) {
    const HostileCase& c = GetParam();
    ScratchFolder folder;
    ReadOnlyMount mount;
    if (!putHostileClass(c, false, mount)) GTEST_SKIP();
    const std::string logBefore = logBytes();

    ToolRun check = runTool({"check"});
    EXPECT_NE(check.status, 124) << "the check did not finish within " << secondsAllowed << " seconds";
    EXPECT_EQ(check.status, c.checkStatus) << check.out << check.err;
    EXPECT_NE(check.out.find(c.checkSays), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");

    const std::string notRead = std::string(fileOf(c.target)) + " could not be read";
    ToolRun module = runTool({"module-report", "EE401"});
    EXPECT_NE(module.status, 124) << "the module report did not finish within " << secondsAllowed << " seconds";
    if (stopsModuleReport(c.target, c.hostility)) {
        EXPECT_EQ(module.status, 1);
        EXPECT_NE(module.err.find(notRead), std::string::npos) << module.err;
    } else {
        EXPECT_EQ(module.status, c.moduleReportStatus) << module.err;
        EXPECT_EQ(module.err, c.moduleReportStatus == 0 ? "" : "The Module Number you entered is not in the Database!!\n");
    }

    ToolRun student = runTool({"student-report", "S1001"});
    EXPECT_NE(student.status, 124) << "the student report did not finish within " << secondsAllowed << " seconds";
    if (stopsStudentReport(c.target, c.hostility)) {
        EXPECT_EQ(student.status, 1);
        EXPECT_NE(student.err.find(notRead), std::string::npos) << student.err;
    } else {
        EXPECT_EQ(student.status, 0) << student.err;
        EXPECT_EQ(student.err, "");
    }

    EXPECT_EQ(isRegularFile(moduleReportFile), !stopsModuleReport(c.target, c.hostility));
    EXPECT_EQ(isRegularFile(studentReportFile), !stopsStudentReport(c.target, c.hostility));
    EXPECT_EQ(logBytes(), logBefore) << "the command line changed the log";
    std::cout << c.name << ": attendance-cli took " << check.seconds << " s to check, " << module.seconds
              << " s and " << student.seconds << " s for the reports\n";
}

constexpr Target roster = Target::roster, totals = Target::totals, log = Target::log, classList = Target::classList,
                 photo = Target::photo;
using H = Hostility;
const char* const clean = "No problems found";
const char* const unknownIds = "is on no roster line";
const char* const notRegular = "is not a regular file";
const char* const isDirectory = "cannot be read (Is a directory)";
const char* const hugeLine = "line of 50000000 characters";
const char* const noTotal = "has no lesson total";
const char* const badPhoto = "cannot be shown";

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileFile,
    ::testing::Values(
        // name, file, what is in its place, marks, alerts, photos, check status, check says, module report status
        HostileCase{"RosterEmpty", roster, H::empty, 0, noStudent | notInDatabase, -1, 1, unknownIds, 1},
        HostileCase{"RosterDirectory", roster, H::directory, 0, notRead, -1, 1, isDirectory, 1},
        HostileCase{"RosterRandomBytes", roster, H::randomBytes, 0, noStudent | notInDatabase, -1, 1, unknownIds, 1},
        HostileCase{"RosterHugeLine", roster, H::hugeLine, 0, noStudent | notInDatabase, -1, 1, hugeLine, 1},
        HostileCase{"RosterMillionEmptyLines", roster, H::millionEmptyLines, 0, noStudent | notInDatabase, -1, 1, unknownIds, 1},
        HostileCase{"RosterNulInFields", roster, H::nulInFields, 2, noAlert, -1, 1, unknownIds, 0},
        HostileCase{"RosterLoneCrs", roster, H::loneCrs, 1, noAlert, -1, 1, unknownIds, 0},
        // The roll call and the reports take Latin-1 names as they are; the check says they are not UTF-8.
        HostileCase{"RosterForeignNames", roster, H::foreignNames, 2, noAlert, -1, 1,
                    "name 'Se\\xf1or L\\xf3pez' is not valid UTF-8", 0},

        HostileCase{"TotalsEmpty", totals, H::empty, 2, noAlert, -1, 1, noTotal, 0},
        HostileCase{"TotalsDirectory", totals, H::directory, 2, notRead, -1, 1, isDirectory, 0},
        HostileCase{"TotalsRandomBytes", totals, H::randomBytes, 2, noAlert, -1, 1, noTotal, 0},
        HostileCase{"TotalsHugeLine", totals, H::hugeLine, 2, noAlert, -1, 1, "line of 50000000 characters", 0},
        HostileCase{"TotalsMillionEmptyLines", totals, H::millionEmptyLines, 2, noAlert, -1, 1, noTotal, 0},
        HostileCase{"TotalsNulInFields", totals, H::nulInFields, 2, noAlert, -1, 1, "is not a whole number", 0},
        HostileCase{"TotalsLoneCrs", totals, H::loneCrs, 2, noAlert, -1, 1, "is not a whole number", 0},
        HostileCase{"TotalsForeignNames", totals, H::foreignNames, 2, noAlert, -1, 0, clean, 0},

        HostileCase{"LogEmpty", log, H::empty, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"LogDirectory", log, H::directory, 0, notSaved | notRead, -1, 1, isDirectory, 0},
        HostileCase{"LogRandomBytes", log, H::randomBytes, 2, noAlert, -1, 1, "", 0},
        HostileCase{"LogHugeLine", log, H::hugeLine, 2, noAlert, -1, 1, hugeLine, 0},
        HostileCase{"LogMillionEmptyLines", log, H::millionEmptyLines, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"LogNulInFields", log, H::nulInFields, 2, noAlert, -1, 1, unknownIds, 0},
        HostileCase{"LogLoneCrs", log, H::loneCrs, 2, noAlert, -1, 1, "is none of 1, 2, 3, 4", 0},
        HostileCase{"LogForeignNames", log, H::foreignNames, 2, noAlert, -1, 1, unknownIds, 0},
        HostileCase{"LogLinkToDevFull", log, H::devFull, 0, notSaved | notRead, -1, 1, notRegular, 0},
        HostileCase{"LogReadOnlyMount", log, H::readOnly, 0, notSaved, -1, 0, clean, 0},

        HostileCase{"ClassListEmpty", classList, H::empty, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListDirectory", classList, H::directory, 0, notStarted, -1, 0, clean, 0},
        HostileCase{"ClassListRandomBytes", classList, H::randomBytes, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListHugeLine", classList, H::hugeLine, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListMillionEmptyLines", classList, H::millionEmptyLines, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListNulInFields", classList, H::nulInFields, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListLoneCrs", classList, H::loneCrs, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListForeignNames", classList, H::foreignNames, 2, noAlert, -1, 0, clean, 0},
        // The link is replaced by the new list, never written through.
        HostileCase{"ClassListLinkToDevFull", classList, H::devFull, 2, noAlert, -1, 0, clean, 0},
        HostileCase{"ClassListReadOnlyMount", classList, H::readOnly, 0, notStarted, -1, 0, clean, 0},

        HostileCase{"PhotoEmpty", photo, H::empty, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoDirectory", photo, H::directory, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoRandomBytes", photo, H::randomBytes, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoHugeLine", photo, H::hugeLine, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoMillionEmptyLines", photo, H::millionEmptyLines, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoOfNulBytes", photo, H::nulInFields, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoWithLoneCrs", photo, H::loneCrs, 2, noAlert, 1, 1, badPhoto, 0},
        HostileCase{"PhotoForeignNames", photo, H::foreignNames, 2, noAlert, 2, 1, "ID 'S\\xf8ren' is not valid UTF-8", 0},
        HostileCase{"PhotoLinkToDevFull", photo, H::devFull, 2, noAlert, 1, 1, badPhoto, 0}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
