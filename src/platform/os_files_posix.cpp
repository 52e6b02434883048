#include "platform/os_files.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// native is wide enough for a handle of another platform; here it holds an int descriptor, so
// nothing is lost.
int fdOf(const FileHandle& file) {
    return static_cast<int>(file.native);
}

// Success for 0, or the failure of the reason about path.
Status statusOf(Error error, const std::string& path) {
    return error == 0 ? Status() : Status(error, path);
}

// The failure of the last call, errno, about path.
Status lastFailure(const std::string& path) {
    // Has to be called straight after the call that failed, as any other system call in between
    // may change errno.
    return Status(errno, path);
}

// The open descriptor as a handle, or the reason it is not one: anything but a regular file is closed.
Status keepIfRegular(int fd, const std::string& path, FileHandle& file) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Taken before the close, which could replace errno with an error of its own.
        Status failure = lastFailure(path);
        ::close(fd);
        return failure;
    }
    // The open descriptor is examined, not the name, so the answer is about the very file that was
    // opened even if the name has been given to another one since.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Status(S_ISDIR(status.st_mode) ? EISDIR : notRegularFile, path);
    }
    // The handle is built aside and moved in only on success. On a failure the caller's file stays
    // as it was; on success a file it still held is closed by the move.
    FileHandle opened;
    opened.native = fd;
    opened.path = path;
    file = std::move(opened);
    return {};
}

