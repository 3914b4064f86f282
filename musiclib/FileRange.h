// Reading a module file for the library: only a regular file, never a device or a pipe that
// could block or run forever, and never more than a module can sensibly be.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Far beyond any tracker module; a file larger than this is refused unread.
inline constexpr std::uint64_t MaxModuleFileBytes = std::uint64_t{128} << 20;

// The bytes from offset on, length of them (0: to the end); nothing when the path is not a
// readable regular file, is too large or is shorter than asked. Never throws.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const char* path, std::uint32_t offset, std::uint32_t length);
