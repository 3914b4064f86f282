// A path given as UTF-8 (as every path of ours is) for std::filesystem. A path made from a plain
// std::string is read in the ANSI code page on Windows, where a name like "Jörg" or one in CJK
// characters would be lost; from UTF-8 it reaches the system's wide calls intact. On POSIX the
// bytes stay as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path Utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The path back as UTF-8, for messages and for the calls that take our strings.
inline std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
