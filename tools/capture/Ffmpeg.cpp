#include "Ffmpeg.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

std::optional<std::string> FindFfmpeg() { return FindProgram("ffmpeg"); }

namespace {

constexpr auto Grace = std::chrono::seconds(5);

struct Interrupts {
    std::mutex guard;
    ChildProcess* running = nullptr;  // the ffmpeg that runs, if one does
    int count = 0;
    bool ended = false;  // ffmpeg was ended: none starts again
};

// Never destroyed: the grace's thread may still wake while the program ends.
Interrupts& State() {
    static auto* state = new Interrupts;
    return *state;
}

void EndFfmpeg(Interrupts& state) {
    state.ended = true;
    if (state.running != nullptr) state.running->Kill();
}

}  // namespace

// A stuck ffmpeg (one that stops reading, or never exits) would otherwise hold the capture for
// good: blocked writing to the pipe or waiting for the process.
void InterruptFfmpeg() {
    Interrupts& state = State();
    const std::lock_guard lock(state.guard);
    if (state.count++ > 0) return EndFfmpeg(state);
    try {
        std::thread([] {
            std::this_thread::sleep_for(Grace);
            const std::lock_guard later(State().guard);
            EndFfmpeg(State());
        }).detach();
    } catch (const std::system_error&) {
        EndFfmpeg(state);  // no thread for the grace (a process limit): no grace
    }
}

FfmpegProcess::FfmpegProcess(const std::string& program, const std::vector<std::string>& arguments,
                             bool feedStdin) {
    Interrupts& state = State();
    const std::lock_guard lock(state.guard);
    if (state.ended) throw std::runtime_error("interrupted: ffmpeg is not started again");
    process_ = std::make_unique<ChildProcess>(program, arguments, feedStdin, true);
    relay_ = std::thread([this] { Relay(); });
    state.running = process_.get();
}

FfmpegProcess::~FfmpegProcess() {
    {
        const std::lock_guard lock(State().guard);
        if (State().running == process_.get()) State().running = nullptr;
    }
    process_->Kill();  // the relay ends with ffmpeg's output
    if (relay_.joinable()) relay_.join();
    process_.reset();
}

void FfmpegProcess::Relay() {
    std::string line;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, process_->Output()) != nullptr) {
        std::fputs(chunk, stderr);
        for (const char* c = chunk; *c != '\0'; ++c) {
            if (*c != '\n' && *c != '\r') {
                line += *c;
            } else if (!line.empty()) {
                lastLine_ = std::exchange(line, {});
            }
        }
    }
    if (!line.empty()) lastLine_ = line;
}

bool FfmpegProcess::Finish() {
    const bool succeeded = process_->Wait();
    {
        const std::lock_guard lock(State().guard);
        State().running = nullptr;
    }
    if (relay_.joinable()) relay_.join();
    return succeeded;
}

std::string FfmpegProcess::Reason(const std::string& what) const {
    return lastLine_.empty() ? what + ", without a message" : what + ": " + lastLine_;
}

void FfmpegProcess::Wait() {
    if (Finish()) return;
    ThrowIfEnded();
    throw std::runtime_error(Reason("ffmpeg failed"));
}

void FfmpegProcess::ThrowIfEnded() const {
    const std::lock_guard lock(State().guard);
    if (State().ended) {
        throw std::runtime_error("ffmpeg had not finished " + std::to_string(Grace.count()) +
                                 " s after the interrupt and was ended");
    }
}

void FfmpegProcess::ThrowEndedEarly() {
    Finish();
    ThrowIfEnded();
    throw std::runtime_error(Reason("ffmpeg ended before it had the whole video"));
}

namespace {
// ffmpeg reads an argument that begins with "-" as an option and one like "name:rest" as a
// protocol: with "file:" in front a path can only be the file of that name.
std::string FileArgument(const std::string& path) { return "file:" + path; }
}  // namespace

std::vector<std::string> EncodeVideoArguments(const std::string& videoPath) {
    return {"-hide_banner", "-loglevel", "error", "-y", "-f", "yuv4mpegpipe", "-i", "-",
            "-c:v", "libx264", "-preset", "medium", "-crf", "16", "-pix_fmt", "yuv420p",
            // The stream is BT.601 studio range: say so, so that players convert it back right.
            "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m",
            "-color_range", "tv", FileArgument(videoPath)};
}

std::vector<std::string> MuxArguments(const std::string& videoPath, const std::string& wavPath, long delaySamples,
                                      const std::string& mp4Path) {
    return {"-hide_banner", "-loglevel", "error", "-y", "-i", FileArgument(videoPath), "-i", FileArgument(wavPath),
            "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy",
            "-af", "adelay=delays=" + std::to_string(delaySamples) + "S:all=1",
            "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
            // Said, not guessed from the name: the file is written under a temporary one.
            "-f", "mp4", FileArgument(mp4Path)};
}
