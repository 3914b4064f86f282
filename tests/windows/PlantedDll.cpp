// A DLL that must never be loaded: planted under the names a program or SDL might look for, in
// the working folder and beside the program, it leaves "<its own path>.loaded" behind the moment
// any process maps it, which the tests then look for.
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        std::wstring path(32768, L'\0');
        path.resize(GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size())));
        const HANDLE witness = CreateFileW((path + L".loaded").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (witness != INVALID_HANDLE_VALUE) CloseHandle(witness);
    }
    return TRUE;
}
