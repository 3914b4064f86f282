#include "os/WritingFile.h"

#include "WideText.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

std::FILE* OpenForWriting(const std::string& path, WritingOpen how) {
    const int flags = how == WritingOpen::NewOnly     ? _O_CREAT | _O_EXCL
                      : how == WritingOpen::Truncated ? _O_CREAT | _O_TRUNC
                                                      : 0;
    // Not inherited: ffmpeg is started with the handles it is given inheritable, and one of ours
    // held open there would keep a finished output from being renamed into place.
    const int file = _wopen(Widen(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT | flags, _S_IREAD | _S_IWRITE);
    if (file < 0) return nullptr;
    std::FILE* const stream = _fdopen(file, "wb");
    if (stream == nullptr) {
        const int error = errno;
        _close(file);
        errno = error;
    }
    return stream;
}
