// The private directory on Windows. The folder carries a protected DACL that grants its user
// alone (by SID) full control, inherited by every file in it. It is held open from creation
// without delete sharing, so nobody can rename or remove it under the run; so is the marker, and a
// later run's sweep tells a living run from a dead one by whether the marker can be opened for
// deletion. Names are opened without following a reparse point (a link or a junction).
#include "os/TempDir.h"

#include "os/RunFolderName.h"
#include "SystemError.h"
#include "UserSid.h"
#include "WideText.h"
#include "os/Exception.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

struct TempDir::Folder {
    std::wstring path;  // ends in a backslash
    FileHandle directory;
    FileHandle marker;
};

namespace {

// The opens here all refuse to follow a reparse point; backup semantics let a directory be opened
// at all, and are ignored for a file.
FileHandle OpenName(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition) {
    return FileHandle(CreateFileW(path.c_str(), access, sharing, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr));
}

// A directory for the run: readable and removable through the handle, and held so that nobody
// renames or removes it meanwhile.
FileHandle OpenRunDirectory(const std::wstring& path) {
    return OpenName(path, FILE_LIST_DIRECTORY | READ_CONTROL | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    OPEN_EXISTING);
}

enum class Kind { File, Directory, Other };

Kind KindOf(const FileHandle& file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)) return Kind::Other;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::Other;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::File;
}

std::wstring OwnerOf(const FileHandle& file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    std::wstring text = SidText(owner);
    LocalFree(descriptor);
    return text;
}

// Owned by the user, and a protected DACL with one entry: the user's full control, inherited by
// files and folders inside. An elevated process would otherwise give Administrators the folder.
class PrivateSecurity {
public:
    explicit PrivateSecurity(const std::wstring& user) {
        const std::wstring text = L"O:" + user + L"D:P(A;OICI;FA;;;" + user + L")";
        ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
    }
    ~PrivateSecurity() { LocalFree(descriptor_); }
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;

    bool Valid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

struct Entry {
    std::string name;
    DWORD attributes;
};

// What a folder holds, read through its handle: no second open, so it is the very folder held.
// Nothing when it cannot be read.
std::optional<std::vector<Entry>> Entries(const FileHandle& directory) {
    std::vector<Entry> entries;
    // On the heap, 8-byte aligned as the records are: a 64 KiB frame with stack-clash protection
    // stops mingw's compiler.
    std::vector<std::uint64_t> records(8 * 1024);
    const auto* buffer = reinterpret_cast<const std::byte*>(records.data());
    const auto bufferBytes = static_cast<DWORD>(records.size() * sizeof records[0]);
    for (FILE_INFO_BY_HANDLE_CLASS part = FileIdBothDirectoryRestartInfo;; part = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(directory.Get(), part, records.data(), bufferBytes)) {
            if (GetLastError() == ERROR_NO_MORE_FILES) return entries;
            return std::nullopt;
        }
        for (std::size_t at = 0;;) {
            const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + at);
            const std::wstring_view name(found->FileName, found->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") entries.push_back({Narrow(name), found->FileAttributes});
            if (found->NextEntryOffset == 0) break;
            at += found->NextEntryOffset;
        }
    }
}

