// The music player component over stub libraries: its call sequences, its temp files and its
// private directory, also when the temp directory is hostile or unusable.
#include "BASSMOD_Dynamic.h"
#include "BassMOD.h"
#include "IntroFixture.h"
#include "MusicTestSupport.h"
#include "PrivateTmpfs.h"
#include "TestModule.h"
#include "os/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as text, so a test can compare a planted or victim file with what was put
// there.
std::string Contents(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The calls a stub saw, with the number of a handle passed by path written as N.
std::vector<std::string> CallsByHandle(const StubCallLog& log) {
    // Descriptor numbers vary from run to run, so each path through /proc/self/fd is reduced to
    // one fixed form that the expectations can spell out.
    std::vector<std::string> calls = log.Calls();
    const std::string byHandle = "/proc/self/fd/";
    for (std::string& call : calls) {
        const std::size_t at = call.find(byHandle);
        // A call without such a path is kept as logged.
        if (at == std::string::npos) continue;
        const std::size_t number = at + byHandle.size();
        // The run of digits after the prefix becomes N: "MusicLoad(0,/proc/self/fd/12,0,0,261)"
        // becomes "MusicLoad(0,/proc/self/fd/N,0,0,261)". If the digits ran to the end,
        // find_first_not_of gives npos, and replace clamps the count to the rest of the string.
        call.replace(number, call.find_first_not_of("0123456789", number) - number, "N");
    }
    return calls;
}

// Each test gets its own scratch directory set as TMPDIR, a stub call log and a list of reports,
// so every file a player makes is visible in tmp.
class BassModTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the library is unbound while
    // the scratch directory and TMPDIR are still in place, and no binding carries over into the
    // next test.
    ~BassModTest() override { UnbindMusicLibrary(); }

    // A player whose library image is the named stub; what it reports is kept in reports.
    std::unique_ptr<TBassMOD> Player(const std::string& stub) {
        // Each player gets its own copy of the stub's bytes. The fixture owns that copy so it
        // outlives the player.
        images.push_back(ReadBytes(StubPath(stub)));
        auto player = std::make_unique<TBassMOD>(nullptr, images.back());
        // Problems are collected here rather than printed, so each case can count them and check
        // their text.
        player->ReportProblem = [this](const std::string& text) { reports.push_back(text); };
        return player;
    }

    std::list<std::vector<std::uint8_t>> images;  // stable: players keep spans into them
    std::vector<std::string> reports;
    const std::vector<std::uint8_t> module = MakeTestModule();
    StubCallLog log;
    // Declared before tmpdir, because members are built in declaration order and tmpdir reads
    // tmp.Path().
    ScratchDir tmp;
    ScopedEnv tmpdir{"TMPDIR", tmp.Path()};
};

struct SequenceCase {
    const char* stub;
    std::vector<std::string> playCalls;  // "LOAD" stands for the module load through its handle
    // The expected result of PlayModule, and also the expected FActive afterwards.
    bool plays;
    const char* report = nullptr;  // the start of the one line reported, if any
};

// gtest shows a case by its stub, not as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.stub; }

class CallSequences : public BassModTest, public ::testing::WithParamInterface<SequenceCase> {};

