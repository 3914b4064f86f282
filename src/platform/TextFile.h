// Reading the first lines of a small text file, the way the intro's text file is written on
// Windows or on Linux, with bounded memory and time whatever the file holds.
#pragma once

#include "os/RegularFile.h"  // FileExists, and the reading itself

#include <cstddef>
#include <string>
#include <vector>

// Ours: a line keeps at most this many bytes of the file; the rest of it is skipped.
constexpr std::size_t MaxLineBytes = 64 * 1024;
// No more than this many bytes of a file are ever looked at: what lies beyond reads as its end.
constexpr std::size_t MaxTextBytes = 1024 * 1024;

// The first `count` lines of the file, in Windows-1252. A line ends at CR, CR LF or a lone LF;
// the byte 0x1A ends the text like the end of the file; lines after the end read as empty.
// A file with a UTF-8 byte-order mark, or without one that is valid UTF-8 of characters
// Windows-1252 has, is converted to Windows-1252, and so is one with a UTF-16 byte-order mark
// (little- or big-endian); any other file is taken byte for byte.
// Raises Exception when the file cannot be opened or read, or is not a regular file.
std::vector<std::string> ReadTextLines(const std::string& path, std::size_t count);
