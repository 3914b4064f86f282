// What binding the music library needs from the way it is loaded: each loader (the run-time
// loader on the desktop, the linked-in library in the page) provides LoadMusicLibrary.
#pragma once

#include <string>

// Why the last binding failed; set by whichever part refuses.
extern std::string MusicLibraryBindFailure;

// Loads the library file at path and fills every entry point, all or nothing.
bool LoadMusicLibrary(const std::string& path);
