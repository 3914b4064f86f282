// Another program (ffmpeg, for the capture), started with its arguments as they stand: never
// through a shell, so no argument is ever read as a command.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The path of the program of that name on PATH ("name.exe" on Windows), if there is one.
std::optional<std::string> FindProgram(const std::string& name);

class ChildProcess {
public:
    // Starts program (a path) with these arguments after its name; with feedStdin, its standard
    // input is a pipe given by Input(). Its standard output goes to our standard error, so that it
    // never mixes into what we write to ours; with readOutput, both its outputs go to a pipe given
    // by Output() instead, for us to read to its end. It does not hear a Ctrl+C meant for us (a
    // process group of its own), so that it can finish what it was given. Raises
    // std::runtime_error when it cannot start.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool feedStdin,
                 bool readOutput = false);
    // Ends a process that was not waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::FILE* Input() const { return input_; }
    std::FILE* Output() const { return output_; }
    // Closes the input and waits for the program's end: true when it ended with status 0.
    bool Wait();
    // Ends the program at once (on POSIX its whole process group, whatever it started); safe from
    // any thread while this object lives, also during Wait, and harmless once it has ended.
    void Kill();

private:
    struct Process;  // the system's own record of it
    std::unique_ptr<Process> process_;
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
};
