// Runs one command with its output discarded and prints its wall time in seconds and its exit
// status, for the benchmark: the clock covers only the command's own start, run and end.
//   run_timed COMMAND [ARGUMENTS]...   prints "SECONDS STATUS" (STATUS 128+N when killed by signal N)
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_timed COMMAND [ARGUMENTS]...\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    auto start = std::chrono::steady_clock::now();
    pid_t child;
    int error = posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ);
    if (error != 0) {
        std::fprintf(stderr, "run_timed: %s: %s\n", argv[1], std::strerror(error));
        return 2;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "run_timed: waiting for %s: %s\n", argv[1], std::strerror(errno));
            return 2;
        }
    }
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);

    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %d\n", std::chrono::duration<double>(end - start).count(), exitStatus);
    return 0;
}
