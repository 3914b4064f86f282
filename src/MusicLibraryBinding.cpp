// The part of the binding every loader shares: the handle, the entry points and the rule that
// only a named directory counts.
#include "MusicLibraryBinding.h"

#include "BASSMOD_Dynamic.h"

void* MusicLibraryHandle = nullptr;
std::string MusicLibraryBindFailure;

#define VELMORA_DEFINE_ENTRY_POINT(result, name, parameters) result(*name) parameters = nullptr;
BASSMOD_ENTRY_POINTS(VELMORA_DEFINE_ENTRY_POINT)
#undef VELMORA_DEFINE_ENTRY_POINT

bool BindMusicLibrary(const std::string& directory, const std::string& fileName) {
    if (MusicLibraryHandle != nullptr) return true;
    // A bare file name would make the loader search its library path: only a named directory counts.
    if (directory.empty()) {
        MusicLibraryBindFailure = "no directory given";
        return false;
    }
    return LoadMusicLibrary((directory.back() == '/' ? directory : directory + '/') + fileName);
}

const std::string& MusicLibraryBindError() { return MusicLibraryBindFailure; }
