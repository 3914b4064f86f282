// Directories and environment for one test: a scratch directory, the same as the working
// directory, and an environment variable set for a while.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fresh directory of its own in the system temp directory, removed with what it holds.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }  // no trailing '/'
    std::vector<std::string> Entries() const;          // names, sorted

private:
    std::string path_;
};

// A fresh, empty scratch directory as the working directory for as long as the object lives.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    // Writes a file in the working directory, byte for byte.
    static void Write(const std::string& name, std::string_view bytes);

private:
    std::string previous_;
    ScratchDir directory_;
};

// Sets an environment variable (or unsets it) for the object's life.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};
