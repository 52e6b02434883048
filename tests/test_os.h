// What the tests ask of the operating system beyond the program's own file calls: named pipes,
// symbolic links, a file-size limit, files held open or marked read-only, a file that cannot be read,
// a second process of the test program, a command's exit status, the time zone, the heap in use.
// One implementation a platform (test_os_posix.cpp, test_os_windows.cpp), picked by CMake, beside
// test_os.cpp, the part common to all. What a platform cannot make is named by a reason, empty where
// it can, for the cases that need it to skip:
//     if (*testos::noNamedPipes) GTEST_SKIP() << testos::noNamedPipes;
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testos {

extern const char* const noNamedPipes;       // a named pipe in a folder
extern const char* const noSymbolicLinks;    // a symbolic link made by an ordinary user
extern const char* const noFileSizeLimit;    // FileSizeLimit
extern const char* const noPosixDevices;     // /dev/zero, /dev/full
extern const char* const noCaseSensitiveNames; // two names that differ only in case name two files
extern const char* const noReplaceWhileRead;  // a file replaced in one step while a reader holds it open
extern const char* const noReadOnlyFiles;    // a file whose read-only mark refuses the program's writes
extern const char* const noShareModes;       // a file held open by another program that shares nothing
extern const char* const noPermissionBits;   // a file's own permission bits for its owner, group and others
extern const char* const noControlCharactersInNames;  // a folder whose name holds a control character
extern const char* const noStandInDefaultProgram;  // a program of the test's own as the one documents open with

// Sets an environment variable of this process, which the programs it starts inherit.
void setEnvironment(const char* name, const std::string& value);

// Sets the permission bits (at most 0777) of a file; 0 or the reason it failed (errno).
int setPermissions(const std::string& path, unsigned bits);

// The permission bits of a file, or -1 when they cannot be read.
int permissionsOf(const std::string& path);

// Marks a file read-only, or writable again; 0 or the reason it failed.
int makeReadOnly(const std::string& path, bool readOnly = true);

// The text of the reason the program is refused a read-only file (os::errorText of its error).
std::string readOnlyReason();

// Holds a file open, as another program would, sharing it with nobody, until this is destroyed or
// released; a missing file is created.
class HeldFile {
public:
    explicit HeldFile(const std::string& path);
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return native_ != -1; }
    void release();
    // The text of the reason the program is refused such a file (os::errorText of its error).
    static std::string reason();

private:
    std::intptr_t native_ = -1;
};

// Makes a named pipe at path, with nobody writing to it; 0 or the reason it failed (errno).
int makeNamedPipe(const std::string& path);

// Makes a symbolic link at path that leads to target; 0 or the reason it failed (errno).
int makeSymbolicLink(const std::string& target, const std::string& path);

// Puts the file from in the place of the file at to, as another program that replaces a file does:
// POSIX renames over it; a Windows program calls ReplaceFileW, since a rename over a file someone
// holds open is refused. 0 or the reason it failed.
int replaceByRename(const std::string& from, const std::string& to);

// The exit status of the program that std::system ran, or -1 when it did not end by itself.
int exitStatus(int systemResult);

// A full disk for the writes of this process: while a FileSizeLimit lives, no file grows past the
// given size, and a write that would make it fails with EFBIG (the signal that would end the process
// is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t previousSoft_ = 0;
    std::uint64_t previousHard_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

// The test program started again, in the same working folder, as a second process that runs the
// body registered under role (childRole) instead of the tests.
class Child {
public:
    explicit Child(const std::string& role);
    ~Child();  // waits for the process
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return native_ != -1; }
    // True while the process runs; once it has ended, false with its exit status kept for wait().
    bool running();
    // Waits for the process to end and gives its exit status (-1 when it did not end by itself).
    int wait();

private:
    std::intptr_t native_ = -1;
    int status_ = -1;
    bool ended_ = false;
    std::string role_;
    int startsLeft_ = 3;  // where the system may fail to start a process at all (wine, loaded)
    void start();
    bool endedUnstarted();
};

// A file of the working folder that the program cannot read while this lives: on POSIX its mode
// lets only its owner write it (the folder and its other files are open to all), and root's readers
// run as the user nobody (runWhereUnreadable, readerPrefix); on Windows another handle holds it open
// without sharing.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Runs body where the file cannot be read and gives what it returns.
    std::string runWhereUnreadable(const std::function<std::string()>& body) const;
    // What goes before a command line so that the program it runs cannot read the file.
    std::string readerPrefix() const;
    // The text of the reason a reader is refused (os::errorText of the program's error).
    static std::string reason();

private:
    std::string path_;
    HeldFile* held_ = nullptr;
};

// Sets the time zone of the C library's local time, as a POSIX TZ text such as "CET-1".
void setTimeZone(const char* zone);

// Bytes of heap the process has in use.
std::int64_t heapInUse();

// Registers body as the role a Child of this test program runs. Call it as a namespace-scope
// initializer; in the child started for this role, body runs in place of the tests (once the program
// has started) and its result is the process's exit status.
bool childRole(const char* role, int (*body)());

}  // namespace testos
