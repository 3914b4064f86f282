// Reading a file the user or the run gave by name (UTF-8): the intro's text file, the music
// library's tune. The open never waits (a named pipe without a writer would block it for good),
// and anything but a regular file is refused before a byte is read: a pipe, a socket or a device
// could stall the show or never end. Never throws; what went wrong is said in the system's words.
#pragma once

#include "FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class RegularFile {
public:
    enum class Failure { None, CannotOpen, CannotRead };

    explicit RegularFile(const std::string& path);

    // Why the file cannot be used: it cannot be opened, or it is open but not a regular file or
    // not readable; Reason() says more.
    Failure Failed() const { return failure_; }
    const std::string& Reason() const { return reason_; }
    // Its size when it was opened.
    std::uint64_t Size() const { return size_; }

    // Reads up to wanted bytes from offset on: how many (0 at the end), or nothing on a read error
    // (Reason() then says which).
    std::optional<std::size_t> ReadAt(std::uint64_t offset, void* into, std::size_t wanted);

private:
    void Fail(Failure failure, std::string reason);

    FileHandle file_;
    Failure failure_ = Failure::None;
    std::string reason_;
    std::uint64_t size_ = 0;
};

// True when anything (a file, a directory, a link, even a dangling one) is there under that name.
bool FileExists(const std::string& path);
