#include "rollcall/text_file.h"

#include "rollcall/data_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of bytes to fd, going on after partial writes and interrupted calls.
WriteError writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

// Opens path with flags, writes bytes and closes; the first failure wins.
WriteError writeFile(const std::string& path, int flags, std::string_view bytes) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    WriteError error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Takes the file's exclusive lock for the appenders' turns; gives up after about two seconds, for a
// lock that someone else holds and never hands back must not stop a roll call.
void takeTurn(int fd) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return;
        ::usleep(1000);
    }
}

// False when fd is a regular file, readable through fd, whose last byte is not an LF.
bool endsWithLineFeed(int fd) {
    struct stat status {};
    char last = '\n';
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        ::pread(fd, &last, 1, status.st_size - 1) != 1)
        last = '\n';
    return last == '\n';
}

}  // namespace

WriteError replaceFileContents(const std::string& path, std::string_view contents) {
    return writeFile(path, O_TRUNC, contents);
}

WriteError appendLineDurably(const std::string& path, std::string_view line) {
    // Read access only serves to look at the last byte: a file that grants writing alone takes the line as it is.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    takeTurn(fd);
    std::string onNewLine;
    if (!endsWithLineFeed(fd)) {
        onNewLine.assign(lineBreak).append(line);
        line = onNewLine;
    }
    WriteError error = writeAll(fd, line);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;  // closing also ends the turn
    return error;
}

WriteError appendToFile(const std::string& path, std::string_view bytes) {
    return writeFile(path, O_APPEND, bytes);
}

std::string describeWriteError(WriteError error) {
    return std::strerror(error);
}
