// The start-up sweep of the private directories: a run that was killed leaves its directory, the
// next run removes it, and any folder that is not provably a run's stays exactly as it is. A run
// gets a directory of its own whatever its umask and wherever it may create one.
#include "../SweepCases.h"
#include "ChildCheck.h"
#include "TestDirectories.h"
#include "os/Exception.h"
#include "os/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// The names every TempDir here is made for; WriteFile throws for any other name.
const std::vector<std::string> RunFiles{"a.bin", "b.bin"};

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Everything below a folder, links not followed: each path with its kind, mode and size.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // symlink_status records a link as a link and does not follow it, so a link that the sweep
        // swapped or followed would show up as a change.
        const fs::file_status status = entry.symlink_status();
        // Kind and permission bits as numbers, plus the size for a regular file, so any change of
        // type, mode or length makes two snapshots differ.
        std::string what = std::to_string(static_cast<int>(status.type())) + " " +
                           std::to_string(static_cast<int>(status.permissions()));
        if (status.type() == fs::file_type::regular) what += " " + std::to_string(entry.file_size());
        // Keys are relative to root, so snapshots taken before and after a sweep of the same base
        // can be compared.
        found[fs::relative(entry.path(), root).string()] = what;
    }
    return found;
}

// The snapshot of base without the directory of the run that swept it.
std::map<std::string, std::string> SnapshotBesides(const fs::path& base, const TempDir& run) {
    // Path() ends in a separator (names are appended to it directly below), so parent_path is the
    // run's directory and filename is its name in base.
    const std::string own = fs::path(run.Path()).parent_path().filename().string();
    auto found = Snapshot(base);
    // Drops every entry whose first component is the new run's directory, which the sweep's own
    // TempDir created.
    std::erase_if(found, [&](const auto& entry) { return *fs::path(entry.first).begin() == own; });
    return found;
}

// The directory of a run that was killed after writing a.bin: made in a child that ends without
// any cleanup.
fs::path DeadRun(const std::string& base) {
    // The pipe carries the path of the child's directory back to the parent.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    const pid_t child = fork();
    if (child == 0) {
        const TempDir dir("velmora", RunFiles, base);
        const std::uint8_t bytes[] = {1, 2, 3};
        dir.WriteFile("a.bin", bytes);
        const std::string path = dir.Path();
        (void)!write(pipeEnds[1], path.data(), path.size());
        // _exit skips destructors and atexit handlers, so the directory, its marker and a.bin stay
        // as a killed run would leave them.
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string path(4096, '\0');
    // A single read of up to 4096 bytes is expected to hold the whole path.
    const ssize_t length = read(pipeEnds[0], path.data(), path.size());
    close(pipeEnds[0]);
    // Reaping the child ensures it is gone before the directory is used, so nothing it held is
    // still held.
    waitpid(child, nullptr, 0);
    // Nothing read means the child failed before it could write a path.
    if (length <= 0) throw std::runtime_error("the dead run made no directory");
    path.resize(static_cast<std::size_t>(length));
    // The path ends in a separator, so parent_path strips that and gives the directory.
    return fs::path(path).parent_path();
}

// A held file is its descriptor; -1 holds nothing.
using PosixSweepCase = SweepCase<int>;

class Sweep : public ::testing::TestWithParam<PosixSweepCase> {
protected:
    // base is where runs make their directories; elsewhere is a folder that the sweep must never
    // touch.
    ScratchDir base;
    ScratchDir elsewhere;
};

const fs::path Marker = TempDir::MarkerName;

TEST_P(Sweep, RemovesOnlyADeadRunsOwnDirectoryAndLeavesEveryOtherFolderAsItIs) {
    const fs::path dir = DeadRun(base.Path());
    WriteText(elsewhere.Path() + "/theirs", "x");
    // The descriptor returned stays open until the end of the test, so a lock taken by a case is
    // held during the sweep.
    const int held = GetParam().change(dir);
    const auto before = Snapshot(base.Path());

    // Constructing the next run's TempDir sweeps base.
    const TempDir next("velmora", RunFiles, base.Path());

    // symlink_status counts a link that is left in place as existing without following it.
    EXPECT_EQ(fs::exists(fs::symlink_status(dir)), !GetParam().removed);
    if (!GetParam().removed) {
        // A folder that is kept must be unchanged down to every file, with only the new run's
        // directory added.
        EXPECT_EQ(SnapshotBesides(base.Path(), next), before) << "left exactly as it was";
    }
    EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{"theirs"});
    // Closing the descriptor also releases ALiveRun's flock.
    if (held >= 0) close(held);
}