bool IsPlainFile(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Marks an open file or an empty folder to go when its handle closes, and closes it.
void DeleteThrough(FileHandle& file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (file.Valid()) SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
    file.Reset();
}

// Removes exactly these names (DeleteFileW never removes a folder and takes a link itself, not what
// it leads to), then the marker and the folder. A file that stays (a library still loaded) keeps
// the marker too, so a later start takes the folder for a dead run's and tries again; without
// it, no start would ever touch the folder.
void RemoveOurs(const std::wstring& path, const std::vector<std::string>& fileNames, FileHandle& marker,
                FileHandle& directory) {
    bool emptied = true;
    for (const std::string& file : fileNames) {
        if (!DeleteFileW((path + Widen(file)).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) emptied = false;
    }
    if (!emptied) {
        directory.Reset();  // the marker stays, and goes unheld when its holder closes it
        return;
    }
    DeleteThrough(marker);
    DeleteThrough(directory);
}

// A run's folder holds its marker and nothing but plain files of the names a run writes.
bool HoldsOnlyOurFiles(const FileHandle& directory, const std::vector<std::string>& fileNames) {
    const auto entries = Entries(directory);
    return entries && std::ranges::all_of(*entries, [&](const Entry& entry) {
        const bool ours = entry.name == TempDir::MarkerName || std::ranges::count(fileNames, entry.name) != 0;
        return ours && IsPlainFile(entry.attributes);
    });
}

// A folder of our pattern is a dead run's only when it is provably ours: a real folder (not a
// junction) owned by this user, holding our marker (a plain file) that no living run holds, and
// nothing else but the files a run writes. Anything else is left as it is.
void RemoveDeadRuns(const std::wstring& base, const FileHandle& baseFolder, std::string_view prefix,
                    const std::vector<std::string>& fileNames, const std::wstring& user) {
    for (const Entry& entry : Entries(baseFolder).value_or(std::vector<Entry>())) {
        if (!IsRunFolderName(entry.name, prefix) || (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
        const std::wstring path = base + Widen(entry.name) + L'\\';
        FileHandle directory = OpenRunDirectory(path);
        if (KindOf(directory) != Kind::Directory || OwnerOf(directory) != user) continue;
        // A living run holds its marker without delete sharing: only a dead run's opens for deletion.
        FileHandle marker = OpenName(path + Widen(TempDir::MarkerName), DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING);
        if (KindOf(marker) != Kind::File || !HoldsOnlyOurFiles(directory, fileNames)) continue;
        RemoveOurs(path, fileNames, marker, directory);
    }
}

[[noreturn]] void FailToCreate(const std::string& shownPath, DWORD error) {
    throw Exception("cannot create " + shownPath, SystemMessage(error));
}

// Writes every byte to an open file; 0, or the system's error code.
DWORD WriteAll(const FileHandle& file, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t MostAtOnce = 1 << 30;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), MostAtOnce));
        if (!::WriteFile(file.Get(), bytes.data(), wanted, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_DISK_FULL;
        bytes = bytes.subspan(written);
    }
    return 0;
}

// The directories of this process that are still to be removed: exit() removes them as well.
std::vector<TempDir*>& Living() {
    static auto* living = new std::vector<TempDir*>;  // never destroyed: exit handlers still need it
    return *living;
}

void RemoveLivingAtExit() {
    while (!Living().empty()) Living().back()->Remove();
}

void KeepForExit(TempDir* dir) {
    static const bool registered = std::atexit(RemoveLivingAtExit) == 0;
    if (registered) Living().push_back(dir);
}

// The system's temp folder, ending in a backslash; nothing, and why in error, where it gives none.
std::optional<std::wstring> SystemTempFolder(DWORD& error) {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length != 0 && length <= MAX_PATH) return std::wstring(path, length);
    error = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    return std::nullopt;
}

// The variable the temp folder comes from, with its value as given ("TMP=NUL"): the first of
// those GetTempPathW looks at that is set. Empty when none is.
std::string TempVariableAsGiven() {
    for (const wchar_t* name : {L"TMP", L"TEMP", L"USERPROFILE"}) {
        std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
        if (value.size() <= 1) continue;
        value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
        return Narrow(std::wstring(name) + L'=' + value);
    }
    return {};
}

// A base as a message shows it: the system's temp folder with the variable it comes from, as the
// user wrote it, for a value such as NUL that Windows turns into a path nobody recognises.
std::string ShownBase(const std::wstring& base) {
    DWORD error = 0;
    const std::string variable = TempVariableAsGiven();
    return base == SystemTempFolder(error) && !variable.empty() ? Narrow(base) + " from " + variable : Narrow(base);
}

}  // namespace

const char* TempDir::PathVariable() { return "TMP"; }

