#include "platform/os_programs.h"

#include "platform/os_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os {

Result<std::string> programBeside(const std::string& name) {
    std::string running(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", running.data(), running.size());
    if (length < 0) return Status(errno, "/proc/self/exe");
    if (static_cast<std::size_t>(length) >= running.size()) return Status(ENAMETOOLONG, "/proc/self/exe");
    running.resize(static_cast<std::size_t>(length));
    const std::string path = running.substr(0, running.rfind('/') + 1) + name;
    if (::access(path.c_str(), X_OK) != 0) return Status(errno, path);
    return path;
}

// The program is started by a child of a child that ends at once, so that it is no child of this
// process (no zombie is left when it ends, and nothing waits for it); a pipe closed on exec carries
// the errno of a failed exec back.
Status startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (Status refused = nameRefusal(program); !refused.ok()) return refused;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return Status(errno, program);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return Status(error, program);
    }
    if (child == 0) {
        ::close(channel[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv.data());
            const int error = errno;
            (void)!::write(channel[1], &error, sizeof error);
            ::_exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            (void)!::write(channel[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(channel[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    return got == static_cast<ssize_t>(sizeof error) ? Status(error, program) : Status();
}

Status openWithDefaultProgram(const std::string& file) {
    return startProgram("xdg-open", {file});
}

}  // namespace os
