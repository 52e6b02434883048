// What the tests ask of the operating system, on Windows (and under wine).
#include "test_os.h"
#include "test_os_platform.h"

#include "platform/os_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <malloc.h>
#include <string>

namespace testos {

namespace {
// Carries a role from Child::start() in the parent to roleAsked() in the child, so both must use
// this one name.
constexpr const wchar_t* roleVariable = L"ATTENDANCE_TEST_ROLE";

std::wstring wide(const std::string& text) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty()) return {};
    // The first call only measures and the second fills. The length is given, so no terminator is
    // counted: "é.txt", 6 bytes in UTF-8, gives 5.
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}
}  // namespace

// Tests look at the first character of such a text: if there is one, they skip and print the text
// as the reason.
const char* const noNamedPipes = "named pipes in a folder are POSIX-only (Windows keeps its pipes in \\\\.\\pipe\\)";
const char* const noSymbolicLinks =
    "symbolic links need an administrator or developer mode on Windows, and wine makes none that Windows "
    "programs see as links";
const char* const noFileSizeLimit = "Windows has no file-size limit for a process (RLIMIT_FSIZE is POSIX-only)";
const char* const noPosixDevices = "/dev/zero and /dev/full are POSIX-only (the Windows devices are tested by name)";
const char* const noCaseSensitiveNames = "Windows' file names ignore case: two names that differ only in case are one file";
const char* const noReplaceWhileRead =
    "Windows renames no file over one that a reader holds open; ReplaceFileW, which can, moves the old file "
    "away first, and under wine the name is then missing for a moment and the old file stays behind as "
    "rf*.tmp while the reader holds it";
const char* const noReadOnlyFiles = "";
const char* const noShareModes = "";
const char* const noStandInDefaultProgram =
    "the shell finds the program for a document in the registry's file associations, which these tests "
    "leave as they are";
const char* const noPermissionBits =
    "Windows files have no permission bits: a new file takes the access list its folder hands down";
const char* const noControlCharactersInNames = "Windows file names cannot hold the characters 1 to 31";

// Fails the calling test as well as returning an error, so a test that did not look at
// noPermissionBits first is noticed.
int setPermissions(const std::string&, unsigned) {
    ADD_FAILURE() << noPermissionBits;
    return ENOSYS;
}

int permissionsOf(const std::string&) {
    ADD_FAILURE() << noPermissionBits;
    return -1;
}

// Sets the file's whole set of attributes, not one bit of it. Every failure comes back as EACCES,
// whatever Windows gave as the cause.
int makeReadOnly(const std::string& path, bool readOnly) {
    return ::SetFileAttributesW(wide(path).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL)
               ? 0
               : EACCES;
}

// Returns the text with which the program's own replaceFile refuses a read-only file. The
// attribute must come off again before the delete, because Windows refuses to delete a read-only
// file.
std::string readOnlyReason() {
    // Found afresh on a file of its own.
    const std::string path = "read-only.tmp";
    ::CloseHandle(::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY,
                                nullptr));
    Status refused = os::replaceFile(path, "x");
    EXPECT_FALSE(refused.ok()) << "a read-only file was replaced";
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide(path).c_str());
    return refused.text();
}

HeldFile::HeldFile(const std::string& path) {
    // A share mode of 0 makes other attempts to open the file for reading or writing fail until
    // this handle is closed. OPEN_ALWAYS keeps the contents of an existing file and makes a
    // missing one.
    HANDLE held = ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE) << path << " could not be held: Windows error " << ::GetLastError();
    if (held != INVALID_HANDLE_VALUE) native_ = reinterpret_cast<std::intptr_t>(held);
}

// The -1 left behind makes a second call do nothing, so a handle is not closed twice.
void HeldFile::release() {
    if (native_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = -1;
}

std::string HeldFile::reason() {
    // Found afresh on a file of its own, held the same way.
    const std::string path = "held-without-sharing.tmp";
    // Declared outside the block so that it outlives the two handles. They must be gone before the
    // delete, which Windows refuses while the file is held without sharing.
    std::string text;
    {
        HeldFile held(path);
        os::FileHandle file;
        Status refused = os::openForReading(path, false, file);
        EXPECT_FALSE(refused.ok()) << "a file held without sharing was opened";
        text = refused.text();
    }
    ::DeleteFileW(wide(path).c_str());
    return text;
}

int makeNamedPipe(const std::string&) {
    return ENOSYS;
}

int makeSymbolicLink(const std::string&, const std::string&) {
    return ENOSYS;
}

// ReplaceFileW takes the file to be replaced first, the reverse of this function's order, and that
// file must exist. A failure returns a Windows error number, not an errno value.
int replaceByRename(const std::string& from, const std::string& to) {
    wchar_t fullFrom[MAX_PATH * 4], fullTo[MAX_PATH * 4];
    ::GetFullPathNameW(wide(from).c_str(), MAX_PATH * 4, fullFrom, nullptr);
    ::GetFullPathNameW(wide(to).c_str(), MAX_PATH * 4, fullTo, nullptr);
    return ::ReplaceFileW(fullTo, fullFrom, nullptr, 0, nullptr, nullptr) ? 0 : static_cast<int>(::GetLastError());
}

// On Windows, system() gives the command's exit code as it is, with nothing to unpack as
// WEXITSTATUS does on POSIX.
int exitStatus(int systemResult) {
    return systemResult;
}

FileSizeLimit::FileSizeLimit(std::uint64_t) {
    ADD_FAILURE() << noFileSizeLimit;
}

FileSizeLimit::~FileSizeLimit() = default;

Child::Child(const std::string& role) : role_(role) {
    start();
}

void Child::start() {
    wchar_t program[MAX_PATH * 4];
    DWORD length = ::GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    EXPECT_GT(length, 0u);
    // The child inherits the environment, with its role set only while it starts.
    ::SetEnvironmentVariableW(roleVariable, wide(role_).c_str());
    // The quotes keep a program path with spaces in one piece. CreateProcessW may write into this
    // buffer, so it cannot be a constant.
    std::wstring commandLine = L"\"" + std::wstring(program, length) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    BOOL made = ::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process);
    // Read before the role is cleared, since that call may overwrite the thread's last error.
    DWORD error = ::GetLastError();
    ::SetEnvironmentVariableW(roleVariable, nullptr);
    // Failed starts count too, which bounds the restarts made by endedUnstarted().
    --startsLeft_;
    EXPECT_TRUE(made) << "the child " << role_ << " did not start: Windows error " << error;
    if (!made) return;
    ::CloseHandle(process.hThread);
    native_ = reinterpret_cast<std::intptr_t>(process.hProcess);
}

