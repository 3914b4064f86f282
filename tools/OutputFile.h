// A file a tool writes, replacing one that exists only once it is complete: it is written under a
// name of its own in the same folder, <name>.<number>.part, and renamed into place by Commit, so a
// run that fails leaves what was there. A run that is killed leaves the part where the user sees
// it, beside the output it was to become. A link of that name is replaced by the file, its target
// left alone. A name that leads to something other than a regular file (a device such as
// /dev/null, a named pipe) is written directly.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
public:

    enum class Replace {
        WhenComplete,
        AtOnce,  // written directly, as into a folder of the tool's own that nobody else reads
    };

    // Raises std::runtime_error "cannot create <path>: <reason>".
    explicit OutputFile(std::string path, Replace replace = Replace::WhenComplete);
    // Without Commit the temporary file goes again.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* Stream() const { return stream_; }
    const std::string& Path() const { return path_; }
    // Where the bytes go until Commit, for a program that writes the file by name.
    const std::string& WritingPath() const { return temporary_.empty() ? path_ : temporary_; }

    // Closes the stream (a write error that shows only now included) and puts the file in place;
    // raises std::runtime_error "cannot write <path>: <reason>".
    void Commit();

private:
    std::string path_;
    std::string temporary_;  // empty when written directly
    std::FILE* stream_ = nullptr;
};
