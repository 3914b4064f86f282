// Starting a program on Windows: CreateProcessW with the program's full path and a command line
// quoted by the C runtime's rules, so that no shell and no search is ever involved.
#include "os/ChildProcess.h"

#include "CommandLine.h"
#include "os/FileHandle.h"
#include "SystemError.h"
#include "WideText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <mutex>
#include <stdexcept>

struct ChildProcess::Process {
    std::mutex guard;   // Kill against the end of Wait
    FileHandle process;  // none once waited for
};

namespace {

std::wstring EnvironmentVariable(const wchar_t* name) {
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An inheritable copy of one of our standard handles for the child, or none when we have none.
FileHandle InheritableCopy(DWORD standard) {
    const HANDLE ours = GetStdHandle(standard);
    HANDLE copy = nullptr;
    if (ours == nullptr || ours == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return {};
    }
    return FileHandle(copy);
}

HANDLE OrNone(const FileHandle& file) { return file.Valid() ? file.Get() : nullptr; }

// A pipe whose child's end alone is inherited: only then does our end's close reach the child.
bool MakePipe(FileHandle& reading, FileHandle& writing, bool childReads) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
    reading = FileHandle(readEnd);
    writing = FileHandle(writeEnd);
    SetHandleInformation(childReads ? writeEnd : readEnd, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Our end of a pipe as a C stream, which then owns it; nullptr when it cannot be one.
std::FILE* OpenStream(FileHandle& end, int access, const char* mode) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(end.Get()), access | _O_BINARY);
    if (descriptor < 0) return nullptr;
    end.Release();  // the descriptor owns it now
    std::FILE* const stream = _fdopen(descriptor, mode);
    if (stream == nullptr) _close(descriptor);
    return stream;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    // PATH alone, as on POSIX: not the working directory nor the program's own folder, where
    // Windows' own search would look first.
    const std::wstring directories = EnvironmentVariable(L"PATH");
    std::size_t start = 0;
    while (start < directories.size()) {
        const std::size_t end = std::min(directories.find(L';', start), directories.size());
        std::wstring directory = directories.substr(start, end - start);
        start = end + 1;
        std::erase(directory, L'"');
        if (directory.empty()) continue;
        if (directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
        if (const std::wstring candidate = directory + Widen(name) + L".exe"; IsFile(candidate)) return Narrow(candidate);
    }
    return std::nullopt;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool feedStdin,
                           bool readOutput)
    : process_(std::make_unique<Process>()) {
    FileHandle childInput;
    FileHandle ourInput;
    FileHandle childOutput;
    FileHandle ourOutput;
    if ((feedStdin && !MakePipe(childInput, ourInput, true)) ||
        (readOutput && !MakePipe(ourOutput, childOutput, false))) {
        throw std::runtime_error("cannot make a pipe to " + program + ": " + SystemMessage(GetLastError()));
    }
    if (!readOutput) childOutput = InheritableCopy(STD_ERROR_HANDLE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = OrNone(childInput);
    startup.hStdOutput = OrNone(childOutput);
    startup.hStdError = OrNone(childOutput);

    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments) wideArguments.push_back(Widen(argument));
    const std::wstring path = Widen(program);
    std::wstring commandLine = CommandLine(path, wideArguments);
    PROCESS_INFORMATION started{};
    // A group of its own: Ctrl+C stops the capture, which then lets the program finish what it has.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &started)) {
        throw std::runtime_error("cannot start " + program + ": " + SystemMessage(GetLastError()));
    }
    CloseHandle(started.hThread);
    process_->process = FileHandle(started.hProcess);
    // The child's ends are the child's alone: ours must close for either side to see the other end.
    childInput.Reset();
    childOutput.Reset();
    if ((feedStdin && (input_ = OpenStream(ourInput, _O_WRONLY, "wb")) == nullptr) ||
        (readOutput && (output_ = OpenStream(ourOutput, _O_RDONLY, "rb")) == nullptr)) {
        if (input_ != nullptr) std::fclose(input_);
        TerminateProcess(started.hProcess, 1);
        throw std::runtime_error("cannot connect to " + program);
    }
}

ChildProcess::~ChildProcess() {
    Kill();  // first: closing the input flushes into a pipe the program may never read
    if (input_ != nullptr) std::fclose(input_);
    if (process_->process.Valid()) WaitForSingleObject(process_->process.Get(), INFINITE);
    if (output_ != nullptr) std::fclose(output_);
}

bool ChildProcess::Wait() {
    if (input_ != nullptr) {
        std::fclose(input_);
        input_ = nullptr;
    }
    DWORD status = 1;
    if (!process_->process.Valid()) return false;
    WaitForSingleObject(process_->process.Get(), INFINITE);
    const std::lock_guard lock(process_->guard);
    GetExitCodeProcess(process_->process.Get(), &status);
    process_->process.Reset();
    return status == 0;
}

// Only the program itself: ffmpeg starts no program of its own.
void ChildProcess::Kill() {
    const std::lock_guard lock(process_->guard);
    if (process_->process.Valid()) TerminateProcess(process_->process.Get(), 1);
}
