/*
 * Pins the module holding this code so that it stays loaded until the process ends, and gives the
 * running program's file name, without folder or extension, as UTF-8, worked out once and kept.
 */
#include "os/HostProcess.h"

#include "WideText.h"

#include <windows.h>

#include <string>

void PinThisLibrary() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinThisLibrary), &self);
}

const char* ProgramName() {
    static const std::string name = [] {
        // The path may be longer than MAX_PATH; the buffer grows until it fits.
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = 0;
        // GetModuleFileNameW returns the full buffer size when it had to cut the path, so the
        // buffer doubles until the length comes back smaller: 260, 520, 1040.
        while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size()) {
            path.resize(path.size() * 2);
        }
        path.resize(length);
        std::wstring file = path.substr(path.find_last_of(L"\\/") + 1);
        // Only the last dot goes, and never one at the start: "intro.exe" gives "intro", while
        // ".exe" stays whole.
        if (const auto dot = file.rfind(L'.'); dot != std::wstring::npos && dot > 0) file.resize(dot);
        const std::string utf8 = Narrow(file);
        return utf8.empty() ? std::string("velmora") : utf8;
    }();
    return name.c_str();
}
