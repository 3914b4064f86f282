// A program for the process tests: writes each argument it was given as one UTF-8 line to the
// file named by its first, then everything on its standard input; exits with the status its
// second argument names.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <string>

namespace {

std::string Narrow(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();
    return text;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count < 3) return 100;
    std::FILE* out = _wfopen(arguments[1], L"wb");
    if (out == nullptr) return 101;
    for (int i = 3; i < count; ++i) std::fprintf(out, "%s\n", Narrow(arguments[i]).c_str());
    _setmode(_fileno(stdin), _O_BINARY);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, got, out);
    std::fclose(out);
    return _wtoi(arguments[2]);
}