// Checks the player's private directory, the calls a start makes, what it reports and the files it
// writes. Then checks that a stop releases the library and removes everything, and that a second
// stop does nothing.
TEST_P(CallSequences, PlayAndStopMakeTheseCallsAndLeaveNothingBehind) {
    const SequenceCase& c = GetParam();
    auto player = Player(c.stub);
    // FTempDir ends with a separator, so two parent_path steps are needed: "T/abc/" gives "T/abc"
    // and then "T".
    ASSERT_EQ(fs::path(player->FTempDir).parent_path().parent_path(), fs::path(tmp.Path()))
        << "a directory of its own inside TMPDIR: " << player->FTempDir;
    // Only the owner may enter or change the private directory (0700).
    EXPECT_EQ(fs::status(player->FTempDir).permissions() & fs::perms::all, fs::perms::owner_all);
    // The module path is the directory string with the name appended, which again shows the
    // trailing separator.
    EXPECT_EQ(player->FModuleFile, player->FTempDir + "Module.mod");

    EXPECT_EQ(player->PlayModule(module), c.plays);
    EXPECT_EQ(player->FActive, c.plays);
    std::vector<std::string> expected = c.playCalls;
    for (std::string& call : expected) {
        if (call == "LOAD") {
            // The tune is expected to be loaded through its open descriptor, with its byte count
            // as the stub logs it.
            call = "MusicLoad(0,/proc/self/fd/N,0,0,261) size " + std::to_string(module.size());
        }
    }
    EXPECT_EQ(CallsByHandle(log), expected);
    // A case with a report expects exactly one line, starting with the given text. Every other
    // case expects none.
    if (c.report != nullptr) {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].starts_with(c.report)) << reports[0];
    } else {
        // gtest builds the failure message only when the expectation fails, and then reports holds
        // at least one line.
        EXPECT_TRUE(reports.empty()) << reports[0];
    }
    // Both files are still on disk after a start, even after one that failed to play.
    EXPECT_EQ(fs::file_size(player->FTempDir + "BassMod.dll"), images.back().size());
    EXPECT_EQ(fs::file_size(player->FModuleFile), module.size());

    log.Clear();
    player->StopModule();
    // A library bound for a start that failed is released all the same: while it is loaded,
    // Windows keeps its file and the private directory.
    const bool bound = !c.playCalls.empty();
    // A started tune gives MusicFree, Free, and then MusicFree again when the library is unbound.
    // A start that bound the library but failed gives only the unbinding's MusicFree. With
    // stub_missing_one nothing was bound, so nothing is called.
    const std::vector<std::string> stopCalls = c.plays ? std::vector<std::string>{"MusicFree", "Free", "MusicFree"}
                                               : bound ? std::vector<std::string>{"MusicFree"}
                                                       : std::vector<std::string>{};
    EXPECT_EQ(log.Calls(), stopCalls);
    EXPECT_EQ(MusicLibraryHandle, nullptr) << "the library is released";
    // Stopping removes the files and the private directory itself, leaving TMPDIR empty.
    EXPECT_TRUE(tmp.Entries().empty()) << "files and private directory are gone";

    log.Clear();
    player->StopModule();
    EXPECT_TRUE(log.Calls().empty()) << "a second stop never reaches the released library";
}

// With the wrong version, Init is skipped and Free is called, yet the tune still loads and plays.
// A failed Init is reported and play goes on without it. A failed load stops before MusicPlay, and
// the start returns false. Each test takes its stub's name.
INSTANTIATE_TEST_SUITE_P(
    Stubs, CallSequences,
    ::testing::Values(
        SequenceCase{"stub_complete", {"GetVersion", "Init(-1,44100,0)", "LOAD", "MusicPlay"}, true},
        SequenceCase{"stub_play_fails", {"GetVersion", "Init(-1,44100,0)", "LOAD", "MusicPlay"}, true},
        SequenceCase{"stub_wrong_version", {"GetVersion", "Free", "LOAD", "MusicPlay"}, true},
        SequenceCase{"stub_init_fails",
                     {"GetVersion", "Init(-1,44100,0)", "ErrorGetCode", "Free", "LOAD", "MusicPlay"},
                     true,
                     "no sound: the sound output cannot be opened (the music library's error 0)"},
        SequenceCase{"stub_load_fails", {"GetVersion", "Init(-1,44100,0)", "LOAD", "ErrorGetCode", "Free"}, false,
                     "no music: the tune cannot be loaded from "},
        SequenceCase{"stub_missing_one", {}, false,
                     "no music: the music library cannot be loaded from "}),
    [](const auto& info) { return std::string(info.param.stub); });

