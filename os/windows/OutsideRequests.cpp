// Outside requests on Windows. A console program hears them through its console handler; a GUI
// program with a console of its parent too; and every program hears log-off and shut-down
// through its top-level windows, so a hidden window of our own, on a thread of its own, listens
// whatever the show's window is doing. While an error box is open (ErrorBoxSignals.cpp), a
// request ends the program at once.
#include "os/OutsideRequests.h"

#include "OutsideRequestListener.h"

#include <windows.h>

#include <cstdlib>
#include <thread>

namespace {

std::atomic<void (*)()> endInOrder{nullptr};

void ExitIfAtOnce() {
    if (OpenErrorBoxes.load() > 0) std::exit(0);
}

void Request() {
    ExitIfAtOnce();
    if (const auto requestEnd = endInOrder.load(); requestEnd != nullptr) requestEnd();
}

// After a console's close, log-off or shut-down, Windows ends the process as soon as the handler
// returns: it waits here until the program has ended in order, or ends it at once when a message
// box has come up meanwhile.
[[noreturn]] void AwaitTheEnd() {
    for (;;) {
        ExitIfAtOnce();
        Sleep(20);
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    Request();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) AwaitTheEnd();
    return TRUE;
}

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENDSESSION && wParam != FALSE) {
        Request();
        AwaitTheEnd();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void ListenToTheSession() {
    std::thread([] {
        WNDCLASSW kind{};
        kind.lpfnWndProc = OnSessionMessage;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.lpszClassName = L"velmora session";
        if (RegisterClassW(&kind) == 0) return;
        if (CreateWindowExW(0, kind.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, kind.hInstance,
                            nullptr) == nullptr) {
            return;
        }
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    }).detach();
}

}  // namespace

std::atomic<int> OpenErrorBoxes{0};

void ListenToOutsideRequests() {
    static const bool listening = [] {
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        ListenToTheSession();
        return true;
    }();
    (void)listening;
}

void EndOnOutsideRequests(void (*requestEnd)()) {
    void (*none)() = nullptr;
    endInOrder.compare_exchange_strong(none, requestEnd);
    ListenToOutsideRequests();
}
