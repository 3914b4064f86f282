#include "BASSMOD_Dynamic.h"

#include "MusicLibraryBinding.h"
#include "platform/TempDir.h"

#include <dlfcn.h>
#include <sys/mman.h>

bool LoadMusicLibrary(const std::string& path) {
    // RTLD_LOCAL: the library's names stay out of the program's namespace, so a second copy
    // loaded from another path never resolves to this one's symbols.
    MusicLibraryHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (MusicLibraryHandle == nullptr) {
        // The loader names the file first; the caller knows which file it gave.
        const std::string said = dlerror();
        MusicLibraryBindFailure = said.starts_with(path + ": ") ? said.substr(path.size() + 2) : said;
        return false;
    }

    // Every name is looked up, even after one is missing.
#define VELMORA_LOOK_UP(result, name, parameters) \
    name = reinterpret_cast<result(*) parameters>(dlsym(MusicLibraryHandle, #name));
    BASSMOD_ENTRY_POINTS(VELMORA_LOOK_UP)
#undef VELMORA_LOOK_UP

    bool complete = true;
#define VELMORA_CHECK(result, name, parameters)        \
    if (complete && name == nullptr) {                  \
        complete = false;                               \
        MusicLibraryBindFailure = "it lacks " #name;    \
    }
    BASSMOD_ENTRY_POINTS(VELMORA_CHECK)
#undef VELMORA_CHECK
    if (!complete) {
        dlclose(MusicLibraryHandle);
        MusicLibraryHandle = nullptr;
    }
    return MusicLibraryHandle != nullptr;
}

// The loader opens the file again by the path of its handle, which leads to this very file.
bool BindMusicLibraryFile(const UniqueFd& file) { return BindMusicLibrary("/proc/self/fd", std::to_string(file.Get())); }

bool BindMusicLibraryImage(std::span<const std::uint8_t> image) {
    const UniqueFd file(memfd_create("BassMod.dll", MFD_CLOEXEC));
    if (!file.Valid() || WriteAll(file.Get(), image) != 0) {
        MusicLibraryBindFailure = "no memory file for it";
        return MusicLibraryHandle != nullptr;
    }
    return BindMusicLibraryFile(file);
}

void UnbindMusicLibrary() {
    if (MusicLibraryHandle != nullptr) {
        if (BASSMOD_MusicFree != nullptr) BASSMOD_MusicFree();
        dlclose(MusicLibraryHandle);
    }
    MusicLibraryHandle = nullptr;
}
