/*
 * Gives the CPU time each thread of the process spent between construction and Stop, read from
 * /proc/self/task/ID/stat. The constructor takes a first reading as the baseline before starting a
 * watcher that rereads every 10 ms, so a thread that ends before Stop keeps its last figure in
 * latest_. Only one thread touches latest_ at a time: the constructor reads before the watcher
 * starts, and Stop reads after joining it.
 */
#include "ThreadCpuWatch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// user + system time from a /proc stat line; its second field, the name, may hold spaces.
double StatSeconds(const std::string& line) {
    // Fields are counted from after the last ')', so a name holding spaces or parentheses cannot
    // shift them.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) fields >> field;  // state to cmajflt
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
}  // namespace

ThreadCpuWatch::ThreadCpuWatch() {
    Read();
    start_ = latest_;
    thread_ = std::thread([this] { Watch(); });
}

ThreadCpuWatch::~ThreadCpuWatch() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
}

void ThreadCpuWatch::Watch() {
    watcher_ = gettid();
    while (!done_) {
        Read();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ThreadCpuWatch::Read() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        if (std::getline(stat, line)) latest_[std::stoi(task.path().filename().string())] = StatSeconds(line);
    }
}

ThreadCpuWatch::Seconds ThreadCpuWatch::Stop() {
    done_ = true;
    thread_.join();
    Read();
    Seconds spent;
    for (const auto& [id, seconds] : latest_) {
        // The watcher's own reading work is left out of both figures.
        if (id == watcher_) continue;
        const auto before = start_.find(id);
        const double thread = seconds - (before != start_.end() ? before->second : 0.0);
        spent.Busiest = std::max(spent.Busiest, thread);
        spent.Total += thread;
    }
    return spent;
}
