// Ours: while it lives, SIGTERM, SIGINT and SIGHUP close the message box that SDL shows and are
// handed on, when it goes, to the handling they had before (SDL's: a quit for the event loop), so
// the intro ends at once and in order instead of waiting for OK. SDL shows the box from a process
// of its own that it forks: a signal ends that process, and it dies with the intro whatever ends
// the intro, so neither the box nor the intro's window (whose X connection it shares) outlives it.
// A signal the program was started to ignore stays ignored.
#pragma once

#include <csignal>
#include <iterator>

struct BoxProcess;

class ErrorBoxSignals {
public:
    ErrorBoxSignals();
    ~ErrorBoxSignals();
    ErrorBoxSignals(const ErrorBoxSignals&) = delete;
    ErrorBoxSignals& operator=(const ErrorBoxSignals&) = delete;

    // A signal has come: the box is not to open, or has been closed.
    bool Arrived() const;

private:
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(Signals)] {};
    bool replaced_[std::size(Signals)] {};
    bool shared_ = false;  // box_ is a page shared with the box's process
    BoxProcess* box_ = nullptr;
};
