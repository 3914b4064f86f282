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

// Empties a directory through its handle; links are removed, never followed.
void RemoveContents(int dir) {
    for (const std::string& name : EntryNames(dir)) {
        if (unlinkat(dir, name.c_str(), 0) == 0 || errno != EISDIR) continue;
        if (const UniqueFd inner = OpenDirectoryAt(dir, name); inner.Valid()) RemoveContents(inner.Get());
        unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes the empty directory name in parent only while that name still leads to the one known.
void RemoveDirectoryIfSame(int parent, const std::string& name, const struct stat& known) {
    struct stat now {};
    if (fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (now.st_dev == known.st_dev && now.st_ino == known.st_ino) unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// A directory of our pattern is a dead run's when it is provably ours and nobody holds its lock:
// a real directory (not a link) of this user with mode 0700. A live run holds the lock from
// before its directory gets that mode until it ends.
void RemoveDeadRuns(int parent, std::string_view prefix) {
    for (const std::string& name : EntryNames(parent)) {
        if (!IsOurName(name, prefix)) continue;
        const UniqueFd dir = OpenDirectoryAt(parent, name);
        struct stat status {};
        if (!dir.Valid() || fstat(dir.Get(), &status) != 0) continue;
        if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 07777) != 0700) continue;
        if (flock(dir.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        RemoveContents(dir.Get());
        RemoveDirectoryIfSame(parent, name, status);
    }
}

[[noreturn]] void FailToCreate(const std::string& shownPath, int error) {
    throw Exception("Datei " + shownPath + " kann nicht erstellt werden", std::strerror(error));
}

void WriteFileAt(int dir, const std::string& name, std::span<const std::uint8_t> bytes, const std::string& shownPath) {
    if (unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) FailToCreate(shownPath, errno);
    const int file = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) FailToCreate(shownPath, errno);
    int error = WriteAll(file, bytes);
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

TempDir::TempDir(const std::string& prefix, const std::string& base) {
    const std::string shownBase = base.empty() || base.back() == '/' ? base : base + '/';
    const auto fail = [&](int error) {
        throw Exception("cannot create a private directory in " + shownBase + ": " + std::strerror(error));
    };
    parent_ = UniqueFd(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!parent_.Valid()) fail(errno);
    RemoveDeadRuns(parent_.Get(), prefix);

    // Made without write permission, so no earlier run's sweep takes it for dead before it is
    // locked; a random name nobody can predict.
    for (int attempt = 0; name_.empty(); ++attempt) {
        std::string name = RandomName(prefix);
        if (mkdirat(parent_.Get(), name.c_str(), 0500) == 0) {
            name_ = std::move(name);
        } else if (errno != EEXIST || attempt == 100) {
            fail(errno);
        }
    }
    dir_ = OpenDirectoryAt(parent_.Get(), name_);
    struct stat status {};
    if (!dir_.Valid() || fstat(dir_.Get(), &status) != 0 || status.st_uid != geteuid()) {
        const int error = dir_.Valid() ? EPERM : errno;
        unlinkat(parent_.Get(), name_.c_str(), AT_REMOVEDIR);
        fail(error);
    }
    // A file system without locks leaves the directory unmarked; later runs then cannot lock it
    // either and leave it alone.
    flock(dir_.Get(), LOCK_EX | LOCK_NB);
    if (fchmod(dir_.Get(), 0700) != 0) {
        const int error = errno;
        RemoveDirectoryIfSame(parent_.Get(), name_, status);
        fail(error);
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    path_ = shownBase + name_ + '/';
    KeepForExit(this);
}

TempDir::~TempDir() { Remove(); }

void TempDir::WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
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
    RemoveContents(dir_.Get());
    struct stat known {};
    known.st_dev = device_;
    known.st_ino = inode_;
    RemoveDirectoryIfSame(parent_.Get(), name_, known);
    dir_.Reset();
    parent_.Reset();
    std::erase(Living(), this);
}

