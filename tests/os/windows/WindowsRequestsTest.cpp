// Outside requests on Windows: Ctrl+C on the console and the session's end each end the program,
// in order or at once, and its private folder goes with it either way. Wine cannot log off; the
// session's end is sent to the program's window as Windows sends it.
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>

namespace fs = std::filesystem;

namespace {

fs::path ProbePath() {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    return fs::path(own).parent_path() / "requests-probe.exe";
}

BOOL WINAPI Unheard(DWORD) { return TRUE; }

// A console of our own for the Ctrl+C (a test runner may have started us without one). The test
// itself goes on through it (ignoring Ctrl+C outright would be inherited by the probe).
void ShareAConsole() {
    static const bool shared = [] {
        SetConsoleCtrlHandler(Unheard, TRUE);
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
            FreeConsole();
            AllocConsole();
        }
        return true;
    }();
    (void)shared;
}

std::string ReadOnceWritten(const fs::path& path) {
    for (int waited = 0; waited < 1000; ++waited, Sleep(10)) {
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        if (!text.empty()) return text;
    }
    return {};
}

}  // namespace

struct Request {
    const char* name;
    const char* mode;
    std::function<void(DWORD probe)> send;
};

// Shown by its name in the test's listing, not as bytes.
void PrintTo(const Request& request, std::ostream* out) { *out << request.name; }

namespace {

void CtrlC(DWORD) { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }

// The probe's hidden window that hears of the session's end; it comes up on a thread of its own.
HWND SessionWindowOf(DWORD probe) {
    for (int waited = 0; waited < 1000; ++waited, Sleep(10)) {
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, L"velmora session", nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == probe) return window;
        }
    }
    return nullptr;
}

// What Windows sends every top-level window of a program when the session ends.
void EndOfSession(DWORD probe) {
    const HWND window = SessionWindowOf(probe);
    ASSERT_NE(window, nullptr) << "the probe has a window that hears of the session's end";
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
}

}  // namespace

class WindowsRequests : public ::testing::TestWithParam<Request> {};

TEST_P(WindowsRequests, EndTheProgramAndItsFolderGoesWithIt) {
    ShareAConsole();
    const WideScratchDir scratch;
    const fs::path said = scratch.Path() / "folder.txt";
    const std::wstring line = L"\"" + ProbePath().wstring() + L"\" \"" + scratch.Path().wstring() + L"\" \"" + said.wstring() +
                        L"\" " + std::wstring(GetParam().mode, GetParam().mode + std::strlen(GetParam().mode));
    PROCESS_INFORMATION probe{};
    ASSERT_TRUE(StartProcess(ProbePath(), line, probe));
    const std::string folder = ReadOnceWritten(said);
    ASSERT_FALSE(folder.empty()) << "the probe made its folder";
    ASSERT_TRUE(fs::exists(FromUtf8(folder)));

    GetParam().send(probe.dwProcessId);

    const DWORD waited = WaitForSingleObject(probe.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(probe.hProcess, 1);  // a failure leaves nothing running
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(probe.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_FALSE(fs::exists(FromUtf8(folder)));
    CloseHandle(probe.hThread);
    CloseHandle(probe.hProcess);
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowsRequests,
                         ::testing::Values(Request{"CtrlCInOrder", "in-order", CtrlC},
                                           Request{"CtrlCAtOnce", "at-once", CtrlC},
                                           Request{"EndOfSessionInOrder", "in-order", EndOfSession},
                                           Request{"EndOfSessionAtOnce", "at-once", EndOfSession}),
                         [](const auto& info) { return std::string(info.param.name); });
