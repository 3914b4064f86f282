// Outside requests on POSIX: a signal handler may do next to nothing, so it only writes the
// signal into a pipe, and a thread of ours reads it and asks for the end.
#include "os/OutsideRequests.h"

#include "OutsideRequestHeard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int wakeWriter = -1;
std::atomic<bool> heard{false};

void WakeWatcher(int signal) {
    const int saved = errno;
    heard.store(true);
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!write(wakeWriter, &byte, 1);
    errno = saved;
}

void Watch(int reader, void (*requestEnd)()) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = read(reader, &byte, 1);
        if (got == 1) requestEnd();
        if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
}

}  // namespace

bool OutsideRequestHeard() { return heard.load(); }

void EndOnOutsideRequests(void (*requestEnd)()) {
    static const bool installed = [requestEnd] {
        int wake[2];
        if (pipe2(wake, O_CLOEXEC) != 0) return false;
        try {
            std::thread(Watch, wake[0], requestEnd).detach();
        } catch (const std::system_error&) {
            // No thread (a process limit): the signals keep their default, and a later run
            // sweeps what this one leaves.
            close(wake[0]);
            close(wake[1]);
            return false;
        }
        wakeWriter = wake[1];
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction wakeUp {};
            wakeUp.sa_handler = WakeWatcher;
            // A write in progress carries on through the signal.
            wakeUp.sa_flags = SA_RESTART;
            sigemptyset(&wakeUp.sa_mask);
            sigaction(signal, &wakeUp, nullptr);
        }
        return true;
    }();
    (void)installed;
}
