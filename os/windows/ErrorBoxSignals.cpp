// The error box's signals on Windows: the box is a window of this process and goes with it, so
// while it is open an outside request ends the program at once (exit(), so the exit handlers
// still remove the private folders).
#include "os/ErrorBoxSignals.h"

#include "OutsideRequestListener.h"

struct ErrorBoxSignals::Handling {};

ErrorBoxSignals::ErrorBoxSignals() {
    ++OpenErrorBoxes;
    ListenToOutsideRequests();
}

ErrorBoxSignals::~ErrorBoxSignals() { --OpenErrorBoxes; }

// A request never finds the box open and the program still running.
bool ErrorBoxSignals::Arrived() const { return false; }