// A process that ended before any of its code ran (wine on a loaded machine now and then fails to set
// up its libraries: STATUS_DLL_INIT_FAILED) is started again, twice at most, and said on stderr.
bool Child::endedUnstarted() {
    // As a signed int this is -1073741502. status_ goes through the same cast from DWORD, so the
    // two compare equal.
    constexpr int dllInitFailed = static_cast<int>(0xC0000142);
    if (status_ != dllInitFailed || startsLeft_ == 0) return false;
    std::cerr << "the child " << role_ << " ended before it ran (0xC0000142); started again\n";
    ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    // Forgotten before start(), which sets native_ only on success; otherwise a failed restart
    // would leave a closed handle here.
    native_ = -1;
    ended_ = false;
    start();
    // True means that a new process has taken the old one's place, so the caller must not treat
    // the child as ended.
    return started();
}

Child::~Child() {
    if (!started()) return;
    // Destroying a Child blocks until its process ends, however long that takes.
    if (!ended_) wait();
    ::CloseHandle(reinterpret_cast<HANDLE>(native_));
}

bool Child::running() {
    if (!started() || ended_) return false;
    HANDLE process = reinterpret_cast<HANDLE>(native_);
    // A timeout of 0 only asks and does not wait.
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) return true;
    DWORD code = 0;
    ended_ = true;
    status_ = ::GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
    // A child that was started again counts as still running, and its earlier status is not final.
    return endedUnstarted();
}

int Child::wait() {
    // Goes round again only when endedUnstarted() has put a new process in place, so the status
    // returned is that of the last one started.
    do {
        if (!started() || ended_) return status_;
        HANDLE process = reinterpret_cast<HANDLE>(native_);
        ::WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        ended_ = true;
        status_ = ::GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
    } while (endedUnstarted());
    return status_;
}

// The file is made unreadable by holding it without sharing, and it stays so until the destructor
// deletes held_.
UnreadableFile::UnreadableFile(const std::string& path) : path_(path), held_(new HeldFile(path)) {}

UnreadableFile::~UnreadableFile() {
    delete held_;
}

// The hold shuts out this process as well, so the body runs here as it is.
std::string UnreadableFile::runWhereUnreadable(const std::function<std::string()>& body) const {
    return body();
}

std::string UnreadableFile::readerPrefix() const {
    return "";
}

std::string UnreadableFile::reason() {
    return HeldFile::reason();
}

void setEnvironment(const char* name, const std::string& value) {
    ::SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

// _tzset reads the C runtime's own copy of the environment, which SetEnvironmentVariableW does not
// update; hence _putenv_s here.
void setTimeZone(const char* zone) {
    ::_putenv_s("TZ", zone);  // the C runtime reads TZ in POSIX's form, hours west of UTC
    ::_tzset();
}

std::int64_t heapInUse() {
    // The C runtime's heap, block by block.
    std::int64_t used = 0;
    // The zeroed entry makes _heapwalk begin at the first block. The loop stops at the first
    // result other than _HEAPOK, be it the heap's end or an error, and the sum so far is returned.
    _HEAPINFO entry{};
    while (::_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += static_cast<std::int64_t>(entry._size);
    return used;
}

void endChild(int status) {
    // ExitProcess does not flush the program's stdio buffers as exit() would, so output still held
    // there would be lost.
    std::fflush(nullptr);
    ::ExitProcess(static_cast<UINT>(status));
}

bool roleAsked(const char* role) {
    wchar_t asked[256];
    DWORD length = ::GetEnvironmentVariableW(roleVariable, asked, static_cast<DWORD>(std::size(asked)));
    // The length is 0 when the variable is unset. When the value does not fit, it is the size
    // needed: 300 characters give 301, more than the 256 here, and the buffer must not be read.
    return length > 0 && length < std::size(asked) && std::wstring(asked, length) == wide(role);
}

}  // namespace testos
