// Starting a program on Windows: each argument arrives as it was given, however it is quoted,
// nothing is read by a shell, and the input pipe and exit status work.
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The probe is built beside the tests.
fs::path ProbeFolder() {
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    return fs::path(own).parent_path();
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// PATH set for one test.
class ScopedPath {
public:
    explicit ScopedPath(const std::wstring& value) {
        old_.resize(32767);  // on the heap: mingw's compiler fails on a 64 KiB frame
        old_.resize(GetEnvironmentVariableW(L"PATH", old_.data(), static_cast<DWORD>(old_.size())));
        SetEnvironmentVariableW(L"PATH", value.c_str());
    }
    ~ScopedPath() { SetEnvironmentVariableW(L"PATH", old_.c_str()); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::wstring old_;
};

}  // namespace

TEST(WindowsProcess, ArgumentsArriveAsTheyStandAndTheInputAndStatusPassThrough) {
    const WideScratchDir scratch;
    const ScopedPath path(L"C:\\nowhere;;\"" + ProbeFolder().wstring() + L"\"");
    const auto program = FindProgram("arguments-probe");
    ASSERT_TRUE(program) << "found on PATH, its .exe added, quotes and empty entries skipped";

    const std::vector<std::string> arguments{
        "plain", "", "two words", "tab\there", "\"quoted\"", "back\\slash", "ends in\\", "ends in two\\\\",
        "\\\"escaped quote\\\"", "& echo no shell | more > nul", "%PATH%", "J\xC3\xB6rg \xE6\xBC\xA2\xE5\xAD\x97"};
    const fs::path output = scratch.Path() / "out.txt";
    std::vector<std::string> all{Utf8(output), "0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::optional<ChildProcess> probe;
    StartChildProcess(probe, *program, all, true);
    std::fputs("through the pipe", probe->Input());
    EXPECT_TRUE(probe->Wait());

    std::ostringstream expected;
    for (const std::string& argument : arguments) expected << argument << '\n';
    expected << "through the pipe";
    EXPECT_EQ(Read(output), expected.str());
}

TEST(WindowsProcess, AFailureIsReported) {
    const WideScratchDir scratch;
    const std::string probe = Utf8(ProbeFolder() / "arguments-probe.exe");
    std::optional<ChildProcess> failing;
    StartChildProcess(failing, probe, {Utf8(scratch.Path() / "out.txt"), "3"}, false);
    EXPECT_FALSE(failing->Wait()) << "status 3";
    EXPECT_THROW(ChildProcess(Utf8(scratch.Path() / "missing.exe"), {}, false), std::runtime_error);
    const ScopedPath path(scratch.Path().wstring());
    EXPECT_FALSE(FindProgram("arguments-probe"));
}

TEST(WindowsProcess, AProgramNotWaitedForIsEndedWithItsOwner) {
    const WideScratchDir scratch;
    const fs::path output = scratch.Path() / "out.txt";
    {
        // Its input never closed, it would wait for it for good.
        std::optional<ChildProcess> waiting;
        StartChildProcess(waiting, Utf8(ProbeFolder() / "arguments-probe.exe"), {Utf8(output), "0"}, true);
        for (int wait = 0; wait < 500 && !fs::exists(output); ++wait) Sleep(10);
        ASSERT_TRUE(fs::exists(output));
    }
    // A running probe would still hold its output open, and Windows deletes no open file.
    EXPECT_TRUE(fs::remove(output));
}
