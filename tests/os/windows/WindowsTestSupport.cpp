/*
 * Provides helpers for the Windows tests: UTF-8 conversion of paths, a per-process scratch folder
 * whose name holds non-ASCII characters, a check for Wine, and two ways of starting a program.
 * Both starters retry only when the start failed with ERROR_INTERNAL_ERROR. They share StartAgain,
 * which limits the tries to kStarts and reports each retry on standard error.
 */
#include "WindowsTestSupport.h"
#include "SystemError.h"

#include <iostream>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
    // u8string gives char8_t units; copying them byte for byte into a std::string keeps the UTF-8
    // encoding without any code-page conversion.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

WideScratchDir::WideScratchDir() {
    // The process id keeps concurrent test processes apart, and the counter keeps folders of one
    // process apart; for example, the second folder in process 4711 ends in "-4711-2".
    static unsigned serial = 0;
    path_ = fs::temp_directory_path() /
            (L"velmora-test-J\u00f6rg-\u6f22\u5b57-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++serial));
    fs::create_directories(path_);
}

WideScratchDir::~WideScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

namespace {

constexpr int kStarts = 3;  // the first and at most two more

// True when another start is due after this lost one (and says so).
bool StartAgain(const std::string& program, int attempt) {
    // With kStarts at 3, attempts 1 and 2 are reported and retried, and attempt 3 returns false so
    // the caller gives up.
    if (attempt == kStarts) return false;
    std::cerr << "Wine lost the start of " << program << " (start " << attempt << " of " << kStarts
              << ": \"" << SystemMessage(ERROR_INTERNAL_ERROR) << "\"); starting it again\n";
    return true;
}

}  // namespace

bool StartProcess(const fs::path& program, const std::wstring& commandLine, PROCESS_INFORMATION& started) {
    for (int attempt = 1;; ++attempt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // A fresh copy is made on each attempt, so a buffer changed by a failed call is not passed
        // to the next one.
        std::wstring line = commandLine;  // CreateProcessW may write into it
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &started)) {
            return true;
        }
        // GetLastError is read first in the condition, before Utf8 or the logging in StartAgain
        // can run other calls that may change the last error.
        if (GetLastError() != ERROR_INTERNAL_ERROR || !StartAgain(Utf8(program), attempt)) return false;
    }
}

void StartChildProcess(std::optional<ChildProcess>& child, const std::string& program,
                       const std::vector<std::string>& arguments, bool feedStdin) {
    // ChildProcess signals a lost start only through the text of its runtime_error, so the system
    // message for ERROR_INTERNAL_ERROR is matched against the end of what().
    const std::string lost = SystemMessage(ERROR_INTERNAL_ERROR);
    for (int attempt = 1;; ++attempt) {
        try {
            child.emplace(program, arguments, feedStdin);
            return;
        } catch (const std::runtime_error& error) {
            // The bare throw rethrows the original exception unchanged once the error is another
            // kind or the last attempt is used up.
            if (!std::string_view(error.what()).ends_with(lost) || !StartAgain(program, attempt)) throw;
        }
    }
}
