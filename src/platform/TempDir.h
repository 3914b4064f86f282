// Ours: a private directory for one run, mode 0700 under a random name, so no other user can plant
// a file or a link in it. It is held open from creation, and every file is written, opened and
// removed relative to that handle without following a link: when its name is taken over (by a link
// to someone's folder, say) the run keeps working in its own directory and leaves the newcomer
// alone. Its first file is a marker, locked for the whole run: a later run removes a directory of
// a run that was killed only when it holds the marker, unlocked, and nothing but the files a run
// writes there, so a folder of the same pattern that is not ours is never touched.
#pragma once

#include "UniqueFd.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

class TempDir {
public:
    // The system temp directory: $TMPDIR when set, else /tmp; ends in '/'.
    static std::string SystemTempPath();

    // The marker's name: a regular file, locked by the run that made it.
    static constexpr const char* MarkerName = "velmora-run.lock";

    // Creates <base>/<prefix>-XXXXXX for the files named in fileNames, after removing the
    // directories of that pattern that runs which ended without their cleanup left behind.
    // Raises Exception when base refuses it.
    TempDir(const std::string& prefix, std::vector<std::string> fileNames, const std::string& base = SystemTempPath());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's path as created, ending in '/': for messages and for programs that take a path.
    const std::string& Path() const { return path_; }

    // Writes bytes to a new file of that name (one of fileNames), replacing one that exists,
    // readable only by the owner. Raises Exception "cannot create <path>" with
    // the system's reason.
    void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const;
    // The file opened for reading, or an invalid handle when it is missing or is a link.
    UniqueFd OpenFile(const std::string& name) const;
    // Removes the file of that name; a directory of that name stays.
    void RemoveFile(const std::string& name) const;

    // Removes its files, the marker and the directory itself (only when its name still leads to it
    // and nothing else was put in it); harmless when repeated.
    void Remove();

private:
    std::string path_;
    std::string name_;
    std::vector<std::string> fileNames_;
    UniqueFd parent_;
    UniqueFd marker_;
    UniqueFd dir_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Writes every byte to an open file; 0, or the system's error number.
int WriteAll(int file, std::span<const std::uint8_t> bytes);
