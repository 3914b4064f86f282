#include "FileRange.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

namespace {

// The path is UTF-8; Windows takes it as UTF-16, so no character is lost to the ANSI code page.
std::wstring Wide(const char* path) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
    wide.pop_back();  // the terminator, which the string keeps itself
    return wide;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// Fills data from the file's position `from` on; false on a read error or an early end.
bool ReadAt(HANDLE file, std::uint64_t from, std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        OVERLAPPED at{};
        const std::uint64_t position = from + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file, data.data() + done, want, &got, &at) || got == 0) return false;
        done += got;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileRange(const char* path, std::uint32_t offset, std::uint32_t length) {
    const std::wstring widePath = Wide(path);
    if (widePath.empty()) return std::nullopt;
    // A named pipe or a device could block or never end: only a file on a disk is read.
    const Handle file(CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION status{};
    if (file.Get() == INVALID_HANDLE_VALUE || GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &status) || (status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const std::uint64_t size = (std::uint64_t{status.nFileSizeHigh} << 32) | status.nFileSizeLow;
    if (size > MaxModuleFileBytes) return std::nullopt;
    const std::uint64_t available = offset < size ? size - offset : 0;
    if (length > available) return std::nullopt;
    try {
        std::vector<std::uint8_t> data(length != 0 ? length : available);
        if (!ReadAt(file.Get(), offset, data)) return std::nullopt;
        return data;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
