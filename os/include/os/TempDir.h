// Ours: a private directory for one run, under a random name, that only its user may open, so no
// other user can plant a file or a link in it. Its first file is a marker held for the whole run:
// a later run's start-up sweep removes a directory of a run that was killed only when it is this
// user's, holds the marker unheld, and nothing but the files a run writes, so a folder of the same
// pattern that is not ours is never touched. Every file is written, opened and removed without
// following a link. How each system keeps these promises is its sibling's (posix/, windows/).
#pragma once

#include "FileHandle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TempDir {
public:
    // The system temp directory ($TMPDIR or /tmp; %TMP% on Windows), ending in its separator.
    // Raises Exception where the system gives none (a %TMP% longer than Windows allows).
    static std::string SystemTempPath();
    // The environment variable a user sets to choose it: TMPDIR on POSIX, TMP on Windows.
    static const char* PathVariable();

    // The marker's name: a regular file, held by the run that made it.
    static constexpr const char* MarkerName = "velmora-run.lock";

    // Creates <base>/<prefix>-XXXXXX for the files named in fileNames, after removing the
    // directories of that pattern that runs which ended without their cleanup left behind.
    // Raises Exception when base refuses it.
    TempDir(const std::string& prefix, std::vector<std::string> fileNames, const std::string& base = SystemTempPath());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory's path as created, ending in its separator: for messages and for programs
    // that take a path.
    const std::string& Path() const { return path_; }

    // Writes bytes to a new file of that name (one of fileNames), replacing one that exists,
    // readable only by the owner. Raises Exception "cannot create <path>" with the system's reason.
    void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const;
    // The file opened for reading, or an invalid handle when it is missing or is a link.
    FileHandle OpenFile(const std::string& name) const;
    // Removes the file of that name; a directory of that name stays.
    void RemoveFile(const std::string& name) const;

    // Removes its files, the marker and the directory itself (only while it is still the one
    // made and nothing else was put in it); harmless when repeated.
    void Remove();

private:
    struct Folder;  // what the system's sibling holds open
    std::string path_;
    std::vector<std::string> fileNames_;
    std::unique_ptr<Folder> folder_;
};
