// Ours: while it lives, outside requests to end the program (OutsideRequests.h) close the error
// box that SDL shows, so the intro ends at once instead of waiting for OK, and nothing of the box
// outlives it. How is each system's own: on POSIX SDL shows the box from a process it forks, which
// a signal ends before it is handed on to the handling it had (SDL's quit); on Windows the box is
// the program's own window, and the program ends at once through exit(), so the exit handlers
// still remove the private folders. A request the program was started to ignore stays ignored.
#pragma once

#include <memory>

class ErrorBoxSignals {
public:
    ErrorBoxSignals();
    ~ErrorBoxSignals();
    ErrorBoxSignals(const ErrorBoxSignals&) = delete;
    ErrorBoxSignals& operator=(const ErrorBoxSignals&) = delete;

    // A request has come: the box is not to open, or has been closed.
    bool Arrived() const;

private:
    struct Handling;  // the system's own
    std::unique_ptr<Handling> handling_;
};