// The descriptor that an open for writing (never through a link) gave for path, as a handle, or the
// reason it is none: a link, a pipe with no reader, or anything but a regular file.
Status keepWrittenFile(int fd, const std::string& path, FileHandle& file) {
    if (fd < 0) {
        // Kept here because the lstat below may overwrite errno.
        Error error = errno;
        struct stat status {};
        // ELOOP also comes from a chain of too many links among the folders of the path. Only when
        // the last name itself is a link is it reported as one.
        if (error == ELOOP && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return Status(symbolicLink, path);
        if (error == ENXIO) return Status(notRegularFile, path);  // a pipe with no reader
        return Status(error, path);
    }
    return keepIfRegular(fd, path, file);
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name for a new file next to path, hidden and unlikely to be taken; the caller creates it exclusively.
std::string temporaryNameFor(const std::string& path) {
    // The process number keeps programs apart and the counter keeps calls within one program
    // apart: "class/log.txt" may become "class/.log.txt.new-4711-0". The folder stays the same
    // because a rename works only within one file system.
    static std::atomic<unsigned> counter{0};
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Makes a rename in the folder last through a crash; a folder that cannot be synced changes nothing.
void syncFolderOf(const std::string& path) {
    // A rename is a change to the folder, so syncing the file alone does not put it on the disk.
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// How long a lock held by another is waited for: longer than a correction holds it.
constexpr std::chrono::milliseconds lockWait{2000};

// The appenders' lock is one byte far beyond any end of file, as on Windows: a share that hands the
// lock on to a server whose byte-range locks are mandatory (SMB) would otherwise refuse the bytes it
// covers to every other reader and appender.
constexpr off_t lockOffset = static_cast<off_t>(0x7fffffff) << 32;

#ifdef F_OFD_SETLK
// Open-file-description locks: held by the open file (a second descriptor of the same file, opened
// and closed meanwhile, leaves it be) and passed on to the server by NFS and by the SMB client, so
// that copies of the program on other machines see them.
struct flock appendersRange(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = lockOffset;
    range.l_len = 1;
    return range;
}

// 0 once the lock is held, else the errno of the refusal (EAGAIN or EACCES: another holds it).
int tryAppendersLock(int fd) {
    struct flock range = appendersRange(F_WRLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 0 : errno;
}

// The name of the process of this machine, where the system shows it (Linux's /proc), or empty.
std::string processName(pid_t pid) {
    std::string name(64, '\0');
    int fd = ::open(("/proc/" + std::to_string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    ssize_t got = ::read(fd, name.data(), name.size());
    ::close(fd);
    name.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\0')) name.pop_back();
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return name;
}

// Who holds the lock that fd was refused, as far as the system tells: a classic POSIX lock names its
// process of this machine; an open-file-description lock, a lock of another machine and a lock gone
// meanwhile name none.
std::string appendersLockHolder(int fd) {
    struct flock held = appendersRange(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &held) != 0 || held.l_type == F_UNLCK || held.l_pid <= 0) return "another program";
    const std::string name = processName(held.l_pid);
    if (name.empty()) return "another program";
    return "process " + std::to_string(held.l_pid) + " (" + name + ")";
}
#else
// Without open-file-description locks, flock: its lock also belongs to the open file, where classic
// fcntl locks belong to the process and end when any of its descriptors of the file is closed, as a
// correction's reading of the log does; it may stay on one machine of a share.
int tryAppendersLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

std::string appendersLockHolder(int) {
    return "another program";
}
#endif

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept : native(other.native), path(std::move(other.path)) {
    // Leaves the source closed; otherwise both destructors would close the same descriptor.
    other.native = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test, assigning a handle to itself would close its file and then mark it
    // closed.
    if (this != &other) {
        if (isOpen()) ::close(fdOf(*this));
        native = other.native;
        path = std::move(other.path);
        other.native = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    // A failure of this close goes unnoticed, so code that has written and needs to know calls
    // close first.
    if (isOpen()) ::close(fdOf(*this));
}

Status openForReading(const std::string& path, bool createMissing, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    // Not blocking, so that a named pipe cannot hold the program up; it is refused below anyway.
    const int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), readFlags);
    if (fd < 0 && errno == ENOENT && createMissing) {
        // Exclusive creation never follows a link: a dangling link stays dangling, and the file missing.
        int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made >= 0)
            ::close(made);
        else if (errno != EEXIST)
            return lastFailure(path);
        fd = ::open(path.c_str(), readFlags);
    }
    if (fd < 0) return lastFailure(path);
    return keepIfRegular(fd, path, file);
}

Status readSome(const FileHandle& file, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        ssize_t done = ::read(fdOf(file), dst, size);
        if (done >= 0) {
            got = static_cast<std::size_t>(done);
            return {};
        }
        // EINTR means that a signal came before any byte was read, so the same read is simply made
        // again.
        if (errno != EINTR) return lastFailure(file.path);
    }
}

Status readAt(const FileHandle& file, std::uint64_t offset, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        ssize_t done = ::pread(fdOf(file), dst, size, static_cast<off_t>(offset));
        if (done >= 0) {
            got = static_cast<std::size_t>(done);
            return {};
        }
        if (errno != EINTR) return lastFailure(file.path);
    }
}

Result<std::uint64_t> fileSize(const FileHandle& file) {
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return lastFailure(file.path);
    return static_cast<std::uint64_t>(status.st_size);
}

Status rewind(const FileHandle& file) {
    return ::lseek(fdOf(file), 0, SEEK_SET) < 0 ? lastFailure(file.path) : Status();
}

Status lastByte(const FileHandle& file, char& last, bool& empty) {
    // Set first, so that it also holds on every early return.
    empty = true;
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return lastFailure(file.path);
    if (status.st_size == 0) return {};
    ssize_t got = ::pread(fdOf(file), &last, 1, status.st_size - 1);
    if (got < 0) return lastFailure(file.path);
    // When the file was shortened after the fstat, the read finds no byte and the file counts as
    // having none; last is not set then.
    empty = got != 1;
    return {};
}

namespace {

Status openAppending(const std::string& path, int create, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    const int flags = O_APPEND | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Read access only serves to look at the last byte: a file that grants writing alone is opened without it.
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags, 0666);
    return keepWrittenFile(fd, path, file);
}

}  // namespace

Status openForAppending(const std::string& path, FileHandle& file) {
    return openAppending(path, O_CREAT, file);
}

Status openExistingForAppending(const std::string& path, FileHandle& file) {
    return openAppending(path, 0, file);
}

Status openForChanging(const std::string& path, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return keepWrittenFile(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), path, file);
}

