/*
 * Implements the shared helpers of the music tests: the path of a stub library under
 * VELMORA_STUB_DIR, the whole contents of a file as bytes, and a call log whose file lives in a
 * scratch directory and is named to the stubs through VELMORA_STUB_LOG while the log object lives.
 */
#include "MusicTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string StubPath(const std::string& name) { return std::string(VELMORA_STUB_DIR) + "/lib" + name + ".so"; }

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The header declares dir_, path_ and env_ in that order, so path_ is built inside the scratch
// directory and the environment variable then points at it; reordering those members would read
// them before they are set.
StubCallLog::StubCallLog() : path_(dir_.Path() + "/calls.log"), env_("VELMORA_STUB_LOG", path_) {}

std::vector<std::string> StubCallLog::Calls() const {
    std::ifstream file(path_);
    std::vector<std::string> calls;
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    return calls;
}

void StubCallLog::Clear() const { std::filesystem::remove(path_); }
