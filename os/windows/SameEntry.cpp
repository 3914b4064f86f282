// Windows: the folder is its volume's serial number and its file index; the last name is compared
// as the file system does, without case and without the trailing dots and spaces Windows drops.
// GetFullPathNameW resolves ".", ".." and either slash lexically, as CreateFileW will.
#include "os/SameEntry.h"

#include "os/FileHandle.h"
#include "WideText.h"

#include <windows.h>

#include <optional>

namespace {

struct Entry {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    std::wstring name;
};

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    if (full.empty()) return {};
    full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return full;
}

std::optional<Entry> EntryOf(const std::string& path) {
    const std::wstring full = FullPath(Widen(path));
    const std::size_t separator = full.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::nullopt;
    std::wstring name = full.substr(separator + 1);
    name.erase(name.find_last_not_of(L". ") + 1);
    if (name.empty()) return std::nullopt;
    // The folder, with its separator when it is a root ("Z:\"), which it needs to mean the root.
    const bool root = separator == 0 || full[separator - 1] == L':';
    const std::wstring folder = full.substr(0, root ? separator + 1 : separator);
    const FileHandle opened(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!opened.Valid() || !GetFileInformationByHandle(opened.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return Entry{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow, name};
}

}  // namespace

bool SameEntry(const std::string& a, const std::string& b) {
    const auto first = EntryOf(a);
    const auto second = EntryOf(b);
    return first && second && first->volume == second->volume && first->indexHigh == second->indexHigh &&
           first->indexLow == second->indexLow &&
           CompareStringOrdinal(first->name.c_str(), -1, second->name.c_str(), -1, TRUE) == CSTR_EQUAL;
}
