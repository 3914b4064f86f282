#include "Ffmpeg.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::optional<std::string> FindFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t colon = std::min(directories.find(':', start), directories.size());
        const std::string directory = directories.substr(start, colon - start);
        const std::string candidate = (directory.empty() ? std::string(".") : directory) + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

namespace {

constexpr unsigned GraceSeconds = 5;

// Lock-free atomics: they are used in signal handlers.
std::atomic<pid_t> running{0};  // the group of the ffmpeg that runs, 0 while none does
std::atomic<int> interrupts{0};
std::atomic<bool> ended{false};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

extern "C" void EndFfmpeg(int /*signal*/) {
    ended = true;
    if (const pid_t group = running.load(); group > 0) ::kill(-group, SIGKILL);
}

}  // namespace

// A stuck ffmpeg (one that stops reading, or never exits) would otherwise hold the capture for
// good: blocked writing to the pipe or waiting for the process.
void InterruptFfmpeg() {
    if (interrupts.fetch_add(1) == 0) {
        ::alarm(GraceSeconds);
    } else {
        EndFfmpeg(0);
    }
}

FfmpegProcess::FfmpegProcess(const std::string& program, const std::vector<std::string>& arguments,
                             bool feedStdin) {
    static const bool alarmHandled [[maybe_unused]] = [] {
        struct sigaction action {};
        action.sa_handler = EndFfmpeg;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGALRM, &action, nullptr) == 0;
    }();
    if (ended) throw std::runtime_error("interrupted: ffmpeg is not started again");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (feedStdin && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feedStdin) posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // ffmpeg's standard output may be the capture's video stream: it talks on standard error only.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // A group of its own: Ctrl+C stops the capture, which then lets ffmpeg finish what it has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (feedStdin) ::close(pipeEnds[0]);
    if (spawned != 0) {
        if (feedStdin) ::close(pipeEnds[1]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
    running = pid_;
    // Ended between the check above and now: the handler did not see this one yet.
    if (ended) ::kill(-pid_, SIGKILL);
    if (feedStdin) {
        input_ = ::fdopen(pipeEnds[1], "wb");
        if (input_ == nullptr) {
            ::close(pipeEnds[1]);
            throw std::runtime_error("cannot write to ffmpeg");
        }
    }
}

FfmpegProcess::~FfmpegProcess() {
    if (pid_ > 0) ::kill(-pid_, SIGKILL);  // first: closing the input flushes into the pipe
    if (input_ != nullptr) std::fclose(input_);
    if (pid_ > 0) Reap();
}

void FfmpegProcess::Wait() {
    if (input_ != nullptr) {
        std::fclose(input_);
        input_ = nullptr;
    }
    const int status = Reap();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    ThrowIfEnded();
    throw std::runtime_error("ffmpeg failed (see its messages above)");
}

void FfmpegProcess::ThrowIfEnded() const {
    if (ended) {
        throw std::runtime_error("ffmpeg had not finished " + std::to_string(GraceSeconds) +
                                 " s after the interrupt and was ended");
    }
}

int FfmpegProcess::Reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    running = 0;
    pid_ = -1;
    return status;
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
