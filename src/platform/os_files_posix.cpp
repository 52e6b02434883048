#include "platform/os_files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

int fdOf(const FileHandle& file) {
    return static_cast<int>(file.native);
}

// The open descriptor as a handle, or the reason it is not one: anything but a regular file is closed.
Error keepIfRegular(int fd, FileHandle& file) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        Error error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? EISDIR : notRegularFile;
    }
    FileHandle opened;
    opened.native = fd;
    file = std::move(opened);
    return 0;
}

// The descriptor that an open for writing (never through a link) gave for path, as a handle, or the
// reason it is none: a link, a pipe with no reader, or anything but a regular file.
Error keepWrittenFile(int fd, const std::string& path, FileHandle& file) {
    if (fd < 0) {
        Error error = errno;
        struct stat status {};
        if (error == ELOOP && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return symbolicLink;
        if (error == ENXIO) return notRegularFile;  // a pipe with no reader
        return error;
    }
    return keepIfRegular(fd, file);
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name for a new file next to path, hidden and unlikely to be taken; the caller creates it exclusively.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Makes a rename in the folder last through a crash; a folder that cannot be synced changes nothing.
void syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept : native(other.native) {
    other.native = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (isOpen()) ::close(fdOf(*this));
        native = other.native;
        other.native = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (isOpen()) ::close(fdOf(*this));
}

Error openForReading(const std::string& path, bool createMissing, FileHandle& file) {
    // Not blocking, so that a named pipe cannot hold the program up; it is refused below anyway.
    const int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), readFlags);
    if (fd < 0 && errno == ENOENT && createMissing) {
        // Exclusive creation never follows a link: a dangling link stays dangling, and the file missing.
        int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (made >= 0)
            ::close(made);
        else if (errno != EEXIST)
            return errno;
        fd = ::open(path.c_str(), readFlags);
    }
    if (fd < 0) return errno;
    return keepIfRegular(fd, file);
}

Error readSome(const FileHandle& file, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        ssize_t done = ::read(fdOf(file), dst, size);
        if (done >= 0) {
            got = static_cast<std::size_t>(done);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

Error readAt(const FileHandle& file, std::uint64_t offset, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    for (;;) {
        ssize_t done = ::pread(fdOf(file), dst, size, static_cast<off_t>(offset));
        if (done >= 0) {
            got = static_cast<std::size_t>(done);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

Error fileSize(const FileHandle& file, std::uint64_t& size) {
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return errno;
    size = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

Error rewind(const FileHandle& file) {
    return ::lseek(fdOf(file), 0, SEEK_SET) < 0 ? errno : 0;
}

Error lastByte(const FileHandle& file, char& last, bool& empty) {
    empty = true;
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return errno;
    if (status.st_size == 0) return 0;
    ssize_t got = ::pread(fdOf(file), &last, 1, status.st_size - 1);
    if (got < 0) return errno;
    empty = got != 1;
    return 0;
}

Error openForAppending(const std::string& path, FileHandle& file) {
    const int flags = O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Read access only serves to look at the last byte: a file that grants writing alone is opened without it.
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags, 0666);
    return keepWrittenFile(fd, path, file);
}

Error openForChanging(const std::string& path, FileHandle& file) {
    return keepWrittenFile(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), path, file);
}

Error lockForAppending(const FileHandle& file) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (::flock(fdOf(file), LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        ::usleep(1000);
    }
    return lockedByAnother;
}

bool namesOpenFile(const std::string& path, const FileHandle& file) {
    struct stat named {}, held {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fdOf(file), &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

Error writeAll(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::write(fdOf(file), bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

Error writeAt(const FileHandle& file, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::pwrite(fdOf(file), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(done));
        offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

Error sync(const FileHandle& file) {
    return ::fsync(fdOf(file)) != 0 ? errno : 0;
}

Error close(FileHandle& file) {
    if (!file.isOpen()) return 0;
    int fd = fdOf(file);
    file.native = -1;
    return ::close(fd) != 0 ? errno : 0;
}

Error replaceFile(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return S_ISDIR(status.st_mode) ? EISDIR : notRegularFile;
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
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    FileHandle file;
    file.native = fd;
    Error error = keepPermissions && ::fchmod(fd, model.st_mode & 0777) != 0 ? errno : 0;
    if (error == 0) error = writeAll(file, contents);
    if (error == 0) error = sync(file);
    Error closed = close(file);
    if (error == 0) error = closed;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolderOf(path);
    return 0;
}

Error readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    FileHandle file;
    if (Error error = openForReading(path, false, file)) return error;
    struct stat status {};
    if (::fstat(fdOf(file), &status) != 0) return errno;
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) return tooLarge;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);  // a byte to spare shows a file that grew
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes) return tooLarge;
            bytes.resize(bytes.size() * 2 > maxBytes + 1 ? maxBytes + 1 : bytes.size() * 2);
        }
        std::size_t got = 0;
        if (Error error = readSome(file, &bytes[have], bytes.size() - have, got)) return error;
        if (got == 0) break;
        have += got;
    }
    bytes.resize(have);
    return 0;
}

Error fileStatus(const std::string& path, bool followLinks, FileStatus& result) {
    result = FileStatus{};
    struct stat status {};
    int done = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (done != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(status.st_mode))
        result.kind = FileKind::regular;
    else if (S_ISLNK(status.st_mode))
        result.kind = FileKind::link;
    else if (S_ISDIR(status.st_mode))
        result.kind = FileKind::directory;
    else
        result.kind = FileKind::other;
    result.size = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

Error listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return errno;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    Error error = errno;
    ::closedir(dir);
    return error;
}

Error changeFolder(const std::string& folder) {
    return ::chdir(folder.c_str()) != 0 ? errno : 0;
}

std::string errorText(Error error) {
    switch (error) {
    case notRegularFile: return "not a regular file (a folder, a named pipe or a device)";
    case symbolicLink: return "a symbolic link, which the program never writes through";
    case tooLarge: return "larger than the program reads";
    case lockedByAnother: return "kept locked by another program, which may be correcting the marks; try again in a moment";
    case describedFailure: return "failed";
    default: return std::strerror(error);
    }
}

}  // namespace os