// Files in TMPDIR that carry the player's file names must not be loaded, followed or overwritten.
TEST_F(BassModTest, PlantedFilesAndLinksInTheSharedTempDirectoryAreNeitherLoadedNorTouched) {
    ScratchDir elsewhere;
    const std::string victim = elsewhere.Path() + "/victim";
    // This file is outside TMPDIR, and only a symlink named Module.mod leads to it.
    std::ofstream(victim) << "someone's file";
    std::ofstream(tmp.Path() + "/BassMod.dll") << "planted";
    fs::create_symlink(victim, tmp.Path() + "/Module.mod");

    auto player = Player("stub_complete");
    EXPECT_TRUE(player->PlayModule(module)) << "our own stub was loaded";
    // The tune is written inside the private directory, not at the shared name.
    EXPECT_NE(player->FModuleFile, tmp.Path() + "/Module.mod");
    player->StopModule();

    EXPECT_EQ(Contents(tmp.Path() + "/BassMod.dll"), "planted");
    EXPECT_EQ(Contents(victim), "someone's file");
    // Afterwards only the two planted names are left: the player's own directory has gone.
    EXPECT_EQ(tmp.Entries(), (std::vector<std::string>{"BassMod.dll", "Module.mod"}));
}

// Two players in one TMPDIR get separate directories. Stopping one removes none of the other's
// files.
TEST_F(BassModTest, TwoRunsAtOnceKeepToTheirOwnDirectories) {
    auto first = Player("stub_complete");
    auto second = Player("stub_complete");
    ASSERT_NE(first->FTempDir, second->FTempDir);
    ASSERT_TRUE(first->PlayModule(module));
    // WriteBlockToFile takes a bare name and writes it into that player's own directory.
    second->WriteBlockToFile("Module.mod", module);
    first->StopModule();
    EXPECT_EQ(fs::file_size(second->FModuleFile), module.size());
    // Destroying a player that never played still removes its directory.
    second.reset();
    EXPECT_TRUE(tmp.Entries().empty()) << "destruction removes what a player left";
}

// A missing directory, a regular file and /proc each make TMPDIR unusable. Construction does not
// throw and leaves FTempDir empty. Play throws instead.
TEST_F(BassModTest, AnUnusableTempDirectoryRaisesOnPlayAndCreatesNothingAnywhere) {
    ScratchDir holder;
    std::ofstream(holder.Path() + "/a-file") << "x";
    for (const std::string& unusable : {holder.Path() + "/missing", holder.Path() + "/a-file", std::string("/proc")}) {
        SCOPED_TRACE(unusable);
        const ScopedEnv badTmp("TMPDIR", unusable);
        auto player = Player("stub_complete");
        EXPECT_EQ(player->FTempDir, "");
        EXPECT_THROW(player->PlayModule(module), Exception);
        EXPECT_FALSE(player->FActive);
        player->StopModule();
        // Nothing was bound, so the stop reaches no stub.
        EXPECT_TRUE(log.Calls().empty());
        // These relative paths are checked because an empty FTempDir joined with a file name would
        // point into the working directory.
        EXPECT_FALSE(fs::exists("BassMod.dll")) << "nothing lands in the working directory";
        EXPECT_FALSE(fs::exists("Module.mod"));
    }
}

// The library file is written first, so the error names BassMod.dll and carries ENOENT as its
// reason. Nothing has been bound at that point.
TEST_F(BassModTest, AFileThatCannotBeWrittenRaisesTheFileCreationErrorBeforeAnythingIsBound) {
    auto player = Player("stub_complete");
    fs::remove_all(player->FTempDir);  // e.g. a temp cleaner removed it
    try {
        player->PlayModule(module);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "cannot create " + player->FTempDir + "BassMod.dll");
        EXPECT_EQ(error.Reason(), std::strerror(ENOENT));
    }
    EXPECT_EQ(MusicLibraryHandle, nullptr);
    EXPECT_TRUE(log.Calls().empty());
}

// InPrivateTmpfs gives no value when the mount is refused, and the test then skips. Inside,
// problems are gathered as text, with an empty string meaning none, and that text is checked
// afterwards.
TEST_F(BassModTest, AFullDiskGivesTheFileCreationErrorWithTheSystemsReasonAndLeavesNoPartialFile) {
    // A 4k tmpfs cannot hold the library image, the first file written, so the write fails with
    // ENOSPC.
    const auto problems = InPrivateTmpfs(0, "size=4k", [&](const std::string& tiny) -> std::string {
        const ScopedEnv tinyTmp("TMPDIR", tiny);
        auto player = Player("stub_complete");
        try {
            player->PlayModule(module);
            return "no error";
        } catch (const Exception& error) {
            std::string problems;
            const std::string expected = "cannot create " + player->FTempDir + "BassMod.dll";
            if (error.what() != expected) problems += std::string("text: ") + error.what() + "; ";
            if (error.Reason() != std::strerror(ENOSPC)) problems += "reason: " + error.Reason() + "; ";
            // A library file cut short by the full disk must be removed before the error is
            // raised.
            if (fs::exists(player->FTempDir + "BassMod.dll")) problems += "a partial file stays";
            return problems;
        }
    });
    if (!problems) GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    EXPECT_EQ(*problems, "");
}

