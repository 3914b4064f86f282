// The private directory on POSIX: mode 0700. It is held open from creation, and every file is
// written, opened and removed relative to that handle without following a link: when its name is
// taken over (by a link to someone's folder, say) the run keeps working in its own directory and
// leaves the newcomer alone. The marker is locked (flock) for the whole run.
#include "os/TempDir.h"

#include "WriteAll.h"
#include "os/RunFolderName.h"
#include "os/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TempDir::Folder {
    std::string name;
    FileHandle parent;
    FileHandle marker;
    FileHandle dir;
    dev_t device = 0;
    ino_t inode = 0;
};

namespace {

// A subdirectory opened without following a link; O_NONBLOCK so a FIFO planted under the name
// cannot stall the open (O_DIRECTORY then refuses it).
FileHandle OpenDirectoryAt(int parent, const std::string& name) {
    return FileHandle(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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

// Removes exactly these names (never a subdirectory), then the marker and the directory. A file
// that stays keeps the marker too, so a later start takes the directory for a dead run's and
// tries again; without it, no start would ever touch the directory.
void RemoveOurs(int parent, const std::string& name, int dir, const std::vector<std::string>& fileNames,
                const struct stat& known) {
    bool emptied = true;
    for (const std::string& file : fileNames) {
        if (unlinkat(dir, file.c_str(), 0) != 0 && errno != ENOENT) emptied = false;
    }
    if (!emptied) return;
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
    const FileHandle listed(openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listed.Valid()) return;
    for (const std::string& name : EntryNames(listed.Get())) {
        if (!IsRunFolderName(name, prefix)) continue;
        const FileHandle dir = OpenDirectoryAt(parent, name);
        struct stat status {};
        if (!dir.Valid() || fstat(dir.Get(), &status) != 0) continue;
        if (!IsOwnedBy(status, S_IFDIR) || (status.st_mode & 07777) != 0700) continue;
        const FileHandle marker(openat(dir.Get(), TempDir::MarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat markerStatus {};
        if (!marker.Valid() || fstat(marker.Get(), &markerStatus) != 0 || !IsOwnedBy(markerStatus, S_IFREG)) continue;
        if (flock(marker.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (HoldsOnlyOurFiles(dir.Get(), fileNames)) RemoveOurs(parent, name, dir.Get(), fileNames, status);
    }
}

// Creates the marker, locked before it carries its name, so no other run's sweep can take the new
// directory for a dead one. Without locks (some file systems) the directory stays unmarked, and
// later runs leave it alone.
FileHandle MarkAsLiving(int dir) {
    const std::string pending = std::string(TempDir::MarkerName) + ".new";
    FileHandle marker(openat(dir, pending.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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


const char* TempDir::PathVariable() { return "TMPDIR"; }

std::string TempDir::SystemTempPath() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string path = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

TempDir::TempDir(const std::string& prefix, std::vector<std::string> fileNames, const std::string& base)
    : fileNames_(std::move(fileNames)), folder_(std::make_unique<Folder>()) {
    const std::string shownBase = base.empty() || base.back() == '/' ? base : base + '/';
    const auto fail = [&](int error) {
        throw Exception("cannot create a private directory in " + shownBase, std::strerror(error));
    };
    // Only a path to the base, not a listing: creating in it then needs write permission alone.
    folder_->parent = FileHandle(open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_->parent.Valid()) fail(errno);
    RemoveDeadRuns(folder_->parent.Get(), prefix, fileNames_);

    // A random name nobody can predict; until it holds the marker no sweep touches it.
    for (int attempt = 0; folder_->name.empty(); ++attempt) {
        std::string name = NewRunFolderName(prefix);
        if (mkdirat(folder_->parent.Get(), name.c_str(), 0700) == 0) {
            folder_->name = std::move(name);
        } else if (errno != EEXIST || attempt == 100) {
            fail(errno);
        }
    }
    // The mode is set, not left to the umask: 0500 (umask 0277) would refuse our own files, and
    // only a directory of mode 0700 is ever swept as a dead run's. Only the owner may change a
    // mode, so a name taken over meanwhile leads to nothing this could open up.
    (void)!fchmodat(folder_->parent.Get(), folder_->name.c_str(), 0700, 0);  // the mode is checked below
    folder_->dir = OpenDirectoryAt(folder_->parent.Get(), folder_->name);
    struct stat status {};
    if (!folder_->dir.Valid() || fstat(folder_->dir.Get(), &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & 07777) != 0700) {
        const int error = folder_->dir.Valid() ? EPERM : errno;
        unlinkat(folder_->parent.Get(), folder_->name.c_str(), AT_REMOVEDIR);
        fail(error);
    }
    folder_->marker = MarkAsLiving(folder_->dir.Get());
    folder_->device = status.st_dev;
    folder_->inode = status.st_ino;
    path_ = shownBase + folder_->name + '/';
    KeepForExit(this);
}

TempDir::~TempDir() { Remove(); }

void TempDir::WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
    // Only the names it was made for: a later run's sweep removes no other.
    if (std::find(fileNames_.begin(), fileNames_.end(), name) == fileNames_.end()) FailToCreate(path_ + name, EPERM);
    if (!folder_->dir.Valid()) FailToCreate(path_ + name, ENOENT);
    WriteFileAt(folder_->dir.Get(), name, bytes, path_ + name);
}

FileHandle TempDir::OpenFile(const std::string& name) const {
    return FileHandle(openat(folder_->dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

void TempDir::RemoveFile(const std::string& name) const {
    if (folder_->dir.Valid()) unlinkat(folder_->dir.Get(), name.c_str(), 0);
}

void TempDir::Remove() {
    if (!folder_->dir.Valid()) return;
    struct stat known {};
    known.st_dev = folder_->device;
    known.st_ino = folder_->inode;
    RemoveOurs(folder_->parent.Get(), folder_->name, folder_->dir.Get(), fileNames_, known);
    folder_->marker.Reset();
    folder_->dir.Reset();
    folder_->parent.Reset();
    std::erase(Living(), this);
}

