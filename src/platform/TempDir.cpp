#include "TempDir.h"

#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view NameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RandomPartLength = 6;

bool IsOurName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 1 + RandomPartLength || !name.starts_with(prefix) || name[prefix.size()] != '-') {
        return false;
    }
    return name.substr(prefix.size() + 1).find_first_not_of(NameCharacters) == std::string_view::npos;
}

std::string RandomName(std::string_view prefix) {
    static std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, NameCharacters.size() - 1);
    std::string name = std::string(prefix) + '-';
    for (std::size_t i = 0; i < RandomPartLength; ++i) name += NameCharacters[pick(source)];
    return name;
}

// A subdirectory opened without following a link; O_NONBLOCK so a FIFO planted under the name
// cannot stall the open (O_DIRECTORY then refuses it).
UniqueFd OpenDirectoryAt(int parent, const std::string& name) {
    return UniqueFd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

std::vector<std::string> EntryNames(int dir) {
    std::vector<std::string> names;
    const int listed = dup(dir);
    if (listed < 0) return names;
    DIR* stream = fdopendir(listed);
    if (stream == nullptr) {
        close(listed);
        return names;
    }
    rewinddir(stream);  // the duplicate shares its position with the handle
    while (const dirent* entry = readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(stream);
    return names;
}

// Removes the empty directory name in parent only while that name still leads to the one known.
void RemoveDirectoryIfSame(int parent, const std::string& name, const struct stat& known) {
    struct stat now {};
    if (fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (now.st_dev == known.st_dev && now.st_ino == known.st_ino) unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes exactly these names and the marker (never a subdirectory), then the directory when
// that leaves it empty.
void RemoveOurs(int parent, const std::string& name, int dir, const std::vector<std::string>& fileNames,
                const struct stat& known) {
    for (const std::string& file : fileNames) unlinkat(dir, file.c_str(), 0);
    unlinkat(dir, TempDir::MarkerName, 0);
    RemoveDirectoryIfSame(parent, name, known);
}

bool IsOwnedBy(const struct stat& status, mode_t type) {
    return (status.st_mode & S_IFMT) == type && status.st_uid == geteuid();
}

// A run's directory holds its marker and nothing but regular files of the names a run writes.
bool HoldsOnlyOurFiles(int dir, const std::vector<std::string>& fileNames) {
    for (const std::string& entry : EntryNames(dir)) {
        if (entry == TempDir::MarkerName) continue;
        struct stat status {};
        if (std::find(fileNames.begin(), fileNames.end(), entry) == fileNames.end() ||
            fstatat(dir, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
            return false;
        }
    }
    return true;
}

// A directory of our pattern is a dead run's only when it is provably ours: a real directory (not
// a link) of this user with mode 0700, holding our marker (a regular file, not a link) that
// nobody holds locked, and nothing else but the files a run writes. Anything else is left as it is.
// A base that can be written but not listed (mode 1733, a known hardening) has no sweep.
void RemoveDeadRuns(int parent, std::string_view prefix, const std::vector<std::string>& fileNames) {
    const UniqueFd listed(openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.Valid()) return;
    for (const std::string& name : EntryNames(listed.Get())) {
        if (!IsOurName(name, prefix)) continue;
        const UniqueFd dir = OpenDirectoryAt(parent, name);
        struct stat status {};
        if (!dir.Valid() || fstat(dir.Get(), &status) != 0) continue;
        if (!IsOwnedBy(status, S_IFDIR) || (status.st_mode & 07777) != 0700) continue;
        const UniqueFd marker(openat(dir.Get(), TempDir::MarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat markerStatus {};
        if (!marker.Valid() || fstat(marker.Get(), &markerStatus) != 0 || !IsOwnedBy(markerStatus, S_IFREG)) continue;
        if (flock(marker.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (HoldsOnlyOurFiles(dir.Get(), fileNames)) RemoveOurs(parent, name, dir.Get(), fileNames, status);
    }
}

// Creates the marker, locked before it carries its name, so no other run's sweep can take the new
// directory for a dead one. Without locks (some file systems) the directory stays unmarked, and
// later runs leave it alone.
UniqueFd MarkAsLiving(int dir) {
    const std::string pending = std::string(TempDir::MarkerName) + ".new";
    UniqueFd marker(openat(dir, pending.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!marker.Valid()) return marker;
    if (fchmod(marker.Get(), 0600) != 0 || flock(marker.Get(), LOCK_EX | LOCK_NB) != 0 || renameat(dir, pending.c_str(), dir, TempDir::MarkerName) != 0) {
        unlinkat(dir, pending.c_str(), 0);
        marker.Reset();
    }
    return marker;
}

// Ours: the message is English like every other; the system's reason, in its own language, follows.
[[noreturn]] void FailToCreate(const std::string& shownPath, int error) {
    throw Exception("cannot create " + shownPath, std::strerror(error));
}

void WriteFileAt(int dir, const std::string& name, std::span<const std::uint8_t> bytes, const std::string& shownPath) {
    if (unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) FailToCreate(shownPath, errno);
    const int file = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) FailToCreate(shownPath, errno);
    // The mode is set, not left to the umask: a file the owner cannot read back is of no use.
    int error = fchmod(file, 0600) != 0 ? errno : WriteAll(file, bytes);
    // Some file systems report a full disk only when the file is closed.
    if (close(file) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlinkat(dir, name.c_str(), 0);
        FailToCreate(shownPath, error);
    }
}

// The directories of this process that are still to be removed: exit() (as Xlib calls it when
// the display connection is lost) removes them as well.
std::vector<TempDir*>& Living() {
    static auto* living = new std::vector<TempDir*>;  // never destroyed: exit handlers still need it
    return *living;
}

pid_t exitOwner = 0;  // a forked child that exits leaves its parent's directories alone

void RemoveLivingAtExit() {
    if (getpid() != exitOwner) return;
    while (!Living().empty()) Living().back()->Remove();
}

void KeepForExit(TempDir* dir) {
    static const bool registered = [] {
        exitOwner = getpid();
        return std::atexit(RemoveLivingAtExit) == 0;
    }();
    if (registered) Living().push_back(dir);
}

}  // namespace

int WriteAll(int file, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = write(file, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) return errno;
        if (result == 0) return ENOSPC;
        written += static_cast<std::size_t>(result);
    }
    return 0;
}

std::string TempDir::SystemTempPath() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string path = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

TempDir::TempDir(const std::string& prefix, std::vector<std::string> fileNames, const std::string& base)
    : fileNames_(std::move(fileNames)) {
    const std::string shownBase = base.empty() || base.back() == '/' ? base : base + '/';
    const auto fail = [&](int error) {
        throw Exception("cannot create a private directory in " + shownBase, std::strerror(error));
    };
    // Only a path to the base, not a listing: creating in it then needs write permission alone.
    parent_ = UniqueFd(open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent_.Valid()) fail(errno);
    RemoveDeadRuns(parent_.Get(), prefix, fileNames_);

    // A random name nobody can predict; until it holds the marker no sweep touches it.
    for (int attempt = 0; name_.empty(); ++attempt) {
        std::string name = RandomName(prefix);
        if (mkdirat(parent_.Get(), name.c_str(), 0700) == 0) {
            name_ = std::move(name);
        } else if (errno != EEXIST || attempt == 100) {
            fail(errno);
        }
    }
    // The mode is set, not left to the umask: 0500 (umask 0277) would refuse our own files, and
    // only a directory of mode 0700 is ever swept as a dead run's. Only the owner may change a
    // mode, so a name taken over meanwhile leads to nothing this could open up.
    (void)!fchmodat(parent_.Get(), name_.c_str(), 0700, 0);  // the mode is checked below
    dir_ = OpenDirectoryAt(parent_.Get(), name_);
    struct stat status {};
    if (!dir_.Valid() || fstat(dir_.Get(), &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & 07777) != 0700) {
        const int error = dir_.Valid() ? EPERM : errno;
        unlinkat(parent_.Get(), name_.c_str(), AT_REMOVEDIR);
        fail(error);
    }
    marker_ = MarkAsLiving(dir_.Get());
    device_ = status.st_dev;
    inode_ = status.st_ino;
    path_ = shownBase + name_ + '/';
    KeepForExit(this);
}

TempDir::~TempDir() { Remove(); }

void TempDir::WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
    // Only the names it was made for: a later run's sweep removes no other.
    if (std::find(fileNames_.begin(), fileNames_.end(), name) == fileNames_.end()) FailToCreate(path_ + name, EPERM);
    if (!dir_.Valid()) FailToCreate(path_ + name, ENOENT);
    WriteFileAt(dir_.Get(), name, bytes, path_ + name);
}

UniqueFd TempDir::OpenFile(const std::string& name) const {
    return UniqueFd(openat(dir_.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

void TempDir::RemoveFile(const std::string& name) const {
    if (dir_.Valid()) unlinkat(dir_.Get(), name.c_str(), 0);
}

void TempDir::Remove() {
    if (!dir_.Valid()) return;
    struct stat known {};
    known.st_dev = device_;
    known.st_ino = inode_;
    RemoveOurs(parent_.Get(), name_, dir_.Get(), fileNames_, known);
    marker_.Reset();
    dir_.Reset();
    parent_.Reset();
    std::erase(Living(), this);
}

