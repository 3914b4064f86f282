// Owns one open file of the system, closed when the object goes. What a file is, is the build's
// own: a descriptor on POSIX, a HANDLE on Windows (NativeFile.h of the sibling folder).
#pragma once

#include "NativeFile.h"

#include <utility>

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(NativeFile file) : file_(file) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle&& other) noexcept : file_(std::exchange(other.file_, NoFile)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            file_ = std::exchange(other.file_, NoFile);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    NativeFile Get() const { return file_; }
    bool Valid() const { return file_ != NoFile; }
    // Gives the file up without closing it, to an owner of another kind.
    NativeFile Release() { return std::exchange(file_, NoFile); }
    void Reset() {
        if (Valid()) CloseNativeFile(file_);
        file_ = NoFile;
    }

private:
    NativeFile file_ = NoFile;
};
