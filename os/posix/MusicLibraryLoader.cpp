// The desktop's loader: the music library is a shared object, loaded by the system's loader.
#include "os/MusicLibraryLoader.h"

#include "WriteAll.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>

class MusicLibrary {
public:
    explicit MusicLibrary(void* sharedObject) : sharedObject_(sharedObject) {}
    ~MusicLibrary() { dlclose(sharedObject_); }
    MusicLibrary(const MusicLibrary&) = delete;
    MusicLibrary& operator=(const MusicLibrary&) = delete;
    void* SharedObject() const { return sharedObject_; }

private:
    void* sharedObject_;
};

MusicLibrary* MusicLibraryLoader::Open(const std::string& path, std::string& error) {
    // RTLD_LOCAL: the library's names stay out of the program's namespace, so a second copy
    // loaded from another path never resolves to this one's symbols.
    void* const sharedObject = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (sharedObject == nullptr) {
        // The loader names the file first; the caller knows which file it gave.
        const std::string said = dlerror();
        error = said.starts_with(path + ": ") ? said.substr(path.size() + 2) : said;
        return nullptr;
    }
    return new MusicLibrary(sharedObject);
}

// The path of the handle: opened again, it leads to this very file whatever its name is now.
// Without /proc (an empty one in a mount namespace) there is none.
std::string MusicLibraryLoader::PathOf(const FileHandle& file) {
    const std::string path = "/proc/self/fd/" + std::to_string(file.Get());
    struct stat viaPath {};
    struct stat held {};
    const bool same = file.Valid() && stat(path.c_str(), &viaPath) == 0 && fstat(file.Get(), &held) == 0 &&
                      viaPath.st_dev == held.st_dev && viaPath.st_ino == held.st_ino;
    return same ? path : std::string();
}

MusicLibrary* MusicLibraryLoader::OpenFile(const FileHandle& file, std::string& error) {
    const std::string path = PathOf(file);
    if (path.empty()) {
        error = file.Valid() ? "no path leads to the open file: /proc is not mounted" : "it cannot be opened";
        return nullptr;
    }
    return Open(path, error);
}

// Through an anonymous memory file, which needs no directory at all.
MusicLibrary* MusicLibraryLoader::OpenImage(std::span<const std::uint8_t> image, std::string& error) {
    const FileHandle file(memfd_create("BassMod.dll", MFD_CLOEXEC));
    if (!file.Valid() || WriteAll(file.Get(), image) != 0) {
        error = "no memory file for it";
        return nullptr;
    }
    return OpenFile(file, error);
}

MusicLibraryLoader::EntryPoint MusicLibraryLoader::Find(MusicLibrary& library, const char* name) {
    return reinterpret_cast<EntryPoint>(dlsym(library.SharedObject(), name));
}

void MusicLibraryLoader::Close(MusicLibrary* library) { delete library; }
