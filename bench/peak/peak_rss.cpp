// cptdrv_peak_rss: runs a command with its output thrown away and prints its
// exit status, its peak resident memory in KiB and its wall time in seconds.
//
// A process forked from a large one starts out holding the parent's pages, and
// the kernel keeps that size as the child's peak even after exec, so a
// benchmark that forks the command itself reports its own size, not the
// command's. This program is small; what it forks starts small.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc < 2 ? stderr : stdout,
                     "usage: cptdrv_peak_rss COMMAND [ARG...]\n"
                     "Runs COMMAND with its standard output sent to /dev/null and prints\n"
                     "\"STATUS PEAK_KIB SECONDS\": its exit status (128 + the signal if killed),\n"
                     "its peak resident memory and its wall time.\n");
        return argc < 2 ? 2 : 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("cptdrv_peak_rss: fork");
        return 1;
    }
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "cptdrv_peak_rss: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("cptdrv_peak_rss: wait4");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%d %ld %.9f\n", code, usage.ru_maxrss, seconds);
    return 0;
}
