// Ours: while it lives, SIGTERM, SIGINT and SIGHUP end the program at once with status 0, through
// exit(), so the exit handlers still remove the private directories. For the times SDL's own
// handling of these signals cannot run: it only flags a quit for its event loop, and a message
// box keeps a loop of its own. A signal the program was started to ignore stays ignored.
#pragma once

#include <csignal>
#include <iterator>
#include <thread>

class ExitOnSignals {
public:
    ExitOnSignals();
    ~ExitOnSignals();
    ExitOnSignals(const ExitOnSignals&) = delete;
    ExitOnSignals& operator=(const ExitOnSignals&) = delete;

private:
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(Signals)] {};
    bool replaced_[std::size(Signals)] {};
    int wake_[2] = {-1, -1};
    std::thread watcher_;
};
