// Debian's ffmpeg (ffmpeg.exe on Windows), when it is installed: an H.264 encoder fed through a
// pipe, and the final step that puts the encoded picture and the WAV music into one MP4 file.
#pragma once

#include "os/ChildProcess.h"

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The path of the ffmpeg program found on PATH, if any.
std::optional<std::string> FindFfmpeg();

// For the capture's outside requests (any thread): the first call gives the running ffmpeg a few
// seconds to finish what it was given and then ends it with all it started; a second call ends it
// at once. Either way no ffmpeg starts after it has been ended.
void InterruptFfmpeg();

class FfmpegProcess {
public:
    // Starts ffmpeg with these arguments (after the program name); with feedStdin, its
    // standard input is a pipe given by Input(). What it says is passed on to our standard error,
    // its last line kept for the reason of a failure.
    // Raises std::runtime_error when it cannot start, or when InterruptFfmpeg has ended ffmpeg.
    FfmpegProcess(const std::string& program, const std::vector<std::string>& arguments, bool feedStdin);
    // Ends a process that was not waited for.
    ~FfmpegProcess();
    FfmpegProcess(const FfmpegProcess&) = delete;
    FfmpegProcess& operator=(const FfmpegProcess&) = delete;

    std::FILE* Input() const { return process_->Input(); }
    // Raises std::runtime_error with the reason when InterruptFfmpeg has ended ffmpeg: a write to
    // Input() that failed then failed for that, whatever its errno says.
    void ThrowIfEnded() const;
    // For a write to Input() that failed, as it does once ffmpeg has stopped reading: waits for
    // its end and raises std::runtime_error with that, or with what ThrowIfEnded says.
    [[noreturn]] void ThrowEndedEarly();
    // Closes the input and waits; raises std::runtime_error unless ffmpeg succeeded (one ended
    // by InterruptFfmpeg did not).
    void Wait();

private:
    // Closes the input, waits for the end and for the last of what ffmpeg said: true for status 0.
    bool Finish();
    void Relay();
    // what, then ffmpeg's last line.
    std::string Reason(const std::string& what) const;

    std::unique_ptr<ChildProcess> process_;
    std::thread relay_;
    std::string lastLine_;  // read only once relay_ has ended
};

// Arguments that encode a YUV4MPEG2 stream on standard input into a video-only MP4.
std::vector<std::string> EncodeVideoArguments(const std::string& videoPath);
// Arguments that put video and music into one MP4: the music delayed by delaySamples so that
// its first sample plays at the music start tick's time.
std::vector<std::string> MuxArguments(const std::string& videoPath, const std::string& wavPath, long delaySamples,
                                      const std::string& mp4Path);
