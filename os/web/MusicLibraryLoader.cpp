// The page's loader. A browser has no loader for a native library, and a WebAssembly one loaded
// at run time costs megabytes and a hand-kept export list; so the page links the library in (its
// entry points renamed Linked..., which web/LinkedEntryPoints.cpp names) and binding fills the
// pointers from it. What the player writes out as the library file is a signature of the linked
// library, and binding still reads that file, so a missing or foreign file is refused as before.
#include "os/MusicLibraryLoader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <unistd.h>
#include <vector>

// The library linked into the page: there is only ever this one.
class MusicLibrary {};

namespace {
constexpr std::uint8_t LinkedLibrarySignature[] = "velmora bassmod 7.0, linked into the page\n";
MusicLibrary linkedLibrary;
}  // namespace

extern const std::span<const std::uint8_t> LibraryImage(LinkedLibrarySignature, sizeof LinkedLibrarySignature - 1);

MusicLibrary* MusicLibraryLoader::OpenImage(std::span<const std::uint8_t> image, std::string& error) {
    if (!std::equal(image.begin(), image.end(), LibraryImage.begin(), LibraryImage.end())) {
        error = "not the library linked into the page";
        return nullptr;
    }
    return &linkedLibrary;
}

MusicLibrary* MusicLibraryLoader::Open(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), {}};
    return OpenImage(image, error);
}

// The page's file system has no paths to a handle: the file is read through it.
MusicLibrary* MusicLibraryLoader::OpenFile(const FileHandle& file, std::string& error) {
    std::vector<std::uint8_t> image;
    std::uint8_t buffer[4096];
    ssize_t got = 0;
    while (file.Valid() && (got = pread(file.Get(), buffer, sizeof buffer, static_cast<off_t>(image.size()))) > 0) {
        image.insert(image.end(), buffer, buffer + got);
    }
    if (!file.Valid() || got < 0) {
        error = "the file cannot be read";
        return nullptr;
    }
    return OpenImage(image, error);
}

MusicLibraryLoader::EntryPoint MusicLibraryLoader::Find(MusicLibrary& /*library*/, const char* name) {
    return LinkedEntryPoint(name);
}

// The page's file system cannot open a handle's path, but it tells the file's own: in the page's
// memory only the page can rename anything.
std::string MusicLibraryLoader::PathOf(const FileHandle& file) {
    char path[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(file.Get())).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Nothing to give back: the linked library stays in the page.
void MusicLibraryLoader::Close(MusicLibrary* /*library*/) {}
