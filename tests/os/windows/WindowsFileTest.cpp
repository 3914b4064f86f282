// Reading by a UTF-8 path on Windows, from a folder whose name is not ASCII, and the library
// loader's view of a held file: its full path, again in UTF-8.
#include "BASSMOD_Dynamic.h"
#include "WindowsTestSupport.h"
#include "os/RegularFile.h"
#include "os/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(WindowsFile, ReadsByAPathThatIsNotAsciiAndRefusesWhatIsNoRegularFile) {
    const WideScratchDir scratch;
    std::ofstream(scratch.Path() / L"velmora.dll", std::ios::binary) << "line one\r\nline two";
    RegularFile file(Utf8(scratch.Path() / "velmora.dll"));
    ASSERT_EQ(file.Failed(), RegularFile::Failure::None) << file.Reason();
    // 18 bytes: "line one" (8), the "\r\n" written unchanged in binary mode (2) and "line two"
    // (8).
    EXPECT_EQ(file.Size(), 18u);
    char read[32] = {};
    // Offset 10 skips "line one\r\n". Asking for 32 bytes gets only the 8 that remain, so a short
    // read at the end is not an error. The zeroed buffer ends the string.
    EXPECT_EQ(file.ReadAt(10, read, sizeof read), 8u);
    EXPECT_EQ(std::string(read), "line two");
    // A read starting exactly at the size returns zero bytes.
    EXPECT_EQ(file.ReadAt(18, read, sizeof read), 0u) << "the end";

    EXPECT_EQ(RegularFile(Utf8(scratch.Path() / "missing")).Failed(), RegularFile::Failure::CannotOpen);
    const RegularFile folder(Utf8(scratch.Path()));
    // A folder opens but is refused afterwards, so it reports CannotRead rather than CannotOpen.
    EXPECT_EQ(folder.Failed(), RegularFile::Failure::CannotRead);
    EXPECT_EQ(folder.Reason(), "not a regular file");
    EXPECT_EQ(RegularFile("\\\\.\\pipe\\velmora-nobody").Failed(), RegularFile::Failure::CannotOpen) << "no wait";

    EXPECT_TRUE(FileExists(Utf8(scratch.Path() / "velmora.dll")));
    // Unlike RegularFile, FileExists also holds for a folder.
    EXPECT_TRUE(FileExists(Utf8(scratch.Path())));
    EXPECT_FALSE(FileExists(Utf8(scratch.Path() / "missing")));
}

TEST(WindowsLoader, NamesAHeldFileByItsFullPathAndSaysWhyALibraryWillNotLoad) {
    const WideScratchDir scratch;
    const TempDir dir("velmora", {"BassMod.dll"}, Utf8(scratch.Path()));
    const std::uint8_t notALibrary[] = {'M', 'Z', 0};
    dir.WriteFile("BassMod.dll", notALibrary);
    const FileHandle held = dir.OpenFile("BassMod.dll");
    // fs::equivalent compares the file itself, so a different spelling of the same path still
    // matches.
    EXPECT_TRUE(fs::equivalent(FromUtf8(MusicLibraryLoader::PathOf(held)), FromUtf8(dir.Path() + "BassMod.dll")))
        << MusicLibraryLoader::PathOf(held);

    std::string error;
    EXPECT_EQ(MusicLibraryLoader::OpenFile(held, error), nullptr);
    EXPECT_FALSE(error.empty());
    // An image in memory is refused outright with this fixed message.
    EXPECT_EQ(MusicLibraryLoader::OpenImage(notALibrary, error), nullptr);
    EXPECT_EQ(error, "Windows loads a library only from a file");
}
