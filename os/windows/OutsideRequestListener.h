// Between the Windows siblings that hear outside requests: one listener (OutsideRequests.cpp)
// serves both the orderly end and the error box (ErrorBoxSignals.cpp), which while it is open
// has a request end the program at once.
#pragma once

#include <atomic>

// Starts the listener, once for the process.
void ListenToOutsideRequests();

// How many error boxes are open: while any is, a request ends the program at once.
extern std::atomic<int> OpenErrorBoxes;
