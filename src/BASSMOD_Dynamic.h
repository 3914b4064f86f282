// Run-time binding of the music library: loads it, looks up its entry points by name and keeps
// them in function pointers named after them, all or nothing. How a library is loaded is the
// build's: each links one loader of the OS layer (os/MusicLibraryLoader.h).
#pragma once

#include "bassmod_api.h"
#include "os/FileHandle.h"
#include "os/MusicLibraryLoader.h"

#include <cstdint>
#include <span>
#include <string>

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

