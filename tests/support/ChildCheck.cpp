/*
 * Runs a test check in a forked child and returns the string it produced, read back through a
 * pipe, so the check can change its identity without touching the test process. AsOrdinaryUser
 * wraps InChild and drops to an unprivileged user inside the child.
 */
#include "ChildCheck.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
}  // namespace

std::string InChild(const std::function<std::string()>& check) {
    int channel[2];
    if (pipe(channel) != 0) return "cannot create a pipe";
    const pid_t child = fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        close(channel[0]);
        const std::string result = check();
        (void)!write(channel[1], result.data(), result.size());
        // _exit ends the forked copy without running atexit handlers or flushing stdio buffers it
        // shares with the parent.
        _exit(0);
    }
    // The parent must close its write end, or read would never see end of file.
    close(channel[1]);
    std::string result;
    char buffer[512];
    // Reads until end of file and retries on EINTR; any other error stops with what arrived so
    // far.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) result.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An abnormal end replaces whatever partial result was read.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended abnormally";
    return result;
}

std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& check) {
    if (geteuid() != 0) return std::nullopt;
    return InChild([&]() -> std::string {
        // Groups and gid are dropped before uid, because a process that is no longer root can no
        // longer change them.
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) return "cannot become nobody";
        return check();
    });
}
