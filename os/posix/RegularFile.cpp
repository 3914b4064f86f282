#include "os/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

RegularFile::RegularFile(const std::string& path)
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    : file_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    struct stat status {};
    if (!file_.Valid()) {
        Fail(Failure::CannotOpen, std::strerror(errno));
    } else if (fstat(file_.Get(), &status) != 0) {
        Fail(Failure::CannotRead, std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        Fail(Failure::CannotRead, "not a regular file");
    } else {
        size_ = static_cast<std::uint64_t>(status.st_size);
    }
}

std::optional<std::size_t> RegularFile::ReadAt(std::uint64_t offset, void* into, std::size_t wanted) {
    for (;;) {
        const ssize_t got = pread(file_.Get(), into, wanted, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            reason_ = std::strerror(errno);
            return std::nullopt;
        }
    }
}

bool FileExists(const std::string& path) {
    // The name itself counts, so a dangling link or a link loop is a file that cannot be read.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}
