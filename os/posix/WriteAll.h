// Writing a whole block to a descriptor, through short writes and interruptions.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <unistd.h>

// Every byte written to an open file; 0, or the system's error number.
inline int WriteAll(int file, std::span<const std::uint8_t> bytes) {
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
