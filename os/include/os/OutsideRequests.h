// Ours: requests from outside to end a program. On POSIX these are SIGTERM, SIGINT and SIGHUP; on
// Windows Ctrl+C, Ctrl+Break, the console's close, log-off and shut-down.
#pragma once

// From now on, a request ends the program in order: requestEnd is called on a thread of its own
// (so it must be safe to call from any thread: set a flag, post an event), and the program ends
// by its own way, its files completed and its private folders removed. A request the program was
// started to ignore (nohup) stays ignored, and a signal something else already handles (SDL makes
// SIGTERM and SIGINT a quit of its own) stays that handler's. Where the system ends a process as
// soon as it has told it (a console's close, log-off, shut-down), it is held off until the
// program has ended. The first call counts; later ones change nothing.
void EndOnOutsideRequests(void (*requestEnd)());
