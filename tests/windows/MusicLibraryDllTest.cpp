// BassMod.dll as the intro binds it on Windows: a real DLL, loaded by its full path, that exports
// every name the intro looks up, and reads a tune from a path in any script.
#define BASSMOD_PROTOTYPES  // for the entry points' types; the names are looked up, never linked
#include "bassmod_api.h"

#include "TestModule.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The library beside this test program (the build copies it there).
std::wstring LibraryPath() {
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"BassMod.dll";
}

std::string Utf8(const std::wstring& wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

class MusicLibraryDll : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(library, nullptr) << "LoadLibraryExW: error " << GetLastError(); }
    void TearDown() override {
        if (library != nullptr) Call<decltype(&BASSMOD_Free)>("BASSMOD_Free")();
        if (library != nullptr) FreeLibrary(library);
    }

    template <typename Function>
    Function Call(const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }

    HMODULE library = LoadLibraryExW(LibraryPath().c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
};

TEST_F(MusicLibraryDll, ExportsEveryNameTheIntroBinds) {
#define VELMORA_EXPECT_EXPORTED(result, name, parameters) \
    EXPECT_NE(GetProcAddress(library, #name), nullptr) << #name;
    BASSMOD_ENTRY_POINTS(VELMORA_EXPECT_EXPORTED)
#undef VELMORA_EXPECT_EXPORTED
    EXPECT_NE(GetProcAddress(library, "BASSMOD_MusicGetName"), nullptr);
    EXPECT_EQ(Call<decltype(&BASSMOD_GetVersion)>("BASSMOD_GetVersion")(), BASSMOD_VERSION);
}

// The intro's private folder sits under the user's %TEMP%, whose name may be in any script; the
// C runtime's narrow calls would read such a path in the ANSI code page and miss the file.
TEST_F(MusicLibraryDll, ReadsATuneFromAPathInAnyScriptAndRefusesAFolder) {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::filesystem::path folder = std::filesystem::path(temp) / L"velmora-J\u00F6rg-\u97F3\u697D";
    std::filesystem::create_directories(folder);
    const std::filesystem::path tune = folder / L"M\u00FCsik.mod";
    const std::vector<std::uint8_t> bytes = MakeTestModule();
    std::ofstream(tune, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    ASSERT_NE(Call<decltype(&BASSMOD_Init)>("BASSMOD_Init")(-1, 44100, 0), 0);
    const auto load = Call<decltype(&BASSMOD_MusicLoad)>("BASSMOD_MusicLoad");
    const auto error = Call<decltype(&BASSMOD_ErrorGetCode)>("BASSMOD_ErrorGetCode");
    EXPECT_NE(load(0, Utf8(tune.wstring()).c_str(), 0, 0, 0), 0) << error();
    EXPECT_EQ(load(0, Utf8(folder.wstring()).c_str(), 0, 0, 0), 0);
    EXPECT_EQ(error(), BASSMOD_ERROR_FILE);
    EXPECT_EQ(load(0, Utf8(tune.wstring()).c_str(), 0, static_cast<std::uint32_t>(bytes.size() + 1), 0), 0);
    EXPECT_EQ(error(), BASSMOD_ERROR_FILE);

    std::filesystem::remove_all(folder);
}

}  // namespace
