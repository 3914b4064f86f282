#include "FileRange.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Fills data from the file's position `from` on; false on a read error or an early end.
bool ReadAt(int fd, std::uint64_t from, std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(from + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileRange(const char* path, std::uint32_t offset, std::uint32_t length) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(status.st_size);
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
