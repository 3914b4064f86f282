// Ours: requests from outside to end the program. On POSIX these are SIGTERM, SIGINT and SIGHUP;
// on Windows Ctrl+C, Ctrl+Break, the console's close, log-off and shut-down. A request the
// program was started to ignore (nohup) stays ignored.
#pragma once

// From now on, a request ends the program in order: requestEnd is called (on a thread of its own
// or from a signal handler, so it may only set a flag or post an event), and the program ends by
// its own way, the music stopped and the temp files gone. Where the system ends a process as soon
// as it has been told (a console's close, log-off, shut-down), it is held off until the program
// has ended. Installed once; later calls change nothing.
void EndOnOutsideRequests(void (*requestEnd)());

// While one lives, a request ends the program at once with status 0, through exit(), so the exit
// handlers still remove the private directories: for the times no loop runs to hear of
// requestEnd (a message box keeps a loop of its own).
class ExitOnOutsideRequests {
public:
    ExitOnOutsideRequests();
    ~ExitOnOutsideRequests();
    ExitOnOutsideRequests(const ExitOnOutsideRequests&) = delete;
    ExitOnOutsideRequests& operator=(const ExitOnOutsideRequests&) = delete;
};
