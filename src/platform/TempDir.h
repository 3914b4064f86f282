// A private directory for one run: mode 0700 under a random name, so no other user can plant a
// file or a link in it. It is held open from creation, and every file is written, opened and
// removed relative to that handle without following a link: when its name is taken over (by a
// link to someone's folder, say) the run keeps working in its own directory and leaves the
// newcomer alone. A lock held for the whole run marks the directory as alive, so a later run can
// tell the directories of runs that were killed and remove them.
#pragma once

#include "UniqueFd.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

class TempDir {
public:
    // The system temp directory: $TMPDIR when set, else /tmp; ends in '/'.
    static std::string SystemTempPath();

    // Creates <base>/<prefix>-XXXXXX, after removing the directories of that pattern that runs
    // which ended without their cleanup left behind. Raises Exception when base refuses it.
    explicit TempDir(const std::string& prefix, const std::string& base = SystemTempPath());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's path as created, ending in '/': for messages and for programs that take a path.
    const std::string& Path() const { return path_; }

    // Writes bytes to a new file of that name, replacing one that exists, readable only by the
    // owner. Raises Exception "Datei <path> kann nicht erstellt werden" with the system's reason.
    void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const;
    // The file opened for reading, or an invalid handle when it is missing or is a link.
    UniqueFd OpenFile(const std::string& name) const;
    // Removes the file of that name; a directory of that name stays.
    void RemoveFile(const std::string& name) const;

    // Removes the files in the directory and the directory itself (only when its name still
    // leads to it); harmless when repeated.
    void Remove();

private:
    std::string path_;
    std::string name_;
    UniqueFd parent_;
    UniqueFd dir_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Writes every byte to an open file; 0, or the system's error number.
int WriteAll(int file, std::span<const std::uint8_t> bytes);
