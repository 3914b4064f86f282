// Binding the music library at run time: all 23 names or nothing, and the two-state table.
#include "BASSMOD_Dynamic.h"
#include "MusicTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

// Each test has a scratch directory and a call log. The destructor unbinds, so no binding reaches
// the next test.
class BindingTest : public ::testing::Test {
protected:
    ~BindingTest() override { UnbindMusicLibrary(); }

    // Copies a stub into the scratch directory as "BassMod.dll".
    void Install(const std::string& stub) {
        // Overwriting lets one test install a different stub under the same name.
        std::filesystem::copy_file(StubPath(stub), scratch.Path() + "/BassMod.dll",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    bool AllResolved() const {
        bool all = true;
// The entry-point list expands this local macro once per name, so the result is true only if every
// pointer was resolved.
#define VELMORA_RESOLVED(result, name, parameters) all = all && name != nullptr;
        BASSMOD_ENTRY_POINTS(VELMORA_RESOLVED)
#undef VELMORA_RESOLVED
        return all;
    }

    StubCallLog log;
    ScratchDir scratch;
};

struct BindCase {
    const char* stub;
    bool binds;
};

// gtest shows a case by its stub, not as raw bytes.
void PrintTo(const BindCase& c, std::ostream* out) { *out << c.stub; }

class BindingCases : public BindingTest, public ::testing::WithParamInterface<BindCase> {};

// A stub with an extra name still binds, and one with a name missing binds nothing. Resolving
// names calls no function in the stub.
TEST_P(BindingCases, BindsOnlyALibraryWithEveryName) {
    Install(GetParam().stub);
    EXPECT_EQ(BindMusicLibrary(scratch.Path(), "BassMod.dll"), GetParam().binds);
    EXPECT_EQ(MusicLibraryHandle != nullptr, GetParam().binds);
    if (GetParam().binds) {
        EXPECT_TRUE(AllResolved());
    }
    EXPECT_TRUE(log.Calls().empty()) << "binding calls nothing";
}

INSTANTIATE_TEST_SUITE_P(Stubs, BindingCases,
                         ::testing::Values(BindCase{"stub_complete", true}, BindCase{"stub_extra_name", true},
                                           BindCase{"stub_missing_one", false}),
                         [](const auto& info) { return std::string(info.param.stub); });

// A missing file, a file cut to 100 bytes, and an empty directory with a system library's name all
// fail. The empty directory fails even though that library could be found on the search path.
TEST_F(BindingTest, AMissingOrBrokenFileOrNoDirectoryBindsNothing) {
    EXPECT_FALSE(BindMusicLibrary(scratch.Path(), "BassMod.dll")) << "missing";
    std::filesystem::copy_file(StubPath("stub_complete"), scratch.Path() + "/BassMod.dll");
    std::filesystem::resize_file(scratch.Path() + "/BassMod.dll", 100);
    EXPECT_FALSE(BindMusicLibrary(scratch.Path(), "BassMod.dll")) << "truncated";
    EXPECT_FALSE(BindMusicLibrary("", "libm.so.6")) << "no directory: no search of the library path";
    EXPECT_EQ(MusicLibraryHandle, nullptr);
}

// Binding succeeds with or without a trailing slash on the directory.
TEST_F(BindingTest, ASeparatorAtTheEndOfTheDirectoryIsOptional) {
    Install("stub_complete");
    ASSERT_TRUE(BindMusicLibrary(scratch.Path() + "/", "BassMod.dll"));
    UnbindMusicLibrary();
    ASSERT_TRUE(BindMusicLibrary(scratch.Path(), "BassMod.dll"));
}

// While a library is bound, a further bind returns true without looking at its arguments and keeps
// the first handle.
TEST_F(BindingTest, BindingAgainWhileBoundKeepsTheFirstLibrary) {
    Install("stub_complete");
    ASSERT_TRUE(BindMusicLibrary(scratch.Path(), "BassMod.dll"));
    void* const first = MusicLibraryHandle;
    EXPECT_TRUE(BindMusicLibrary("/nonexistent", "nothing.so"));
    EXPECT_EQ(MusicLibraryHandle, first);
}

// Unbinding calls MusicFree only when a library is bound: once for one bind, and not at all before
// the bind or on a repeated unbind.
TEST_F(BindingTest, UnbindFreesTheMusicOnceAndOnlyWhenBound) {
    UnbindMusicLibrary();
    EXPECT_TRUE(log.Calls().empty());
    Install("stub_complete");
    ASSERT_TRUE(BindMusicLibrary(scratch.Path(), "BassMod.dll"));
    UnbindMusicLibrary();
    EXPECT_EQ(log.Calls(), std::vector<std::string>{"MusicFree"});
    EXPECT_EQ(MusicLibraryHandle, nullptr);
    UnbindMusicLibrary();
    EXPECT_EQ(log.Calls().size(), 1u);
}

}  // namespace
