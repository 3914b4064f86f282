// The music library's binding in the page. A browser has no loader for a native library, and a
// WebAssembly one loaded at run time costs megabytes and a hand-kept export list; so the page
// links the library in (its entry points renamed Linked...) and binding fills the pointers from
// it. What the player writes out as the library file is a signature of the linked library, and
// binding still loads that file, so a missing or foreign file is refused as before.
#include "BASSMOD_Dynamic.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

extern "C" {
#define VELMORA_DECLARE_LINKED(result, name, parameters) result Linked##name parameters;
BASSMOD_ENTRY_POINTS(VELMORA_DECLARE_LINKED)
#undef VELMORA_DECLARE_LINKED
}

namespace {
constexpr std::uint8_t LinkedLibrarySignature[] = "velmora bassmod 7.0, linked into the page\n";
}

extern const std::span<const std::uint8_t> LibraryImage(LinkedLibrarySignature, sizeof LinkedLibrarySignature - 1);

void* MusicLibraryHandle = nullptr;

#define VELMORA_DEFINE_ENTRY_POINT(result, name, parameters) result(*name) parameters = nullptr;
BASSMOD_ENTRY_POINTS(VELMORA_DEFINE_ENTRY_POINT)
#undef VELMORA_DEFINE_ENTRY_POINT

bool BindMusicLibrary(const std::string& directory, const std::string& fileName) {
    if (MusicLibraryHandle != nullptr) return true;
    if (directory.empty()) return false;

    const std::string path = (directory.back() == '/' ? directory : directory + '/') + fileName;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), {}};
    if (!file.is_open() || !std::equal(image.begin(), image.end(), LibraryImage.begin(), LibraryImage.end())) {
        return false;
    }
    MusicLibraryHandle = const_cast<std::uint8_t*>(LinkedLibrarySignature);
#define VELMORA_FILL(result, name, parameters) name = Linked##name;
    BASSMOD_ENTRY_POINTS(VELMORA_FILL)
#undef VELMORA_FILL
    return true;
}

void UnbindMusicLibrary() {
    if (MusicLibraryHandle != nullptr) BASSMOD_MusicFree();
    MusicLibraryHandle = nullptr;
}
