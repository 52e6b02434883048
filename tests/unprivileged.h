// File permissions hold for no process of root: the cases that need a file that cannot be read run
// their body in a child process that has given up root for the user nobody (65534), and the
// command-line program under setpriv. As any other user, nothing needs to change.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr unsigned unprivilegedId = 65534;

// The command prefix that runs a program as nobody when the tests run as root; empty otherwise.
inline std::string unprivilegedPrefix() {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// Runs body in a child process without root; its result comes back through a pipe. The child's
// failure to drop root gives "could not drop root".
inline std::string runUnprivileged(const std::function<std::string()>& body) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string result;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedId) != 0 ||
                                 ::setuid(unprivilegedId) != 0))
            result = "could not drop root";
        else
            result = body();
        ssize_t written = ::write(ends[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string result;
    char block[4096];
    for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) > 0;) result.append(block, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged child failed";
    return result;
}