// The temp directory on a noexec mount, where the library cannot be mapped.
struct NoexecCase {
    const char* name;
    // When set, RefuseMemoryFiles() is called, so the player cannot fall back to a memory file.
    bool memoryFilesRefused;
    bool runtimeDirectory;  // XDG_RUNTIME_DIR names a directory that allows programs
    bool plays;
};

// gtest shows a case by its name, not as raw bytes.
void PrintTo(const NoexecCase& c, std::ostream* out) { *out << c.name; }

class NoexecTempDirectory : public BassModTest, public ::testing::WithParamInterface<NoexecCase> {};

// With memory files allowed, the player plays without a word. Without them, it plays from
// XDG_RUNTIME_DIR. With neither, it fails and reports one line that says the mapping failed and
// ends with the advice about TMPDIR.
TEST_P(NoexecTempDirectory, PlaysFromMemoryOrTheRuntimeDirectoryOrSaysWhatToDo) {
    const NoexecCase& c = GetParam();
    // The tmpfs is mounted with MS_NOEXEC, so the library cannot be mapped from TMPDIR.
    const auto problems = InPrivateTmpfs(MS_NOEXEC, "mode=0700", [&](const std::string& noexec) -> std::string {
        const ScopedEnv noexecTmp("TMPDIR", noexec);
        const ScratchDir runtime;
        const ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtimeDirectory ? std::optional(runtime.Path()) : std::nullopt);
        if (c.memoryFilesRefused && !RefuseMemoryFiles()) return "cannot refuse memory files";
        auto player = Player("stub_complete");
        std::string problems;
        if (player->PlayModule(module) != c.plays) problems += "plays is not " + std::to_string(c.plays) + "; ";
        const bool saysWhy = reports.size() == 1 && reports[0].find("failed to map") != std::string::npos &&
                             reports[0].ends_with("set TMPDIR to a directory that allows programs");
        // A case that plays must report nothing. A case that fails must report exactly the one
        // explanatory line.
        if (c.plays ? !reports.empty() : !saysWhy) {
            problems += "reported " + std::to_string(reports.size()) + ": " + (reports.empty() ? "" : reports[0]) + "; ";
        }
        player->StopModule();
        // Stopping must also empty the runtime directory that the fallback used.
        if (!runtime.Entries().empty()) problems += "left in the runtime directory";
        return problems;
    });
    if (!problems) GTEST_SKIP() << "mounting a noexec tmpfs is not permitted here, so the fallbacks cannot be shown";
    EXPECT_EQ(*problems, "");
}

