#include "WindowsTestSupport.h"

#include <windows.h>

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

WideScratchDir::WideScratchDir() {
    static unsigned serial = 0;
    path_ = fs::temp_directory_path() /
            (L"velmora-test-J\u00f6rg-\u6f22\u5b57-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++serial));
    fs::create_directories(path_);
}

WideScratchDir::~WideScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
