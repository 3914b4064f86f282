// Run-time binding of the music library: loads it, looks up its entry points by name and keeps
// them in function pointers named after them, all or nothing. How a library is loaded is the
// build's: each build links one loader (os/*/MusicLibraryLoader.cpp on the desktop,
// BASSMOD_Linked.cpp in the page), which provides MusicLibraryLoader below.
#pragma once

#include "bassmod.h"
#include "os/FileHandle.h"

#include <cstdint>
#include <span>
#include <string>

// A loaded library, as the build's loader holds it.
class MusicLibrary;

// The bound library; nullptr while none is bound.
extern MusicLibrary* MusicLibraryHandle;

// The entry points: meaningful only while MusicLibraryHandle is set.
#define VELMORA_DECLARE_ENTRY_POINT(result, name, parameters) extern result(*name) parameters;
BASSMOD_ENTRY_POINTS(VELMORA_DECLARE_ENTRY_POINT)
#undef VELMORA_DECLARE_ENTRY_POINT

// Loads directory/fileName and resolves every entry point; true when bound on return.
// Already bound: true at once, without looking at the arguments (so for the two below as well).
// An empty directory binds nothing.
bool BindMusicLibrary(const std::string& directory, const std::string& fileName);
// As BindMusicLibrary, from the library file held open by file: through its handle, so a link
// swapped in under its name is never followed.
bool BindMusicLibraryFile(const FileHandle& file);
// As BindMusicLibrary, from the library's bytes: for where no directory allows programs.
bool BindMusicLibraryImage(std::span<const std::uint8_t> image);
// Why the last bind that returned false did so: the loader's own words, or the entry point the
// library lacks.
const std::string& MusicLibraryBindError();
// Frees the loaded module (BASSMOD_MusicFree) and releases the library; harmless when unbound.
void UnbindMusicLibrary();

// What the build's loader provides. Each Open gives a library, or nullptr and why in error.
namespace MusicLibraryLoader {
MusicLibrary* Open(const std::string& path, std::string& error);
MusicLibrary* OpenFile(const FileHandle& file, std::string& error);
MusicLibrary* OpenImage(std::span<const std::uint8_t> image, std::string& error);
// Sets every entry point the library has; one it lacks becomes nullptr.
void LookUp(MusicLibrary& library);
void Close(MusicLibrary* library);
// A path that leads to the very file held open, for a library that takes files by path; empty
// where the system offers none.
std::string PathOf(const FileHandle& file);
}  // namespace MusicLibraryLoader
