// What the Windows tests share: UTF-8 paths (as the intro keeps them) beside the wide ones of
// std::filesystem, and a scratch folder whose name is not ASCII.
#pragma once

#include <filesystem>
#include <string>

std::string Utf8(const std::filesystem::path& path);
std::filesystem::path FromUtf8(const std::string& text);

// A fresh folder in the system temp folder, named with a German and a CJK part, removed with what
// it holds.
class WideScratchDir {
public:
    WideScratchDir();
    ~WideScratchDir();
    WideScratchDir(const WideScratchDir&) = delete;
    WideScratchDir& operator=(const WideScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// True under Wine, which runs the Windows tests here but differs from Windows where a test says.
bool RunsUnderWine();
