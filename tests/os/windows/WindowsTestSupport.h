// What the Windows tests share: UTF-8 paths (as the intro keeps them) beside the wide ones of
// std::filesystem, a scratch folder whose name is not ASCII, and starting a program under Wine.
#pragma once

#include "os/ChildProcess.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// Wine now and then loses a program as it starts: the new process dies before its start is
// complete, and CreateProcessW fails with ERROR_INTERNAL_ERROR. Such a start is tried again, at
// most twice, saying so on standard error; any other failure is the test's at once.
// CreateProcessW with the program's full path, no handles inherited; false when it did not start.
bool StartProcess(const std::filesystem::path& program, const std::wstring& commandLine, PROCESS_INFORMATION& started);
// child.emplace(program, arguments, feedStdin); raises what ChildProcess raises.
void StartChildProcess(std::optional<ChildProcess>& child, const std::string& program,
                       const std::vector<std::string>& arguments, bool feedStdin);