INSTANTIATE_TEST_SUITE_P(Ways, NoexecTempDirectory,
                         ::testing::Values(NoexecCase{"memory", false, false, true},
                                           NoexecCase{"runtime_directory", true, true, true},
                                           NoexecCase{"nowhere", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No /proc (an empty one in a mount namespace): no handle has a path, so the library and the
// tune go by their names in the private directory; where that fails too, /proc is named as the cause.
struct WithoutProcCase {
    const char* name;
    // Mount flags for the private tmpfs that TMPDIR points to.
    unsigned long tmpFlags;
    bool plays;
};

// gtest shows a case by its name, not as raw bytes.
void PrintTo(const WithoutProcCase& c, std::ostream* out) { *out << c.name; }

class WithoutProc : public BassModTest, public ::testing::WithParamInterface<WithoutProcCase> {};

TEST_P(WithoutProc, TheFilesGoByTheirNamesInThePrivateDirectoryOrProcIsNamedAsTheCause) {
    const WithoutProcCase& c = GetParam();
    const auto problems = InPrivateTmpfs(c.tmpFlags, "mode=0700", [&](const std::string& privateTmp) -> std::string {
        // A tiny tmpfs over /proc leaves it empty, so no descriptor has a path there.
        if (mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0) return "cannot hide /proc";
        const ScopedEnv tmp("TMPDIR", privateTmp);
        const ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        auto player = Player("stub_complete");
        std::string problems;
        if (player->PlayModule(module) != c.plays) problems += "plays is not " + std::to_string(c.plays) + "; ";
        const std::vector<std::string> calls = log.Calls();
        // Without /proc, the tune must be loaded by its file path in the private directory.
        const std::string load = "MusicLoad(0," + player->FModuleFile + ",0,0,261) size " + std::to_string(module.size());
        if (c.plays && std::find(calls.begin(), calls.end(), load) == calls.end()) problems += "not: " + load + "; ";
        // On a noexec TMPDIR without /proc, the single report must name /proc as the cause.
        const bool namesProc = reports.size() == 1 && reports[0].ends_with("/proc is not mounted, and loading it from anywhere else needs it");
        if (c.plays ? !reports.empty() : !namesProc) problems += "reported: " + (reports.empty() ? "" : reports[0]);
        player->StopModule();
        return problems;
    });
    if (!problems) GTEST_SKIP() << "mounting is not permitted here, so /proc cannot be hidden";
    EXPECT_EQ(*problems, "");
}

// The tmpfs that allows programs plays by file names. The noexec one fails, because every fallback
// needs /proc.
INSTANTIATE_TEST_SUITE_P(TempDirectories, WithoutProc,
                         ::testing::Values(WithoutProcCase{"AllowsPrograms", 0, true},
                                           WithoutProcCase{"Noexec", MS_NOEXEC, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Someone takes over the private directory's name while the intro runs: a link to their folder,
// or an empty directory of their own.
class NameTakenOver : public BassModTest, public ::testing::WithParamInterface<bool> {};

// The private directory is renamed away and a link or an empty directory is put under its old name
// before play. The player still writes into the renamed directory and loads its own tune, so it
// does not look its directory up by name again.
TEST_P(NameTakenOver, TheNewcomerIsLeftAsItWasAndTheRunKeepsToItsOwnDirectory) {
    const bool byLink = GetParam();
    auto player = Player("stub_complete");
    // FTempDir ends with a separator, so parent_path gives the directory itself: "T/abc/" gives
    // "T/abc".
    const fs::path name = fs::path(player->FTempDir).parent_path();
    const fs::path movedAway = tmp.Path() + "/moved-away";
    fs::rename(name, movedAway);
    ScratchDir folder;
    for (const char* file : {"BassMod.dll", "Module.mod", "notes"}) std::ofstream(folder.Path() + "/" + file) << "theirs";
    if (byLink) {
        fs::create_directory_symlink(folder.Path(), name);
    } else {
        fs::create_directory(name);
    }

    EXPECT_TRUE(player->PlayModule(module));
    EXPECT_EQ(fs::file_size(movedAway / "Module.mod"), module.size()) << "written into its own directory";
    const std::vector<std::string> calls = CallsByHandle(log);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "MusicLoad(0,/proc/self/fd/N,0,0,261) size " + std::to_string(module.size())),
              calls.end())
        << "its own tune was loaded";
    player->StopModule();

    // Neither stop nor cleanup touches the newcomer or anything reached through it.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"BassMod.dll", "Module.mod", "notes"}));
    EXPECT_EQ(Contents(folder.Path() + "/Module.mod"), "theirs");
    EXPECT_EQ(fs::is_symlink(name), byLink);
    EXPECT_TRUE(fs::exists(name)) << "the newcomer stays";
    // The moved directory is emptied of the player's files, while the directory itself stays under
    // its new name.
    EXPECT_TRUE(fs::is_empty(movedAway)) << "its own files are gone all the same";
}

// The true case puts a symlink under the old name, the false case an empty directory.
INSTANTIATE_TEST_SUITE_P(Newcomers, NameTakenOver, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Link" : "Directory"; });

// A child process writes both files and then calls _exit, which skips every destructor, so a dead
// run's directory is left behind. A new player must remove it at construction but keep folders
// that merely share the name prefix.
TEST_F(BassModTest, AtStartADeadRunsDirectoryGoesAndTheUsersFoldersOfThePatternStay) {
    const pid_t child = fork();
    if (child == 0) {  // a run killed after writing both files: it ends without any cleanup
        auto player = Player("stub_complete");
        player->WriteBlockToFile(player->FDllName, images.back());
        player->WriteBlockToFile("Module.mod", module);
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    ASSERT_EQ(tmp.Entries().size(), 1u);
    // The only entry is the directory left by the dead child.
    const std::string dead = tmp.Entries().front();
    // mktemp -d velmora-XXXXXX with a file; a checkout; a folder of captured frames.
    const std::vector<std::string> users{"velmora-Tmp001", "velmora-master", "velmora-frames"};
    for (const std::string& name : users) fs::create_directory(tmp.Path() + "/" + name);
    std::ofstream(tmp.Path() + "/velmora-Tmp001/Module.mod") << "mine";
    fs::create_directory(tmp.Path() + "/velmora-master/src");
    std::ofstream(tmp.Path() + "/velmora-master/src/main.c") << "int main;";
    std::ofstream(tmp.Path() + "/velmora-frames/frame-000000.png") << "png";
    // The user folders get the same 0700 mode as a private directory, so mode alone cannot tell
    // them apart.
    for (const std::string& name : users) fs::permissions(tmp.Path() + "/" + name, fs::perms::owner_all);

    auto player = Player("stub_complete");

    std::vector<std::string> left = tmp.Entries();
    // Names the new player's own directory, so only the other entries are compared.
    std::erase(left, fs::path(player->FTempDir).parent_path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"velmora-Tmp001", "velmora-frames", "velmora-master"}))
        << "the dead run's " << dead << " goes";
    EXPECT_EQ(Contents(tmp.Path() + "/velmora-Tmp001/Module.mod"), "mine");
    EXPECT_EQ(Contents(tmp.Path() + "/velmora-master/src/main.c"), "int main;");
    EXPECT_EQ(Contents(tmp.Path() + "/velmora-frames/frame-000000.png"), "png");
}

// Each write replaces the file: the full module, then 10 bytes, then nothing. The size follows
// each write, and the file stays at 0600.
TEST_F(BassModTest, WriteBlockToFileReplacesAndWritesEmptyBlocks) {
    auto player = Player("stub_complete");
    const std::string path = player->FModuleFile;
    player->WriteBlockToFile("Module.mod", module);
    player->WriteBlockToFile("Module.mod", std::span<const std::uint8_t>(module).first(10));
    EXPECT_EQ(fs::file_size(path), 10u);
    player->WriteBlockToFile("Module.mod", {});
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// With an empty library image, PlayModule returns false, no stub is called and nothing remains in
// TMPDIR.
TEST_F(BassModTest, WithoutALibraryNothingIsWrittenAndNothingPlays) {
    TBassMOD player(nullptr, {});
    EXPECT_FALSE(player.PlayModule(module));
    EXPECT_FALSE(player.FActive);
    player.StopModule();
    EXPECT_TRUE(tmp.Entries().empty());
    EXPECT_TRUE(log.Calls().empty());
}

// Deleting the temp files before any play, and then stopping, calls nothing and leaves TMPDIR
// empty.
TEST_F(BassModTest, StopBeforePlayAndDeleteWhenGoneDoNothingButTidyUp) {
    auto player = Player("stub_complete");
    player->DeleteTempFiles();
    player->StopModule();
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(tmp.Entries().empty());
}

// tmp comes before tmpdir, because members are built in declaration order.
struct WithScratchTempDir {
    ScratchDir tmp;
    ScopedEnv tmpdir{"TMPDIR", tmp.Path()};
};

// The frame step with a music start that raises: reported once, the tick counted, the show on.
struct UnusableTempDir {
    // The holder exists, but TMPDIR names a subdirectory that does not, so no private directory
    // can be made.
    ScratchDir holder;
    ScopedEnv tmpdir{"TMPDIR", holder.Path() + "/missing"};
};

// The base listed first is built first, so TMPDIR is already unusable when IntroFixture makes its
// player.
class FailingMusicStart : private UnusableTempDir, public IntroFixture {
protected:
    FailingMusicStart() : IntroFixture(MusicStart::ThroughLibrary) {}
};

// Over 120 ticks, the failure appears on stderr as exactly one line, with no message box, and
// frames are still presented.
TEST_F(FailingMusicStart, IsReportedOnceAndTheIntroRunsOn) {
    ::testing::internal::CaptureStderr();
    TickUntil(120);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_NE(reported.find("cannot create a private directory"), std::string::npos) << reported;
    EXPECT_TRUE(screen.Errors().empty()) << "no message box stops the show";
    EXPECT_GT(screen.PresentCount(), 0) << "frames are drawn after tick 100";
}

// The music library cannot write its files because the private directory has gone: the report
// carries the system's reason.
class VanishingTempDir : private WithScratchTempDir, public IntroFixture {
protected:
    VanishingTempDir() : IntroFixture(MusicStart::ThroughLibrary) {}
};

TEST_F(VanishingTempDir, TheFileCreationErrorIsLoggedWithTheSystemsReason) {
    // The private directory is removed after the fixture has built its player but before the ticks
    // start the music. The single stderr line then carries strerror(ENOENT) in parentheses.
    fs::remove_all(frmMain->BassMod->FTempDir);
    ::testing::internal::CaptureStderr();
    TickUntil(120);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, "velmora test: cannot create " + frmMain->BassMod->FTempDir + "BassMod.dll (" +
                            std::strerror(ENOENT) + ")\n");
}

// No sound output: the audio system knows no such driver.
struct WithoutSoundOutput : WithScratchTempDir {
    // An unknown driver makes the library's Init fail.
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
};

// WithoutSoundOutput comes first, so both environment variables are set before IntroFixture is
// built.
class NoSoundOutput : protected WithoutSoundOutput, public IntroFixture {
protected:
    NoSoundOutput() : IntroFixture(MusicStart::ThroughLibrary) {}
    ~NoSoundOutput() override { UnbindMusicLibrary(); }  // for the next test, should this one fail
};

// Standard error goes to a file while this lives, which can be read meanwhile.
class StderrToFile {
public:
    // stderr is flushed first, so text already buffered goes to the old destination. dup2 then
    // points descriptor 2 at the file, and the extra descriptor is closed. If open fails, dup2
    // fails on -1 and stderr stays as it was.
    explicit StderrToFile(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    // Flushes what the redirected stream still holds, restores the original descriptor 2 and
    // closes the saved copy.
    ~StderrToFile() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

    // Reopens the file by path, so the text can be read while stderr is still being written to it.
    std::string Text() const {
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
    // Member initializers run before the constructor body, so this copy is the original stderr,
    // taken before dup2 replaces it.
    int saved_ = dup(STDERR_FILENO);
};

// The refusal is said by the intro when it comes within the library's short wait for it, and by
// the library's watch when it comes later, as on a slow machine: either way once. The show does
// not wait for it, so the test does, for the line that comes within a few seconds either way.
TEST_F(NoSoundOutput, IsSaidOnceAndTheIntroRunsOn) {
    // logDir is declared first, so it is destroyed after log. stderr is therefore restored before
    // its file's directory is removed.
    const ScratchDir logDir;
    const StderrToFile log(logDir.Path() + "/stderr");
    TickUntil(200);
    EXPECT_GT(screen.PresentCount(), 0) << "frames are drawn after tick 100";
    // The refusal may come from another thread after the ticks, so the file is polled every 10 ms
    // for up to 10 s until text appears.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log.Text().empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The library bound for the failed start is released at the end, before its folder goes.
    frmMain->FormDestroy(nullptr);
    const std::string reported = log.Text();
    // Whichever side reported the refusal, there is exactly one line, and afterwards the library
    // is unbound and TMPDIR is empty.
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_NE(reported.find(": no sound: the sound output cannot be opened ("), std::string::npos) << reported;
    EXPECT_EQ(MusicLibraryHandle, nullptr);
    EXPECT_TRUE(tmp.Entries().empty());
}

}  // namespace
