// What the tests ask of the operating system, on Linux and other POSIX systems.
#include "test_os.h"
#include "test_os_platform.h"

#include "platform/os_files.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Carries out the tests' system requests with POSIX calls, most of which report failure as an
// errno value, 0 meaning success. Where POSIX has no counterpart, the reason constant is non-empty
// and the matching functions fail the running test if called anyway. A second process is the same
// executable spawned with a role in its environment: Child::start writes it, roleAsked reads it in
// the new process, and endChild turns the body's result into the status that Child::wait collects.
extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define TEST_OS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with && because a preprocessor without __has_feature could not parse
// the call even in a false condition.
#define TEST_OS_UNDER_ASAN 1
#endif
#endif

#ifdef TEST_OS_UNDER_ASAN
// The sanitizer runtime's count of the heap in use (GCC ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace testos {

namespace {
constexpr const char* roleVariable = "ATTENDANCE_TEST_ROLE";
}

const char* const noNamedPipes = "";
const char* const noSymbolicLinks = "";
const char* const noFileSizeLimit = "";
const char* const noPosixDevices = "";
const char* const noCaseSensitiveNames = "";
const char* const noReplaceWhileRead = "";
const char* const noReadOnlyFiles =
    "POSIX replaces a read-only file by rename and lets root write to it: only Windows' read-only "
    "attribute refuses the program's writes";
const char* const noShareModes = "POSIX has no share modes: a file another program holds open is still read and written";
const char* const noPermissionBits = "";
const char* const noControlCharactersInNames = "";
const char* const noStandInDefaultProgram = "";

int setPermissions(const std::string& path, unsigned bits) {
    return ::chmod(path.c_str(), bits) == 0 ? 0 : errno;
}

// lstat does not follow a symbolic link, so for a link these are its own bits and not its
// target's.
int permissionsOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

// Replaces the whole mode: making a file writable again gives 0644, whatever it had before.
int makeReadOnly(const std::string& path, bool readOnly) {
    return ::chmod(path.c_str(), readOnly ? 0444 : 0644) == 0 ? 0 : errno;
}

std::string readOnlyReason() {
    ADD_FAILURE() << noReadOnlyFiles;
    return "";
}

// Opens nothing, so native_ stays -1 and held() is false.
HeldFile::HeldFile(const std::string&) {
    ADD_FAILURE() << noShareModes;
}

void HeldFile::release() {}

std::string HeldFile::reason() {
    ADD_FAILURE() << noShareModes;
    return "";
}

int makeNamedPipe(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0 ? 0 : errno;
}

int makeSymbolicLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0 ? 0 : errno;
}

int replaceByRename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Decodes a wait status: a command that exits with 3 gives 3, one killed by a signal gives -1, as
// does a std::system that could not start a process.
int exitStatus(int systemResult) {
    return systemResult != -1 && WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : -1;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    struct rlimit previous {};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    previousSoft_ = previous.rlim_cur;
    previousHard_ = previous.rlim_max;
    struct rlimit limited = previous;
    // Only the soft limit drops. An ordinary process may raise it again up to the hard limit, but
    // could not restore a lowered hard limit.
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    // Ignored before the limit takes effect, since the default action of SIGXFSZ ends the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
}

FileSizeLimit::~FileSizeLimit() {
    struct rlimit previous {};
    previous.rlim_cur = static_cast<rlim_t>(previousSoft_);
    previous.rlim_max = static_cast<rlim_t>(previousHard_);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Restored after the limit, so no write can meet the limit with the old handler in place.
    std::signal(SIGXFSZ, previousHandler_);
}

Child::Child(const std::string& role) : role_(role) {
    start();
}

// The vector borrows its pointers from environ and from setting, so both must stay unchanged until
// posix_spawn returns.
void Child::start() {
    std::string setting = std::string(roleVariable) + "=" + role_;
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) environment.push_back(*variable);
    environment.push_back(setting.data());
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, nullptr};
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno.
    int error = ::posix_spawn(&pid, program, nullptr, nullptr, arguments, environment.data());
    EXPECT_EQ(error, 0) << "the child " << role_ << " did not start: " << std::strerror(error);
    // After a failure native_ stays -1, so running() gives false and wait() gives -1 without
    // calling waitpid.
    if (error == 0) native_ = pid;
}

Child::~Child() {
    if (started() && !ended_) wait();
}

bool Child::running() {
    if (!started() || ended_) return false;
    int raw = 0;
    // With WNOHANG, 0 means still running. Any other result ends the matter: the process has been
    // reaped and its pid may be reused, so ended_ keeps later calls from waiting on it again.
    pid_t done = ::waitpid(static_cast<pid_t>(native_), &raw, WNOHANG);
    if (done == 0) return true;
    ended_ = true;
    status_ = done > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return false;
}

int Child::wait() {
    if (!started() || ended_) return status_;
    int raw = 0;
    pid_t done = ::waitpid(static_cast<pid_t>(native_), &raw, 0);
    ended_ = true;
    status_ = done > 0 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
}

UnreadableFile::UnreadableFile(const std::string& path) : path_(path) {
    // Everything else in the folder stays open to the reader, who may be the user nobody.
    EXPECT_EQ(::chmod(".", 0777), 0);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(::chmod(entry.path().c_str(), 0666), 0) << entry.path();
    // Must follow the loop, which has just given this file 0666 too.
    EXPECT_EQ(::chmod(path.c_str(), 0200), 0);
}

UnreadableFile::~UnreadableFile() {
    ::chmod(path_.c_str(), 0600);
}

// Root reads a file whatever its mode bits say, so the mode alone would not refuse the body.
std::string UnreadableFile::runWhereUnreadable(const std::function<std::string()>& body) const {
    return runUnprivileged(body);
}

std::string UnreadableFile::readerPrefix() const {
    return unprivilegedPrefix();
}

std::string UnreadableFile::reason() {
    return os::errorText(EACCES);
}

void setEnvironment(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

void setTimeZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

// The sanitizer replaces malloc, so the C library's own figures would miss its allocations.
std::int64_t heapInUse() {
#ifdef TEST_OS_UNDER_ASAN
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<std::int64_t>(::mallinfo2().uordblks);
#endif
}

void endChild(int status) {
    // _exit skips stdio's flush, along with exit handlers and static destructors, so buffered
    // output would be lost without this.
    std::fflush(nullptr);
    ::_exit(status);
}

// In an ordinary test run the variable is unset, and no role matches.
bool roleAsked(const char* role) {
    const char* asked = std::getenv(roleVariable);
    return asked != nullptr && std::strcmp(asked, role) == 0;
}

}  // namespace testos
