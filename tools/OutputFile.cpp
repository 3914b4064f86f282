#include "OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name of our own beside the output: hidden, and no other run picks it.
int CreateBeside(const std::string& path, std::string& temporary) {
    const std::filesystem::path output(path);
    static std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = (output.parent_path() / ("." + output.filename().string() + "." + std::to_string(source()))).string();
        // 0666 as for any new file: the umask decides, as it would for the file itself.
        const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) return file;
    }
    return -1;
}

}  // namespace

OutputFile::OutputFile(std::string path, Replace replace) : path_(std::move(path)) {
    struct stat existing {};
    const bool device = ::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
    const bool direct = device || replace == Replace::AtOnce;
    const int file = device ? ::open(path_.c_str(), O_WRONLY | O_CLOEXEC)
                     : direct ? ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                              : CreateBeside(path_, temporary_);
    if (!direct && file < 0) temporary_.clear();
    if (file >= 0) stream_ = ::fdopen(file, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        if (file >= 0) ::close(file);
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(error));
    }
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Commit() {
    std::FILE* const stream = std::exchange(stream_, nullptr);
    if (stream == nullptr) return;
    // Some file systems report a full disk only when the file is flushed or closed.
    errno = 0;
    int error = std::fflush(stream) != 0 || std::ferror(stream) != 0 ? (errno != 0 ? errno : EIO) : 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno;
    if (error == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
    temporary_.clear();
}
