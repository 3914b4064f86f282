#include "OutputFile.h"

#include "os/Utf8Path.h"
#include "os/WritingFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

namespace {

// A name of our own beside the output, in plain sight and named after it: a run that is killed
// cannot remove it, and what it had written is the user's to keep or delete. No other run picks it.
std::FILE* CreateBeside(const std::string& path, std::string& temporary) {
    const std::filesystem::path output = Utf8Path(path);
    static std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = Utf8Text(output.parent_path() /
                             Utf8Path(Utf8Text(output.filename()) + "." + std::to_string(source()) + ".part"));
        std::FILE* const stream = OpenForWriting(temporary, WritingOpen::NewOnly);
        if (stream != nullptr || errno != EEXIST) return stream;
    }
    return nullptr;
}

// Something that is there and is not a regular file, such as /dev/null or a named pipe.
bool IsDevice(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(Utf8Path(path), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

OutputFile::OutputFile(std::string path, Replace replace) : path_(std::move(path)) {
    const bool device = IsDevice(path_);
    stream_ = device                        ? OpenForWriting(path_, WritingOpen::Existing)
              : replace == Replace::AtOnce ? OpenForWriting(path_, WritingOpen::Truncated)
                                           : CreateBeside(path_, temporary_);
    if (stream_ == nullptr) {
        const int error = errno;
        temporary_.clear();
        throw std::runtime_error("cannot create " + path_ + ": " + std::strerror(error));
    }
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::error_code ignored;
    if (!temporary_.empty()) std::filesystem::remove(Utf8Path(temporary_), ignored);
}

void OutputFile::Commit() {
    std::FILE* const stream = std::exchange(stream_, nullptr);
    if (stream == nullptr) return;
    // Some file systems report a full disk only when the file is flushed or closed.
    errno = 0;
    int error = std::fflush(stream) != 0 || std::ferror(stream) != 0 ? (errno != 0 ? errno : EIO) : 0;
    if (std::fclose(stream) != 0 && error == 0) error = errno;
    std::string reason = error != 0 ? std::strerror(error) : "";
    if (error == 0 && !temporary_.empty()) {
        std::error_code renamed;
        std::filesystem::rename(Utf8Path(temporary_), Utf8Path(path_), renamed);
        if (renamed) reason = renamed.message();
    }
    if (!reason.empty()) throw std::runtime_error("cannot write " + path_ + ": " + reason);
    temporary_.clear();
}
