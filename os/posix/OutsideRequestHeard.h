// Between the POSIX siblings that hear outside requests: the signal handler of OutsideRequests.cpp
// notes a request the moment it comes, before its thread has passed it on, so that the error box
// (ErrorBoxSignals.cpp) does not open for a program that is already asked to end.
#pragma once

bool OutsideRequestHeard();
