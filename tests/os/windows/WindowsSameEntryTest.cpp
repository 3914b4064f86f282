// Names of files not yet written, as Windows resolves them: "." and ".." lexically, either slash,
// the drive's full path, any case and trailing dots and spaces all reach one entry.
#include "WindowsTestSupport.h"
#include "os/SameEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(WindowsSameEntry, SpellingsOfOneNewFileAreOneEntry) {
    const WideScratchDir scratch;
    fs::create_directory(scratch.Path() / "sub");
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.Path());
    const struct {
        std::string first;
        std::string other;
        bool same;
    } cases[] = {
        {"out.wav", ".\\out.wav", true},
        {"out.wav", "./out.wav", true},
        {"out.wav", "sub\\..\\out.wav", true},
        {"out.wav", "missing\\..\\out.wav", true},  // Windows drops "missing\.." before it looks
        {"out.wav", Utf8(scratch.Path() / "out.wav"), true},
        {"out.wav", "OUT.WAV", true},
        {"out.wav", "out.wav.", true},
        {"out.wav", "out.wav . ", true},
        {"\xC3\xA4rger.wav", "\xC3\x84RGER.WAV", true},  // case beyond ASCII: ärger, ÄRGER
        {"out.wav", "sub\\out.wav", false},
        {"out.wav", "out.wa", false},
        {"out.wav", "missing\\out.wav", false},
    };
    for (const auto& spelling : cases) {
        EXPECT_EQ(SameEntry(spelling.first, spelling.other), spelling.same) << spelling.first << " " << spelling.other;
    }
    EXPECT_FALSE(fs::exists(scratch.Path() / "out.wav")) << "nothing is created";
    fs::current_path(previous);
}
