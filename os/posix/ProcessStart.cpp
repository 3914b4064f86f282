#include "os/ProcessStart.h"

#include <csignal>

void PrepareProcess() {
    // Ours: a message to a standard error nobody reads any more (velmora 2>&1 | true) is just
    // lost; it must not end the program and leave its files behind.
    std::signal(SIGPIPE, SIG_IGN);
}
