// The private folder on Windows: in a folder whose name is not ASCII, only its user's, its marker
// held for the run, and the start-up sweep that takes a dead run's folder and nothing else.
// Wine stores a folder's DACL but does not enforce it; real Windows also refuses every other user.
#include "../SweepCases.h"
#include "WindowsTestSupport.h"
#include "os/TempDir.h"
#include "UserSid.h"
#include "os/Exception.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> RunFiles{"a.bin", "b.bin"};
const std::uint8_t Bytes[] = {1, 2, 3};

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

fs::path FolderOf(const TempDir& dir) { return FromUtf8(dir.Path()).parent_path(); }

}  // namespace

TEST(WindowsTempDir, WorksInAFolderWhoseNameIsNotAsciiAndLeavesNothingBehind) {
    const WideScratchDir base;
    TempDir dir("velmora", RunFiles, Utf8(base.Path()));
    ASSERT_EQ(FolderOf(dir).parent_path(), base.Path());
    EXPECT_EQ(dir.Path().back(), '\\');

    WriteText(FolderOf(dir) / "a.bin", "an older file of that name");
    dir.WriteFile("a.bin", Bytes);
    EXPECT_EQ(fs::file_size(FolderOf(dir) / "a.bin"), sizeof Bytes) << "replaced";
    EXPECT_TRUE(dir.OpenFile("a.bin").Valid());
    EXPECT_FALSE(dir.OpenFile("b.bin").Valid()) << "not written";
    EXPECT_THROW(dir.WriteFile("other.bin", Bytes), Exception) << "only the names it was made for";

    dir.Remove();
    EXPECT_TRUE(fs::is_empty(base.Path()));
    dir.Remove();
}

