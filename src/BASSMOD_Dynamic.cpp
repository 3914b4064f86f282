/*
 * Defines the global handle and one null pointer per entry point, and fills them through Bind.
 * Each public bind function calls Bind with its own way of opening the library. Bind looks up
 * every name and keeps the library only when none is missing. Otherwise it closes the library and
 * leaves the reason in bindError.
 */
#include "BASSMOD_Dynamic.h"

MusicLibrary* MusicLibraryHandle = nullptr;

#define VELMORA_DEFINE_ENTRY_POINT(result, name, parameters) result(*name) parameters = nullptr;
BASSMOD_ENTRY_POINTS(VELMORA_DEFINE_ENTRY_POINT)
#undef VELMORA_DEFINE_ENTRY_POINT

namespace {

std::string bindError;

// Binds what open gives when it has every entry point, else gives it back.
template <typename Opener>
bool Bind(Opener open) {
    // A library already bound wins. The opener is never run, so a later bind with other arguments
    // changes nothing.
    if (MusicLibraryHandle != nullptr) return true;
    MusicLibrary* const library = open(bindError);
    if (library == nullptr) return false;

    // Every name is looked up, even after one is missing.
#define VELMORA_LOOK_UP(result, name, parameters) \
    name = reinterpret_cast<result(*) parameters>(MusicLibraryLoader::Find(*library, #name));
    BASSMOD_ENTRY_POINTS(VELMORA_LOOK_UP)
#undef VELMORA_LOOK_UP
    bool complete = true;
#define VELMORA_CHECK(result, name, parameters)  \
    if (complete && name == nullptr) {            \
        complete = false;                         \
        bindError = "it lacks " #name;            \
    }
    // Only the first missing name goes into bindError, since complete turns false there.
    BASSMOD_ENTRY_POINTS(VELMORA_CHECK)
#undef VELMORA_CHECK
    if (!complete) {
        MusicLibraryLoader::Close(library);
        return false;
    }
    MusicLibraryHandle = library;
    return true;
}

}  // namespace

bool BindMusicLibrary(const std::string& directory, const std::string& fileName) {
    return Bind([&](std::string& error) -> MusicLibrary* {
        // A bare file name would make the loader search its library path: only a named directory counts.
        if (directory.empty()) {
            error = "no directory given";
            return nullptr;
        }
        // A slash is added only when missing. "/tmp/x" and "/tmp/x/" both become "/tmp/x/" +
        // fileName.
        return MusicLibraryLoader::Open((directory.back() == '/' ? directory : directory + '/') + fileName, error);
    });
}

bool BindMusicLibraryFile(const FileHandle& file) {
    return Bind([&](std::string& error) { return MusicLibraryLoader::OpenFile(file, error); });
}

bool BindMusicLibraryImage(std::span<const std::uint8_t> image) {
    return Bind([&](std::string& error) { return MusicLibraryLoader::OpenImage(image, error); });
}

const std::string& MusicLibraryBindError() { return bindError; }

void UnbindMusicLibrary() {
    if (MusicLibraryHandle != nullptr) {
        // The module is freed before the library is closed, because the pointer leads into the
        // library's mapping.
        if (BASSMOD_MusicFree != nullptr) BASSMOD_MusicFree();
        MusicLibraryLoader::Close(MusicLibraryHandle);
    }
    MusicLibraryHandle = nullptr;
}
