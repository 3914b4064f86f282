// The loader on Windows: the music library is a DLL, bound by its full path. The folder it is
// loaded from is searched for its own imports, and System32 for Windows' DLLs; never the working
// directory, the program's folder or PATH, where someone could have planted a DLL of a name it
// imports.
#include "os/MusicLibraryLoader.h"

#include "SystemError.h"
#include "WideText.h"

#include <windows.h>

class MusicLibrary {
public:
    explicit MusicLibrary(HMODULE module) : module_(module) {}
    ~MusicLibrary() { FreeLibrary(module_); }
    MusicLibrary(const MusicLibrary&) = delete;
    MusicLibrary& operator=(const MusicLibrary&) = delete;
    HMODULE Module() const { return module_; }

private:
    HMODULE module_;
};

MusicLibrary* MusicLibraryLoader::Open(const std::string& path, std::string& error) {
    // The error mode keeps Windows from showing a box of its own for a file it cannot load.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const HMODULE module = LoadLibraryExW(Widen(path).c_str(), nullptr,
                                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD failure = GetLastError();
    SetErrorMode(previousMode);
    if (module == nullptr) {
        error = SystemMessage(failure);
        return nullptr;
    }
    return new MusicLibrary(module);
}

// The file's full path as Windows names it now. The handle is held without write or delete
// sharing, so the file of that path cannot change until it is closed.
std::string MusicLibraryLoader::PathOf(const FileHandle& file) {
    // On the heap: mingw's compiler fails on a 64 KiB frame with the stack-clash protection on.
    std::wstring path(32768, L'\0');
    const DWORD length = file.Valid() ? GetFinalPathNameByHandleW(file.Get(), path.data(), static_cast<DWORD>(path.size()),
                                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
                                      : 0;
    if (length == 0 || length >= path.size()) return {};
    const std::wstring_view named(path.data(), length);
    // \\?\C:\... is a drive path, \\?\UNC\server\... a share; the plain forms are the ones every
    // program takes.
    if (named.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + Narrow(named.substr(8));
    if (named.starts_with(L"\\\\?\\") && named.size() < MAX_PATH + 4) return Narrow(named.substr(4));
    return Narrow(named);
}

MusicLibrary* MusicLibraryLoader::OpenFile(const FileHandle& file, std::string& error) {
    const std::string path = PathOf(file);
    if (path.empty()) {
        error = "the file's path is unknown";
        return nullptr;
    }
    return Open(path, error);
}

// Windows maps a library only from a file.
MusicLibrary* MusicLibraryLoader::OpenImage(std::span<const std::uint8_t> /*image*/, std::string& error) {
    error = "Windows loads a library only from a file";
    return nullptr;
}

MusicLibraryLoader::EntryPoint MusicLibraryLoader::Find(MusicLibrary& library, const char* name) {
    return reinterpret_cast<EntryPoint>(GetProcAddress(library.Module(), name));
}

void MusicLibraryLoader::Close(MusicLibrary* library) { delete library; }