TEST(WindowsTempDir, IsOwnedByItsUserAloneThroughAProtectedDacl) {
    const WideScratchDir base;
    const TempDir dir("velmora", RunFiles, Utf8(base.Path()));
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(FolderOf(dir).c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                    nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    const std::unique_ptr<void, decltype(&LocalFree)> freed(descriptor, &LocalFree);
    EXPECT_EQ(SidText(owner), UserSid());
    // Wine keeps no DACL of a file's own: it shows one made from the Unix mode bits, and enforces
    // none. Real Windows keeps and enforces this one.
    if (RunsUnderWine()) GTEST_SKIP() << "the DACL is real Windows' own";
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "nothing inherited from the temp folder";
    ASSERT_NE(dacl, nullptr) << "a missing DACL would let everyone in";
    ASSERT_EQ(dacl->AceCount, 1);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(SidText(&ace->SidStart), UserSid());
    EXPECT_EQ(ace->Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
    EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
}

TEST(WindowsTempDir, HoldsItsMarkerAndItsFilesSoThatNobodyCanDeleteThem) {
    const WideScratchDir base;
    const TempDir dir("velmora", RunFiles, Utf8(base.Path()));
    dir.WriteFile("a.bin", Bytes);
    EXPECT_FALSE(DeleteFileW((FolderOf(dir) / TempDir::MarkerName).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    const FileHandle held = dir.OpenFile("a.bin");
    EXPECT_FALSE(DeleteFileW((FolderOf(dir) / "a.bin").c_str())) << "a held file cannot be swapped for another";
    const HANDLE writer = CreateFileW((FolderOf(dir) / "a.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "nor written to";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

// A file that cannot go (a library still loaded, as a file held open here) keeps the marker beside
// it: without the marker no later start would ever take the folder for a dead run's.
TEST(WindowsTempDir, AFolderThatCannotBeEmptiedIsSweptByALaterStart) {
    const WideScratchDir base;
    fs::path folder;
    {
        TempDir stuck("velmora", RunFiles, Utf8(base.Path()));
        stuck.WriteFile("a.bin", Bytes);
        folder = FolderOf(stuck);
        const FileHandle loaded = stuck.OpenFile("a.bin");
        stuck.Remove();
        EXPECT_TRUE(fs::exists(folder / TempDir::MarkerName));
    }
    const TempDir next("velmora", RunFiles, Utf8(base.Path()));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(WindowsTempDir, ABaseThatIsNoFolderIsRefusedWithTheSystemsReason) {
    const WideScratchDir base;
    WriteText(base.Path() / "file", "x");
    for (const fs::path& refused : {base.Path() / "missing", base.Path() / "file"}) {
        try {
            const TempDir dir("velmora", RunFiles, Utf8(refused));
            ADD_FAILURE() << "made a folder in " << refused;
        } catch (const Exception& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("cannot create a private directory in " + Utf8(refused)))
                << error.what();
        }
    }
}

namespace {

// %TMP% set for one scope, restored after.
class ScopedTmp {
public:
    explicit ScopedTmp(const std::string& value) {
        const DWORD length = GetEnvironmentVariableW(L"TMP", nullptr, 0);
        if (length != 0) {
            old_.emplace(length, L'\0');
            old_->resize(GetEnvironmentVariableW(L"TMP", old_->data(), length));
        }
        SetEnvironmentVariableW(L"TMP", FromUtf8(value).c_str());
    }
    ~ScopedTmp() { SetEnvironmentVariableW(L"TMP", old_ ? old_->c_str() : nullptr); }
    ScopedTmp(const ScopedTmp&) = delete;
    ScopedTmp& operator=(const ScopedTmp&) = delete;

private:
    std::optional<std::wstring> old_;
};

}  // namespace

// A device name leads Windows to a path nobody recognises (\\.\NUL\), and a folder longer than
// MAX_PATH to none at all: the message names the variable as the user set it, and no other folder
// is taken in its place.
TEST(WindowsTempDir, ATmpWindowsCannotUseIsNamedAsGiven) {
    for (const std::string& value : {std::string("NUL"), std::string("CON"), "C:\\" + std::string(300, 'x')}) {
        const ScopedTmp tmp(value);
        try {
            const TempDir dir("velmora", RunFiles);
            ADD_FAILURE() << "made " << dir.Path() << " for TMP=" << value;
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find("TMP=" + value), std::string::npos) << error.what();
        }
    }
}

namespace {

// A dead run's folder as a run that was killed leaves it: its marker and a file, nothing held.
fs::path DeadRun(const fs::path& base, const std::string& name = "velmora-AbC123") {
    const fs::path dir = base / name;
    fs::create_directory(dir);
    WriteText(dir / TempDir::MarkerName, "");
    WriteText(dir / "a.bin", "abc");
    return dir;
}

}  // namespace

// A held file is its handle; INVALID_HANDLE_VALUE holds nothing.
using WindowsSweepCase = SweepCase<HANDLE>;

class WindowsSweep : public ::testing::TestWithParam<WindowsSweepCase> {};

// Every name below a folder, links not followed, but for the folder of the run that swept it
// (held by that run, it can be listed only by its own).
std::vector<fs::path> Listing(const fs::path& root, const fs::path& besides = {}) {
    std::vector<fs::path> names;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->path().filename() == besides) {
            entry.disable_recursion_pending();
            continue;
        }
        names.push_back(fs::relative(entry->path(), root));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(WindowsSweep, RemovesOnlyADeadRunsOwnFolder) {
    const WideScratchDir base;
    const fs::path dir = DeadRun(base.Path());
    const fs::path lookalike = DeadRun(base.Path(), "velmora-AbC1234");
    const HANDLE held = GetParam().change(dir);
    const auto before = Listing(base.Path());

    const TempDir next("velmora", RunFiles, Utf8(base.Path()));

    EXPECT_EQ(fs::exists(dir), !GetParam().removed);
    if (!GetParam().removed) {
        EXPECT_EQ(Listing(base.Path(), FolderOf(next).filename()), before) << "left exactly as it was";
    }
    EXPECT_TRUE(fs::exists(lookalike / "a.bin")) << "a name a run never makes is never taken";
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
}

// A living run holds its marker without delete sharing.
std::vector<WindowsSweepCase> WindowsSweepCases() {
    std::vector<WindowsSweepCase> cases = CommonSweepCases(INVALID_HANDLE_VALUE);
    cases.push_back({"ALiveRun",
                     [](const fs::path& dir) {
                         return CreateFileW((dir / TempDir::MarkerName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
                     },
                     false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Folders, WindowsSweep, ::testing::ValuesIn(WindowsSweepCases()), SweepCaseName);
