// POSIX: the folder is its device and inode; the last name is compared byte for byte.
#include "os/SameEntry.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace {

// The folder's device and inode, plus the last name as written.
struct Entry {
    dev_t device;
    ino_t inode;
    std::string name;
};

std::optional<Entry> EntryOf(const std::string& path) {
    const std::filesystem::path name(path);
    const std::string last = name.filename().string();
    // A path ending in a slash has an empty last name, so "dir/" has no entry.
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    const std::filesystem::path folder = name.parent_path().empty() ? "." : name.parent_path();
    struct stat status {};
    // stat follows links, so two spellings that lead to the same folder compare equal.
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return Entry{status.st_dev, status.st_ino, last};
}

}  // namespace

bool SameEntry(const std::string& a, const std::string& b) {
    const auto first = EntryOf(a);
    const auto second = EntryOf(b);
    // Both paths must resolve to an entry: "x/f" matches "./x/f", but "x/F" does not.
    return first && second && first->device == second->device && first->inode == second->inode &&
           first->name == second->name;
}