// Links, a living run's lock and permissions are POSIX's own.
std::vector<PosixSweepCase> PosixSweepCases() {
    // -1 is what a case that holds nothing returns.
    std::vector<PosixSweepCase> cases = CommonSweepCases(-1);
    cases.insert(cases.end(), {
        PosixSweepCase{"OurFileNameAsALink",
                       [](const fs::path& dir) {
                           fs::remove(dir / "a.bin");
                           // a.bin becomes a link to a file outside the folder; the sweep must
                           // leave both the link and its target.
                           fs::create_symlink("/etc/hostname", dir / "a.bin");
                           return -1;
                       },
                       false},
        PosixSweepCase{"TheMarkerAsALink",
                       [](const fs::path& dir) {
                           fs::remove(dir / Marker);
                           fs::create_symlink("/etc/hostname", dir / Marker);
                           return -1;
                       },
                       false},
        PosixSweepCase{"ALiveRun",
                       [](const fs::path& dir) {
                           // An exclusive flock on the marker stands for a run that is still
                           // alive; the descriptor is returned so the lock lasts through the
                           // sweep.
                           const int marker = open((dir / Marker).c_str(), O_RDONLY | O_CLOEXEC);
                           flock(marker, LOCK_EX);
                           return marker;
                       },
                       false},
        PosixSweepCase{"OpenToOthers",
                       [](const fs::path& dir) {
                           // Adding read rights for group and others makes the folder no longer
                           // private, and such a folder is kept.
                           fs::permissions(dir, fs::perms::group_read | fs::perms::others_read,
                                           fs::perm_options::add);
                           return -1;
                       },
                       false},
    });
    return cases;
}

// Each instance is named after its case by SweepCaseName.
INSTANTIATE_TEST_SUITE_P(Folders, Sweep, ::testing::ValuesIn(PosixSweepCases()), SweepCaseName);

TEST(SweepNames, OnlyDirectoriesOfThePatternAreLookedAtAndLinksAreNotFollowed) {
    ScratchDir base;
    ScratchDir elsewhere;
    const fs::path linked = DeadRun(elsewhere.Path());
    // A link named like a run's directory leads to a dead run elsewhere; it must not be followed
    // into.
    fs::create_directory_symlink(linked, fs::path(base.Path()) / "velmora-Link01");
    // Dead runs renamed to names that the sweep does not take as its pattern must stay.
    fs::rename(DeadRun(base.Path()), fs::path(base.Path()) / "velmora-short");
    fs::rename(DeadRun(base.Path()), fs::path(base.Path()) / "velmora-test-Dead01");
    const fs::path otherUsers = DeadRun(base.Path());
    // Giving away the directory needs root; otherwise it is removed so that base holds only the
    // other cases.
    const bool canChown = chown(otherUsers.c_str(), 65534, 65534) == 0;
    if (!canChown) fs::remove_all(otherUsers);  // another user's directory cannot be made here
    const auto before = Snapshot(base.Path());
    const auto beforeElsewhere = Snapshot(elsewhere.Path());

    const TempDir next("velmora", RunFiles, base.Path());

    EXPECT_EQ(SnapshotBesides(base.Path(), next), before);
    // Nothing under elsewhere may change either, so the link was not followed.
    EXPECT_EQ(Snapshot(elsewhere.Path()), beforeElsewhere);
}

TEST(OwnRun, RemovesItsFilesAndDirectoryButNotWhatSomeoneElsePutThere) {
    ScratchDir base;
    const std::uint8_t bytes[] = {1};
    TempDir clean("velmora", RunFiles, base.Path());
    clean.WriteFile("a.bin", bytes);
    // A run with only its own files removes them, its marker and its directory, leaving base
    // empty.
    clean.Remove();
    EXPECT_TRUE(base.Entries().empty());

    TempDir shared("velmora", RunFiles, base.Path());
    shared.WriteFile("a.bin", bytes);
    // Path() ends in a separator, so a name is appended to it directly.
    fs::create_directory(shared.Path() + "src");
    WriteText(shared.Path() + "src/main.c", "int main;");
    shared.Remove();
    const std::string name = fs::path(shared.Path()).parent_path().filename().string();
    std::vector<std::string> left;
    // Only the paths are compared; Snapshot's map keeps them in sorted order.
    for (const auto& [path, what] : Snapshot(base.Path())) left.push_back(path);
    EXPECT_EQ(left, (std::vector<std::string>{name, name + "/src", name + "/src/main.c"}))
        << "its own file and marker go, the folder with what someone else put there stays";
}

