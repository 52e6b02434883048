#include "rollcall/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Opens path with flags, writes bytes, optionally syncs, and closes; the first failure wins.
WriteError writeFile(const std::string& path, int flags, std::string_view bytes, bool sync) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    WriteError error = writeAll(fd, bytes);
    if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

WriteError replaceFileContents(const std::string& path, std::string_view contents) {
    return writeFile(path, O_TRUNC, contents, false);
}

WriteError appendDurably(const std::string& path, std::string_view bytes) {
    return writeFile(path, O_APPEND, bytes, true);
}

WriteError appendToFile(const std::string& path, std::string_view bytes) {
    return writeFile(path, O_APPEND, bytes, false);
}

std::string describeWriteError(WriteError error) {
    return std::strerror(error);
}
