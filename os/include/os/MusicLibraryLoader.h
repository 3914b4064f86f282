// Loading the music library, which each system does in its own way (posix/, windows/; the page,
// which links the library in, web/). The build links one loader; the binding above it looks the
// entry points up by name and keeps them.
#pragma once

#include "os/FileHandle.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A loaded library, as the build's loader holds it.
class MusicLibrary;

// Each Open gives a library, or nullptr and why in error.
namespace MusicLibraryLoader {
MusicLibrary* Open(const std::string& path, std::string& error);
MusicLibrary* OpenFile(const FileHandle& file, std::string& error);
MusicLibrary* OpenImage(std::span<const std::uint8_t> image, std::string& error);
// The library's entry point of that name; nullptr when it has none.
using EntryPoint = void (*)();
EntryPoint Find(MusicLibrary& library, const char* name);
void Close(MusicLibrary* library);
// A path that leads to the very file held open, for a library that takes files by path; empty
// where the system offers none.
std::string PathOf(const FileHandle& file);
}  // namespace MusicLibraryLoader

// Where the library is linked into the program (the page), the program names its entry points:
// nullptr for a name it lacks.
MusicLibraryLoader::EntryPoint LinkedEntryPoint(std::string_view name);
