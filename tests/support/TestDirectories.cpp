/*
 * Per-test file system and environment helpers, each undoing its change in its destructor.
 * ScratchDir creates a unique directory under the system temp directory and removes it with its
 * contents. ScopedWorkingDirectory owns one ScratchDir and makes it the working directory for its
 * lifetime. ScopedEnv saves a variable's old value, or its absence, and restores it.
 */
#include "TestDirectories.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {
// Taken before any test points TMPDIR elsewhere.
const std::filesystem::path scratchBase = std::filesystem::temp_directory_path();
}  // namespace

ScratchDir::ScratchDir() {
    std::string pattern = (scratchBase / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Restores owner permissions first, so remove_all can enter a directory a test made
    // unreadable; failures are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// previous_ is declared before directory_, so the old working directory is taken before the
// scratch directory exists; directory_ is destroyed after the destructor body, so it is removed
// only once the process has left it.
ScopedWorkingDirectory::ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory_.Path());
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void ScopedWorkingDirectory::Write(const std::string& name, std::string_view bytes) {
    // A relative name lands in the current working directory.
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // old_ stays empty when the variable was unset, so the destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}
