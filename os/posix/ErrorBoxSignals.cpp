// The error box's signals on POSIX: SIGTERM, SIGINT and SIGHUP close the message box and are
// handed on, when it goes, to the handling they had before (SDL's: a quit for the event loop), so
// the intro ends at once and in order. SDL shows the box from a process of its own that it forks:
// a signal ends that process, and it dies with the intro whatever ends the intro, so neither the
// box nor the intro's window (whose X connection it shares) outlives it.
#include "os/ErrorBoxSignals.h"

#include "OutsideRequestHeard.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <cerrno>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

// Shared between the intro and the box's process (mapped shared before the fork): each tells the
// other what it must know, so a signal finds the process whichever of the two comes first.
struct BoxProcess {
    std::atomic<pid_t> child{0};
    std::atomic<int> signal{0};
    pid_t parent = getpid();
    pthread_t showing = pthread_self();  // the thread that shows the box, and so forks its process
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "atomics shared between processes must not need a lock");

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

struct ErrorBoxSignals::Handling {
    struct sigaction previous[std::size(Signals)] {};
    bool replaced[std::size(Signals)] {};
    bool shared = false;  // box is a page shared with the box's process
    BoxProcess* box = nullptr;
};

namespace {

std::atomic<BoxProcess*> current{nullptr};

void CloseBox(int signal) {
    const int saved = errno;
    if (BoxProcess* box = current.load()) {
        box->signal.store(signal);
        if (const pid_t child = box->child.load(); child > 0) kill(child, SIGKILL);
    }
    errno = saved;
}

// Runs first in every child forked while a box may open; only what is safe after a fork.
void InForkedChild() {
    BoxProcess* box = current.load();
    if (box == nullptr || !pthread_equal(pthread_self(), box->showing)) return;
    // The box's process takes these signals as any program does, and dies with the intro.
    struct sigaction inherited {};
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == CloseBox) {
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigaction(signal, &fallback, nullptr);
        }
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    box->child.store(getpid());
    if (box->signal.load() != 0 || getppid() != box->parent) _exit(1);
}

// Ordinary memory where no shared page can be mapped: a signal then waits for OK, and is handed on after it.
BoxProcess* NewBox(bool& shared) {
    void* const page = mmap(nullptr, sizeof(BoxProcess), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    shared = page != MAP_FAILED;
    return shared ? new (page) BoxProcess : new BoxProcess;
}

}  // namespace

ErrorBoxSignals::ErrorBoxSignals() : handling_(std::make_unique<Handling>()) {
    handling_->box = NewBox(handling_->shared);
    static const bool hooked [[maybe_unused]] = pthread_atfork(nullptr, nullptr, InForkedChild) == 0;
    current.store(handling_->box);
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        struct sigaction now {};
        if (sigaction(Signals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction close {};
        close.sa_handler = CloseBox;
        sigemptyset(&close.sa_mask);
        handling_->replaced[i] = sigaction(Signals[i], &close, &handling_->previous[i]) == 0;
    }
}

ErrorBoxSignals::~ErrorBoxSignals() {
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (handling_->replaced[i]) sigaction(Signals[i], &handling_->previous[i], nullptr);
    }
    current.store(nullptr);
    const int signal = handling_->box->signal.load();
    if (handling_->shared) {
        munmap(handling_->box, sizeof(BoxProcess));
    } else {
        delete handling_->box;
    }
    if (signal != 0) raise(signal);
}

// A request heard just before may still be on its way to the event loop as a quit: it counts too.
bool ErrorBoxSignals::Arrived() const { return handling_->box->signal.load() != 0 || OutsideRequestHeard(); }
