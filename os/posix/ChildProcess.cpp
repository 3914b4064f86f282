// Starting a program on POSIX: posix_spawn with the arguments as they are, in a process group of
// its own.
#include "os/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>

extern char** environ;

// The guard keeps Kill and the final reap apart, so a kill never reaches a process group whose
// number was given out again.
struct ChildProcess::Process {
    std::mutex guard;
    pid_t pid = -1;  // -1 once reaped
};

namespace {

// The wait status of the program's end. It is awaited without being reaped first, so that Kill,
// which holds the guard, never reaches a process group whose number was given to another.
int Reap(pid_t& pid, std::mutex& guard) {
    // An unstarted or already reaped program gives -1, whose low seven bits are all set, so
    // WIFEXITED is false and Wait reports failure.
    if (pid <= 0) return -1;
    siginfo_t ended{};
    // WNOWAIT leaves the ended program a zombie, so its number stays taken while Kill can still
    // run; this wait holds no lock and so never blocks Kill.
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const std::lock_guard lock(guard);
    int status = -1;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Later calls to Kill and Reap then do nothing.
    pid = -1;
    return status;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The condition is <= so a trailing colon yields a last, empty directory: "/bin:" ends with
    // start 5, the size, which gives "./name".
    while (start <= directories.size()) {
        const std::size_t colon = std::min(directories.find(':', start), directories.size());
        const std::string directory = directories.substr(start, colon - start);
        const std::string candidate = (directory.empty() ? std::string(".") : directory) + "/" + name;
        // A directory with its execute bit set passes access, so only a regular file counts.
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool feedStdin,
                           bool readOutput)
    : process_(std::make_unique<Process>()) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int inputEnds[2] = {-1, -1};
    int outputEnds[2] = {-1, -1};
    const auto closeAll = [&] {
        for (const int end : {inputEnds[0], inputEnds[1], outputEnds[0], outputEnds[1]}) {
            if (end >= 0) ::close(end);
        }
    };
    // O_CLOEXEC keeps every pipe end out of the child except the copies that dup2 makes, which do
    // not carry the flag.
    if ((feedStdin && ::pipe2(inputEnds, O_CLOEXEC) != 0) || (readOutput && ::pipe2(outputEnds, O_CLOEXEC) != 0)) {
        const int error = errno;
        closeAll();
        throw std::runtime_error("cannot make a pipe to " + program + ": " + std::strerror(error));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feedStdin) posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
    // Without readOutput the program writes its output to our standard error; with it, its output
    // and errors share one pipe.
    const int childOutput = readOutput ? outputEnds[1] : STDERR_FILENO;
    posix_spawn_file_actions_adddup2(&actions, childOutput, STDOUT_FILENO);
    if (readOutput) posix_spawn_file_actions_adddup2(&actions, childOutput, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child leader of a new group numbered by its own pid, which Kill then
    // signals as a whole.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&process_->pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are the child's alone: ours must close for either side to see the other end.
    for (int* end : {&inputEnds[0], &outputEnds[1]}) {
        if (*end >= 0) ::close(std::exchange(*end, -1));
    }
    // posix_spawn returns the error number itself rather than setting errno.
    if (spawned != 0) {
        closeAll();
        process_->pid = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
    // fdopen now owns the end, so it is marked -1 and closeAll cannot close it twice.
    if (feedStdin && (input_ = ::fdopen(inputEnds[1], "wb")) != nullptr) inputEnds[1] = -1;
    if (readOutput && (output_ = ::fdopen(outputEnds[0], "rb")) != nullptr) outputEnds[0] = -1;
    if ((feedStdin && input_ == nullptr) || (readOutput && output_ == nullptr)) {
        closeAll();
        for (std::FILE* stream : {input_, output_}) {
            if (stream != nullptr) std::fclose(stream);
        }
        // The program is already running, so it is killed and reaped before the throw to leave no
        // zombie behind.
        Kill();
        Reap(process_->pid, process_->guard);
        throw std::runtime_error("cannot connect to " + program);
    }
}

ChildProcess::~ChildProcess() {
    Kill();  // first: closing the input flushes into a pipe the program may never read
    if (input_ != nullptr) std::fclose(input_);
    Reap(process_->pid, process_->guard);
    // The output is closed only after the program has been reaped.
    if (output_ != nullptr) std::fclose(output_);
}

bool ChildProcess::Wait() {
    // Closing the input gives the program end of file, so one that reads to the end can finish.
    if (input_ != nullptr) {
        std::fclose(input_);
        input_ = nullptr;
    }
    const int status = Reap(process_->pid, process_->guard);
    // Only a normal exit with status 0 is success; death by a signal is not.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::Kill() {
    const std::lock_guard lock(process_->guard);
    // The negative number reaches every process in the program's group.
    if (process_->pid > 0) ::kill(-process_->pid, SIGKILL);
}