Status lockForAppending(const FileHandle& file) {
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        const int refused = tryAppendersLock(fdOf(file));
        if (refused == 0) return {};
        if (refused != EWOULDBLOCK && refused != EAGAIN && refused != EACCES && refused != EINTR)
            return Status(refused, file.path);
        if (std::chrono::steady_clock::now() >= deadline) break;
        ::usleep(1000);
    }
    return Status(lockedByAnother, file.path, "kept locked by " + appendersLockHolder(fdOf(file)));
}

bool namesOpenFile(const std::string& path, const FileHandle& file) {
    struct stat named {}, held {};
    return nameRefusal(path).ok() && ::lstat(path.c_str(), &named) == 0 && ::fstat(fdOf(file), &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

Status writeAll(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::write(fdOf(file), bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return lastFailure(file.path);
        }
        // Taking this for progress would repeat the loop for ever, as nothing would be removed
        // from bytes.
        if (done == 0) return Status(EIO, file.path);
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return {};
}

Status writeAt(const FileHandle& file, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::pwrite(fdOf(file), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return lastFailure(file.path);
        }
        if (done == 0) return Status(EIO, file.path);
        bytes.remove_prefix(static_cast<std::size_t>(done));
        // Moves along with the bytes already written: after 4 of 10 bytes at offset 100, the other
        // 6 go to 104.
        offset += static_cast<std::uint64_t>(done);
    }
    return {};
}

Status sync(const FileHandle& file) {
    return ::fsync(fdOf(file)) != 0 ? lastFailure(file.path) : Status();
}

Status close(FileHandle& file) {
    if (!file.isOpen()) return {};
    int fd = fdOf(file);
    // Marked closed before the call, even if it fails. A second close by the destructor could hit
    // a descriptor that another thread was given in the meantime.
    file.native = -1;
    return ::close(fd) != 0 ? lastFailure(file.path) : Status();
}

Status replaceFile(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    for (const std::string* name : {&path, &permissionsOf})
        if (Status refused = nameRefusal(*name); !refused.ok()) return refused;
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return Status(S_ISDIR(status.st_mode) ? EISDIR : notRegularFile, path);
    // Without a regular file to take them from, a new file gets what the creation mask leaves of 0666.
    struct stat model {};
    bool keepPermissions = exists && S_ISREG(status.st_mode);
    if (keepPermissions)
        model = status;
    else
        keepPermissions = !permissionsOf.empty() && ::lstat(permissionsOf.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return lastFailure(path);
    }
    if (fd < 0) return Status(EEXIST, path);
    // The failures of the new file are said about the name it replaces, which the lecturer knows.
    FileHandle file;
    file.native = fd;
    file.path = path;
    Status done = keepPermissions && ::fchmod(fd, model.st_mode & 0777) != 0 ? lastFailure(path) : Status();
    if (done.ok()) done = writeAll(file, contents);
    if (done.ok()) done = sync(file);
    Status closed = close(file);
    if (done.ok()) done = closed;
    if (done.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) done = lastFailure(path);
    if (!done.ok()) {
        ::unlink(temporary.c_str());
        return done;
    }
    syncFolderOf(path);
    return {};
}

Status createNewFile(const std::string& path, const std::string& permissionsOf, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    struct stat model {};
    const bool keepPermissions =
        !permissionsOf.empty() && ::lstat(permissionsOf.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return lastFailure(path);
    FileHandle made;
    made.native = fd;
    made.path = path;
    if (keepPermissions && ::fchmod(fd, model.st_mode & 0777) != 0) {
        Status failure = lastFailure(path);
        made = FileHandle();
        ::unlink(path.c_str());
        return failure;
    }
    file = std::move(made);
    return {};
}

Status renameFile(const std::string& from, const std::string& to) {
    if (Status refused = nameRefusal(from); !refused.ok()) return refused;
    if (Status refused = nameRefusal(to); !refused.ok()) return refused;
    if (::rename(from.c_str(), to.c_str()) != 0) return lastFailure(to);
    syncFolderOf(to);
    return {};
}

Status removeFile(const std::string& path) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return ::unlink(path.c_str()) != 0 ? lastFailure(path) : Status();
}

// The size from fstat is only a first guess, good for refusing a large file early and for sizing
// the buffer; the end is where a read gives 0 bytes, as the file may change meanwhile.
Status readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    FileHandle file;
    if (Status opened = openForReading(path, false, file); !opened.ok()) return opened;
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return lastFailure(path);
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) return Status(tooLarge, path);
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);  // a byte to spare shows a file that grew
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // The buffer never gets larger than maxBytes + 1. Full at that size means one byte too
            // many: with a limit of 100, a file that has grown to 101 bytes fills all 101 places
            // and is refused, while one of exactly 100 leaves a place free and is read.
            if (bytes.size() > maxBytes) return Status(tooLarge, path);
            bytes.resize(bytes.size() * 2 > maxBytes + 1 ? maxBytes + 1 : bytes.size() * 2);
        }
        std::size_t got = 0;
        if (Status read = readSome(file, &bytes[have], bytes.size() - have, got); !read.ok()) return read;
        if (got == 0) break;
        have += got;
    }
    // Cuts off the spare byte and whatever a file that shrank did not fill.
    bytes.resize(have);
    return {};
}

