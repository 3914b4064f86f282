#include "os/WritingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

std::FILE* OpenForWriting(const std::string& path, WritingOpen how) {
    const int flags = how == WritingOpen::NewOnly     ? O_CREAT | O_EXCL
                      : how == WritingOpen::Truncated ? O_CREAT | O_TRUNC
                                                      : 0;
    // 0666 as for any new file: the umask decides, as it would for a file another program made.
    const int file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    if (file < 0) return nullptr;
    std::FILE* const stream = ::fdopen(file, "wb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(file);
        errno = error;
    }
    return stream;
}
