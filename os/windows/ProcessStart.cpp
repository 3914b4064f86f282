#include "os/ProcessStart.h"

#include <windows.h>

#include <cstdio>

namespace {

bool HasStandardError() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareProcess() {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Started from Explorer, the intro has no console and none flashes up; started from a console,
    // its lines reach it. A standard error redirected to a file or a pipe is kept as it is.
    if (!HasStandardError() && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
}
