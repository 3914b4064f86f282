// The music library's binding in the page. A browser has no loader for a native library, and a
// WebAssembly one loaded at run time costs megabytes and a hand-kept export list; so the page
// links the library in (its entry points renamed Linked...) and binding fills the pointers from
// it. What the player writes out as the library file is a signature of the linked library, and
// binding still loads that file, so a missing or foreign file is refused as before.
#include "BASSMOD_Dynamic.h"
#include "MusicLibraryBinding.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <unistd.h>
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

namespace {

// Binds the linked library when image is its signature.
bool BindLinked(std::span<const std::uint8_t> image) {
    if (MusicLibraryHandle != nullptr) return true;
    if (!std::equal(image.begin(), image.end(), LibraryImage.begin(), LibraryImage.end())) {
        MusicLibraryBindFailure = "not the library linked into the page";
        return false;
    }
    MusicLibraryHandle = const_cast<std::uint8_t*>(LinkedLibrarySignature);
#define VELMORA_FILL(result, name, parameters) name = Linked##name;
    BASSMOD_ENTRY_POINTS(VELMORA_FILL)
#undef VELMORA_FILL
    return true;
}

}  // namespace

bool LoadMusicLibrary(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        MusicLibraryBindFailure = "cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), {}};
    return BindLinked(image);
}

// The page's file system has no paths to a handle: the file is read through it.
bool BindMusicLibraryFile(const UniqueFd& file) {
    if (MusicLibraryHandle != nullptr) return true;
    std::vector<std::uint8_t> image;
    std::uint8_t buffer[4096];
    ssize_t got = 0;
    while (file.Valid() && (got = pread(file.Get(), buffer, sizeof buffer, static_cast<off_t>(image.size()))) > 0) {
        image.insert(image.end(), buffer, buffer + got);
    }
    if (!file.Valid() || got < 0) {
        MusicLibraryBindFailure = "the file cannot be read";
        return false;
    }
    return BindLinked(image);
}

bool BindMusicLibraryImage(std::span<const std::uint8_t> image) { return BindLinked(image); }

void UnbindMusicLibrary() {
    if (MusicLibraryHandle != nullptr) BASSMOD_MusicFree();
    MusicLibraryHandle = nullptr;
}