Result<FileStatus> fileStatus(const std::string& path, bool followLinks) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    FileStatus result;
    struct stat status {};
    int done = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (done != 0) {
        if (errno == ENOENT) return result;
        return lastFailure(path);
    }
    if (S_ISREG(status.st_mode))
        result.kind = FileKind::regular;
    else if (S_ISLNK(status.st_mode))
        result.kind = FileKind::link;
    else if (S_ISDIR(status.st_mode))
        result.kind = FileKind::directory;
    else
        result.kind = FileKind::other;
    result.size = static_cast<std::uint64_t>(status.st_size);
    return result;
}

Result<std::vector<std::string>> listFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return lastFailure(folder);
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    Status failure = statusOf(errno, folder);
    ::closedir(dir);
    if (!failure.ok()) return failure;
    return names;
}

Status changeFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    return ::chdir(folder.c_str()) != 0 ? lastFailure(folder) : Status();
}

Result<std::string> currentFolder() {
    std::vector<char> name(4096);
    while (::getcwd(name.data(), name.size()) == nullptr) {
        if (errno != ERANGE) return lastFailure("the working folder");
        name.resize(name.size() * 2);
    }
    return std::string(name.data());
}

Result<std::string> makeStagingFolder() {
    const char* temporary = std::getenv("TMPDIR");
    std::string name = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
    if (name.back() != '/') name += '/';
    name += "attendance-XXXXXX";
    std::vector<char> writable(name.begin(), name.end());
    writable.push_back('\0');
    if (::mkdtemp(writable.data()) == nullptr) return lastFailure(name);
    return std::string(writable.data()) + "/";
}

Status removeStagingFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    Result<std::vector<std::string>> names = listFolder(folder);
    if (!names.ok()) return names.status();
    Status done;
    for (const std::string& name : names.value())
        if (::unlink((folder + name).c_str()) != 0 && done.ok()) done = lastFailure(folder + name);
    if (::rmdir(folder.c_str()) != 0 && done.ok()) done = lastFailure(folder);
    return done;
}

Status makeFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    if (::mkdir(folder.c_str(), 0700) == 0) return Status();
    if (errno != EEXIST) return lastFailure(folder);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return lastFailure(folder);
    return S_ISDIR(status.st_mode) ? Status() : Status(ENOTDIR, folder);
}

Result<std::string> userSettingsFolder() {
    std::string base;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return Status::described("is not set, so the user's settings have no folder", "$HOME");
        base = std::string(home) + "/.config";
    }
    return base + "/attendance";
}

std::string errorText(Error error) {
    switch (error) {
    case notRegularFile: return "not a regular file (a folder, a named pipe or a device)";
    case symbolicLink: return "a symbolic link, which the program never writes through";
    case tooLarge: return "larger than the program reads";
    case lockedByAnother: return "kept locked by another program";
    case describedFailure: return "failed";
    case cancelled: return "cancelled";
    default: return std::strerror(error);
    }
}

}  // namespace os
