#include "ExitOnSignals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int wakeWriter = -1;  // the handler's only way out: one byte into the watcher's pipe

void WakeWatcher(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!write(wakeWriter, &byte, 1);
    errno = saved;
}

}  // namespace

ExitOnSignals::ExitOnSignals() {
    if (pipe2(wake_, O_CLOEXEC) != 0) return;  // without a pipe the signals keep SDL's handling
    wakeWriter = wake_[1];
    // The handler only writes; the exit happens on a thread of its own, where it is safe.
    watcher_ = std::thread([reader = wake_[0]] {
        unsigned char byte = 0;
        ssize_t got = 0;
        while ((got = read(reader, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (got == 1 && byte != 0) std::exit(0);
    });
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        struct sigaction current {};
        if (sigaction(Signals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction wake {};
        wake.sa_handler = WakeWatcher;
        sigemptyset(&wake.sa_mask);
        replaced_[i] = sigaction(Signals[i], &wake, &previous_[i]) == 0;
    }
}

ExitOnSignals::~ExitOnSignals() {
    if (!watcher_.joinable()) return;
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (replaced_[i]) sigaction(Signals[i], &previous_[i], nullptr);
    }
    const unsigned char stop = 0;
    (void)!write(wake_[1], &stop, 1);
    watcher_.join();
    wakeWriter = -1;
    close(wake_[0]);
    close(wake_[1]);
}
