#include "os/RegularFile.h"

#include "SystemError.h"
#include "WideText.h"

#include <windows.h>

#include <algorithm>

RegularFile::RegularFile(const std::string& path)
    // Every sharing allowed, as a reader that takes nothing away from the file's owner.
    : file_(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {
    // Backup semantics open a folder too, so that it is refused as on POSIX: as not a file.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file_.Valid()) {
        Fail(Failure::CannotOpen, SystemMessage(GetLastError()));
    } else if (!GetFileInformationByHandle(file_.Get(), &information)) {
        Fail(Failure::CannotRead, SystemMessage(GetLastError()));
    } else if (GetFileType(file_.Get()) != FILE_TYPE_DISK ||
               (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Fail(Failure::CannotRead, "not a regular file");
    } else {
        size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    }
}

std::optional<std::size_t> RegularFile::ReadAt(std::uint64_t offset, void* into, std::size_t wanted) {
    if (!file_.Valid()) return std::nullopt;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(file_.Get(), into, static_cast<DWORD>(std::min<std::size_t>(wanted, 1 << 30)), &got, &at)) return got;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    reason_ = SystemMessage(GetLastError());
    return std::nullopt;
}

bool FileExists(const std::string& path) {
    // The name itself counts: a link is not followed, and a file the system will not even describe
    // (one held without sharing, one this user may not look at) is there all the same.
    if (GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}
