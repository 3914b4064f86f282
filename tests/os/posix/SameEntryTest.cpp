// Names of files not yet written: every spelling of one entry is the same entry, whatever leads to
// its folder; another case is another name here.
#include "TestDirectories.h"
#include "os/SameEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(SameEntry, SpellingsOfOneNewFileAreOneEntry) {
    const ScopedWorkingDirectory directory;
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory_symlink(".", "here");
    const std::string absolute = std::filesystem::current_path().string() + "/out.wav";
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {"out.wav", true},         {"./out.wav", true},     {"sub/../out.wav", true}, {absolute, true},
        {"here/out.wav", true},    {".//out.wav", true},    {"OUT.WAV", false},       {"out.wav.", false},
        {"sub/out.wav", false},    {"missing/../out.wav", false},
    };
    for (const auto& spelling : cases) {
        EXPECT_EQ(SameEntry("out.wav", spelling.other), spelling.same) << spelling.other;
        EXPECT_FALSE(std::filesystem::exists("out.wav")) << "nothing is created";
    }
    EXPECT_FALSE(SameEntry(".", ".")) << "a folder is no file's entry";
}