std::string TempDir::SystemTempPath() {
    DWORD error = 0;
    const auto folder = SystemTempFolder(error);
    // Ours: Windows takes no temp folder longer than MAX_PATH; that is said, rather than another
    // folder taken in its place.
    const std::string variable = TempVariableAsGiven();
    if (!folder) {
        throw Exception("cannot create a private directory in " + (variable.empty() ? "the temp folder" : variable),
                        SystemMessage(error));
    }
    return Narrow(*folder);
}

TempDir::TempDir(const std::string& prefix, std::vector<std::string> fileNames, const std::string& base)
    : fileNames_(std::move(fileNames)), folder_(std::make_unique<Folder>()) {
    std::wstring wideBase = Widen(base);
    if (!wideBase.empty() && wideBase.back() != L'\\' && wideBase.back() != L'/') wideBase += L'\\';
    const auto fail = [&](DWORD error) {
        throw Exception("cannot create a private directory in " + ShownBase(wideBase), SystemMessage(error));
    };
    const std::wstring user = UserSid();
    PrivateSecurity security(user);
    if (user.empty() || !security.Valid()) fail(GetLastError());
    const FileHandle baseFolder = OpenName(wideBase, FILE_LIST_DIRECTORY,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!baseFolder.Valid()) fail(GetLastError());
    if (KindOf(baseFolder) != Kind::Directory) fail(ERROR_DIRECTORY);
    RemoveDeadRuns(wideBase, baseFolder, prefix, fileNames_, user);

    // A random name nobody can predict; until it holds the marker no sweep touches it.
    std::wstring path;
    for (int attempt = 0; path.empty(); ++attempt) {
        std::wstring candidate = wideBase + Widen(NewRunFolderName(prefix));
        if (CreateDirectoryW(candidate.c_str(), security.Attributes())) {
            path = std::move(candidate);
        } else if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) {
            fail(GetLastError());
        }
    }
    folder_->directory = OpenRunDirectory(path);
    if (KindOf(folder_->directory) != Kind::Directory || OwnerOf(folder_->directory) != user) {
        const DWORD error = folder_->directory.Valid() ? ERROR_ACCESS_DENIED : GetLastError();
        folder_->directory.Reset();
        RemoveDirectoryW(path.c_str());
        fail(error);
    }
    folder_->path = path + L'\\';
    // Without a marker (a file system that refuses it) the folder stays unmarked, and later runs
    // leave it alone.
    folder_->marker = OpenName(folder_->path + Widen(MarkerName), GENERIC_READ | DELETE, FILE_SHARE_READ, CREATE_NEW);
    path_ = Narrow(folder_->path);
    KeepForExit(this);
}

TempDir::~TempDir() { Remove(); }

void TempDir::WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
    // Only the names it was made for: a later run's sweep removes no other.
    if (std::ranges::count(fileNames_, name) == 0) FailToCreate(path_ + name, ERROR_ACCESS_DENIED);
    if (!folder_->directory.Valid()) FailToCreate(path_ + name, ERROR_PATH_NOT_FOUND);
    const std::wstring path = folder_->path + Widen(name);
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) FailToCreate(path_ + name, GetLastError());
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) FailToCreate(path_ + name, GetLastError());
    if (const DWORD error = WriteAll(file, bytes); error != 0) {
        file.Reset();
        DeleteFileW(path.c_str());
        FailToCreate(path_ + name, error);
    }
}

FileHandle TempDir::OpenFile(const std::string& name) const {
    if (!folder_->directory.Valid()) return {};
    // Shared for reading only: while it is held, nobody can change or replace the file.
    FileHandle file = OpenName(folder_->path + Widen(name), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    return KindOf(file) == Kind::File ? std::move(file) : FileHandle();
}

void TempDir::RemoveFile(const std::string& name) const {
    if (folder_->directory.Valid()) DeleteFileW((folder_->path + Widen(name)).c_str());
}

void TempDir::Remove() {
    if (!folder_->directory.Valid()) return;
    RemoveOurs(folder_->path, fileNames_, folder_->marker, folder_->directory);
    std::erase(Living(), this);
}
