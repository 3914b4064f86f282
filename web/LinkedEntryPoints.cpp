// The entry points of the music library linked into the page, by the names a loaded library
// exports them under: the build renames them Linked... so that the intro's function pointers can
// keep the plain names.
#include "bassmod_api.h"
#include "os/MusicLibraryLoader.h"

#include <array>
#include <utility>

extern "C" {
#define VELMORA_DECLARE_LINKED(result, name, parameters) result Linked##name parameters;
BASSMOD_ENTRY_POINTS(VELMORA_DECLARE_LINKED)
#undef VELMORA_DECLARE_LINKED
}

MusicLibraryLoader::EntryPoint LinkedEntryPoint(std::string_view name) {
    static const std::array entryPoints{
#define VELMORA_NAME_LINKED(result, name, parameters) \
    std::pair{std::string_view(#name), reinterpret_cast<MusicLibraryLoader::EntryPoint>(&Linked##name)},
        BASSMOD_ENTRY_POINTS(VELMORA_NAME_LINKED)
#undef VELMORA_NAME_LINKED
    };
    for (const auto& [linkedName, entryPoint] : entryPoints) {
        if (linkedName == name) return entryPoint;
    }
    return nullptr;
}
