// A library put in front of the C library (linked into a test program, or LD_PRELOAD for a program it
// runs) that makes one file unreadable past a place, as a disk with a bad block or a share whose
// server went away does: reads of a file named READ_FAULT_NAME give its bytes up to the byte
// READ_FAULT_AT, then fail with EIO. Without the two variables every read goes through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The place from which the file of fd cannot be read, or -1 when fd is not the file named.
off_t faultAt(int fd) {
    const char* name = std::getenv("READ_FAULT_NAME");
    const char* at = std::getenv("READ_FAULT_AT");
    if (name == nullptr || at == nullptr) return -1;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t size = readlink(link, path, sizeof path - 1);
    if (size < 0) return -1;
    path[size] = '\0';
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0 ? static_cast<off_t>(std::atoll(at)) : -1;
}

// Shortens a read of size bytes from offset to end before the fault; false (errno EIO) when it starts at or after it.
bool beforeFault(int fd, off_t offset, size_t& size) {
    const off_t fault = faultAt(fd);
    if (fault < 0) return true;
    if (offset >= fault) {
        errno = EIO;
        return false;
    }
    if (static_cast<off_t>(size) > fault - offset) size = static_cast<size_t>(fault - offset);
    return true;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (!beforeFault(fd, lseek(fd, 0, SEEK_CUR), size)) return -1;
    return real(fd, buffer, size);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (!beforeFault(fd, offset, size)) return -1;
    return real(fd, buffer, size, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    if (!beforeFault(fd, static_cast<off_t>(offset), size)) return -1;
    return real(fd, buffer, size, offset);
}
