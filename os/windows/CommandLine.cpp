#include "CommandLine.h"

namespace {

void AppendQuoted(std::wstring& line, std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as they are.
        line.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        line += character;
        backslashes = 0;
    }
    // Before the closing quote they are doubled too, so that it still closes.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

}  // namespace

std::wstring CommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    // The program's name is read up to its closing quote without escapes; a path has no quote.
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L' ';
        AppendQuoted(line, argument);
    }
    return line;
}
