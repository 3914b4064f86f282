// A file opened by its name (UTF-8) for a program of ours to write, as a C stream: wide on
// Windows, and never inherited by a program started meanwhile, which would keep it open.
#pragma once

#include <cstdio>
#include <string>

enum class WritingOpen {
    NewOnly,    // created with the permissions a new file gets; fails when the name is taken
    Truncated,  // created, or emptied when it exists
    Existing,   // opened as it is (a device), never created
};

// The stream (binary), or nullptr with errno saying why.
std::FILE* OpenForWriting(const std::string& path, WritingOpen how);
