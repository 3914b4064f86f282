// The CPU time a piece of work spent on each of its threads, its own threads included: the
// capture's mixers start and end inside it, out of the caller's reach. A watcher reads every
// thread's time from /proc while the work runs (in clock ticks, 10 ms, and up to one of its
// rounds late for a thread that ends), so the figures are for runs of a second or more.
#pragma once

#include <atomic>
#include <map>
#include <thread>

class ThreadCpuWatch {
public:
    ThreadCpuWatch();
    ~ThreadCpuWatch();
    ThreadCpuWatch(const ThreadCpuWatch&) = delete;
    ThreadCpuWatch& operator=(const ThreadCpuWatch&) = delete;

    struct Seconds {
        double Busiest = 0;  // the thread that spent the most
        double Total = 0;
    };
    // Stops watching; the CPU time of every thread but the watcher since the watch began.
    Seconds Stop();

private:
    void Watch();
    void Read();

    std::map<int, double> start_;   // seconds by thread id, as the watch began
    std::map<int, double> latest_;  // seconds by thread id, as last read
    std::atomic<bool> done_{false};
    int watcher_ = 0;
    std::thread thread_;
};
