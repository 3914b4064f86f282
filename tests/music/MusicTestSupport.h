// What the music tests share: the stub libraries built beside them and the stubs' call log.
#pragma once

#include "TestDirectories.h"

#include <cstdint>
#include <string>
#include <vector>

// Path of the stub library built as lib<name>.so (stub_complete, stub_missing_one, ...).
std::string StubPath(const std::string& name);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

// The calls the stub libraries record while the object lives, one per line.
class StubCallLog {
public:
    StubCallLog();
    std::vector<std::string> Calls() const;
    void Clear() const;

private:
    ScratchDir dir_;
    std::string path_;
    ScopedEnv env_;
};