// Sets or clears the immutable flag, as a file that cannot be removed; false where that is not
// permitted (only root may, and not every file system has it).
bool SetImmutable(const std::string& path, bool immutable) {
    const FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    int flags = 0;
    if (!file.Valid() || ioctl(file.Get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    // Sets or clears only FS_IMMUTABLE_FL and keeps every other flag the file has.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ioctl(file.Get(), FS_IOC_SETFLAGS, &flags) == 0;
}

TEST(OwnRun, ADirectoryThatCannotBeEmptiedKeepsItsMarkerSoALaterRunRemovesIt) {
    ScratchDir base;
    TempDir stuck("velmora", RunFiles, base.Path());
    const std::uint8_t bytes[] = {1};
    stuck.WriteFile("a.bin", bytes);
    const std::string file = stuck.Path() + "a.bin";
    if (!SetImmutable(file, true)) GTEST_SKIP() << "a file cannot be made immutable here";
    // Remove cannot delete the immutable a.bin, so the directory cannot be emptied.
    stuck.Remove();
    const bool markerKept = fs::exists(stuck.Path() + TempDir::MarkerName);
    // markerKept is read first and the flag cleared after, so the sweep below and the scratch
    // cleanup can delete the file whatever the expectation found.
    SetImmutable(file, false);
    EXPECT_TRUE(markerKept) << "without it no later start would take the directory for a dead run's";

    // The later run's sweep takes the kept directory for a dead run's and removes it.
    const TempDir next("velmora", RunFiles, base.Path());
    EXPECT_FALSE(fs::exists(stuck.Path()));
}

TEST(OwnRun, WritesOnlyTheNamesItWasMadeFor) {
    ScratchDir base;
    const TempDir dir("velmora", RunFiles, base.Path());
    const std::uint8_t bytes[] = {1};
    // A name not in RunFiles throws, and no file of that name may appear.
    EXPECT_ANY_THROW(dir.WriteFile("other.bin", bytes));
    EXPECT_FALSE(fs::exists(dir.Path() + "other.bin"));
}

// An ordinary user's run with an unusual umask, or in a base it may write but not list (mode
// 1733, a known hardening of /tmp).
struct UnusualBaseCase {
    const char* name;
    // Mode given to the base folder before the run.
    mode_t baseMode;
    // The umask the run's process works under.
    mode_t umask;
};

// gtest shows a case by its name, not as raw bytes.
void PrintTo(const UnusualBaseCase& c, std::ostream* out) { *out << c.name; }

class UnusualBase : public ::testing::TestWithParam<UnusualBaseCase> {};

TEST_P(UnusualBase, TheRunGetsADirectoryOfMode0700ThatTakesItsFilesAndGoesAgain) {
    const ScratchDir scratch;
    const std::string base = scratch.Path() + "/tmp";
    fs::create_directory(base);
    // Mode 0711 lets the ordinary user pass through to base without listing scratch.
    ASSERT_EQ(chmod(scratch.Path().c_str(), 0711), 0);  // passed through, not listed
    ASSERT_EQ(chmod(base.c_str(), GetParam().baseMode), 0);
    // The check runs as another user and returns its problems as text; a missing result means it
    // could not run that way.
    const auto problems = AsOrdinaryUser([&]() -> std::string {
        // Set inside the check, the umask affects only the run under test.
        umask(GetParam().umask);
        try {
            TempDir run("velmora", RunFiles, base);
            std::string problems;
            struct stat status {};
            // mkdir with 0700 would give 0500 under umask 0277 and 0600 under 0177, so exactly
            // 0700 shows that the umask did not shape the directory.
            if (stat(run.Path().c_str(), &status) != 0 || (status.st_mode & 07777) != 0700) {
                problems += "mode " + std::to_string(status.st_mode & 07777) + "; ";
            }
            const std::uint8_t bytes[] = {1, 2, 3};
            run.WriteFile("a.bin", bytes);
            const FileHandle file = run.OpenFile("a.bin");
            std::uint8_t back[4] = {};
            // Asks for up to 4 bytes but expects exactly the 3 written, the last one 3.
            if (!file.Valid() || read(file.Get(), back, sizeof back) != 3 || back[2] != 3) problems += "not read back";
            return problems;
        } catch (const Exception& error) {
            return std::string(error.what()) + " (" + error.Reason() + ")";
        }
    });
    if (!problems) GTEST_SKIP() << "only root can run a check as another user";
    EXPECT_EQ(*problems, "");
    EXPECT_TRUE(fs::is_empty(base)) << "the run's directory went with it";
}

// 01777 is a world-writable sticky base; 01733 can be written but not listed; the last two cases
// pair the plain base with umasks that would remove owner rights.
INSTANTIATE_TEST_SUITE_P(Runs, UnusualBase,
                         ::testing::Values(UnusualBaseCase{"Plain", 01777, 022},
                                           UnusualBaseCase{"WritableNotListable", 01733, 022},
                                           UnusualBaseCase{"Umask0177", 01777, 0177},
                                           UnusualBaseCase{"Umask0277", 01777, 0277}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
