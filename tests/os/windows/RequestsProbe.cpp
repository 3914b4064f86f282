// A program for the outside-request tests: makes a private folder in the folder its first
// argument names, writes that folder's path to the file its second names, and waits for a
// request. "in-order" ends by returning from main once asked; "at-once" stands for an open error
// box, and ends only by the request's exit. Status 0 is an end by request, 3 one by waiting too long.
#include "os/ErrorBoxSignals.h"
#include "os/OutsideRequests.h"
#include "os/TempDir.h"
#include "WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <fstream>
#include <string>

namespace {
std::atomic<bool> asked{false};
}  // namespace

int main() {
    // The arguments as Windows has them: main's would have gone through the ANSI code page.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 4) return 2;
    const TempDir dir("velmora", {"BassMod.dll"}, Narrow(arguments[1]));
    const std::wstring mode = arguments[3];
    EndOnOutsideRequests([] { asked = true; });
    const ErrorBoxSignals* atOnce = mode == L"at-once" ? new ErrorBoxSignals : nullptr;
    std::ofstream(arguments[2], std::ios::binary) << dir.Path();
    for (int waited = 0; waited < 3000 && !asked; ++waited) Sleep(10);
    delete atOnce;
    return asked && mode == L"in-order" ? 0 : 3;
}
