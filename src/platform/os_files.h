// Every call the program makes to the operating system's files goes through these functions, so that
// the rules for a shared class folder (no writing through links, only regular files, never a hang on
// a pipe, whole-file replacement by rename) hold in one place on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace os {

// An open file; closed when it goes out of scope. native is a descriptor or a handle, -1 when closed;
// path is the name it was opened by, which the failures of its calls name.
struct FileHandle {
    std::intptr_t native = -1;
    std::string path;

    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    bool isOpen() const { return native != -1; }
};

enum class FileKind { missing, regular, link, directory, other };

struct FileStatus {
    FileKind kind = FileKind::missing;
    std::uint64_t size = 0;
};

// Every call gives success or a failure naming the file (see status.h).

// Success, or the refusal of a path that holds a NUL byte: the system's calls end a name at its first
// NUL, so such a path would name another file ("AttendanceRecord.txt\0.bmp" the log). The refusal
// names the path with each NUL shown as \x00. Every call below that takes a path refuses one first.
inline Status nameRefusal(const std::string& path) {
    if (path.find('\0') == std::string::npos) return {};
    std::string shown;
    for (char c : path) shown += c == '\0' ? std::string("\\x00") : std::string(1, c);
    return Status::described("the name holds a NUL byte, which no file's name can hold", shown);
}

// Opens a regular file for reading, following links, without ever blocking. With createMissing, a
// missing file is created empty as a plain file in its folder (never at a dangling link's target,
// which stays missing). Fails with ENOENT for a missing file, EISDIR for a folder, notRegularFile for
// anything else that is not a regular file.
Status openForReading(const std::string& path, bool createMissing, FileHandle& file);

// Reads up to size bytes; got is 0 at the end of the file.
Status readSome(const FileHandle& file, char* dst, std::size_t size, std::size_t& got);

// Reads up to size bytes from offset on, without moving the file's own position, so that threads
// can read parts of one open file at once; got is 0 at or past the end of the file.
Status readAt(const FileHandle& file, std::uint64_t offset, char* dst, std::size_t size, std::size_t& got);

// The size of the open file.
Result<std::uint64_t> fileSize(const FileHandle& file);

// Goes back to the first byte.
Status rewind(const FileHandle& file);

// The last byte of the file; empty when the file has none (or cannot be read through this handle).
Status lastByte(const FileHandle& file, char& last, bool& empty);

// Opens a regular file for appending, creating it when missing, never through a symbolic link
// (symbolicLink) and never blocking; a folder gives EISDIR, anything else but a regular file notRegularFile.
Status openForAppending(const std::string& path, FileHandle& file);

// Opens an existing regular file for appending as openForAppending does; a missing file gives ENOENT.
Status openExistingForAppending(const std::string& path, FileHandle& file);

// Opens an existing regular file to change some of its bytes in place, never through a symbolic link
// (symbolicLink) and never blocking; a missing file gives ENOENT.
Status openForChanging(const std::string& path, FileHandle& file);

// Takes the appenders' exclusive lock on the file, held by this open file until the handle is
// closed: a byte-range lock that network shares pass on to their server (an open-file-description
// lock on Linux, LockFileEx on Windows), on one byte past any end of file. Gives up after about two
// seconds, longer than a correction holds it, with lockedByAnother and a text that names the holder
// where the system tells ("kept locked by process 4242 (python3)", else "by another program"); another
// error says that the file system has no such locks.
Status lockForAppending(const FileHandle& file);

// True when path, not following links, still names the file held open.
bool namesOpenFile(const std::string& path, const FileHandle& file);

// Writes all the bytes, going on after partial writes.
Status writeAll(const FileHandle& file, std::string_view bytes);

// Writes all the bytes at offset, over the bytes there, without moving the file's own position.
Status writeAt(const FileHandle& file, std::uint64_t offset, std::string_view bytes);

// Waits until the file's bytes are on the disk.
Status sync(const FileHandle& file);

// Closes the file, with the failure that closing met; closing a closed handle succeeds.
Status close(FileHandle& file);

// Replaces the file whole: the contents go to a new file in the same folder, which is synced and
// renamed over the name, so a link there is replaced (never followed) and a reader sees the old or
// the new file, never half of one. A folder at the name gives EISDIR, a pipe or device notRegularFile.
// The new file gets the permissions of the regular file it replaces, or else of permissionsOf when
// that names one (a copy of a file kept beside it), so that a file kept from other users stays so.
Status replaceFile(const std::string& path, std::string_view contents, const std::string& permissionsOf = {});

// Creates a new regular file at path and opens it for writing, never through a link; a name already
// taken gives EEXIST. It gets the permissions of the regular file permissionsOf when that names one.
Status createNewFile(const std::string& path, const std::string& permissionsOf, FileHandle& file);

// Gives the file at from the name to in one step that lasts through a crash, replacing what is there (a
// link is replaced, never followed); a reader sees the old file or the new one, never none.
Status renameFile(const std::string& from, const std::string& to);

// Removes the file at path (a link itself, never its target); a missing file gives ENOENT.
Status removeFile(const std::string& path);

// Reads a whole regular file (links followed) of at most maxBytes bytes into bytes, whose memory is
// reused from one file to the next; larger fails with tooLarge.
Status readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// What path names (FileKind::missing when nothing); with followLinks false a link is reported as a link.
Result<FileStatus> fileStatus(const std::string& path, bool followLinks);

// The names in a folder, without "." and "..", in no particular order.
Result<std::vector<std::string>> listFolder(const std::string& folder);

// Makes folder the working folder of the process.
Status changeFolder(const std::string& folder);

// The working folder of the process, as a full path.
Result<std::string> currentFolder();

// Makes a new folder that only this user may enter, in the user's temporary folder (TMPDIR, else /tmp;
// on Windows the user's own temporary folder), for the files that a library writes by name before the
// program reads them back; gives its path, ending with a separator. Nothing of the class folder goes
// there but what the caller puts in it.
Result<std::string> makeStagingFolder();

// Removes a folder that makeStagingFolder made, with the files in it (a folder within is left).
Status removeStagingFolder(const std::string& folder);

// The folder of this user's own settings of the program, never a class folder (it may not exist yet):
// $XDG_CONFIG_HOME/attendance or ~/.config/attendance on Linux, %APPDATA%\Attendance on Windows.
Result<std::string> userSettingsFolder();

// Makes the folder, whose parent exists, unless it is a folder already (a link to one counts).
Status makeFolder(const std::string& folder);

}  // namespace os
