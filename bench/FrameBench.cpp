// The busiest frame of the intro (band open, logo and star at rest, title in place, the
// scroller full) beside the floor of any frame: clearing and copying one 320x240 RGB565 buffer.
// The ratio ("x_floor") is of the thread's CPU time, which other work on the machine disturbs
// far less than the wall clock.
#include "Workloads.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>

namespace {

// CPU nanoseconds per iteration of the floor, for the ratio the frame reports (registered
// first, so it has run when the frame runs).
double floorNanos = 0;

std::int64_t ThreadCpuNanos() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

double NanosPerIteration(std::int64_t start, const benchmark::State& state) {
    return static_cast<double>(ThreadCpuNanos() - start) / static_cast<double>(state.iterations());
}

void FrameBufferClearAndCopy(benchmark::State& state) {
    FrameFloor floor;
    const std::int64_t start = ThreadCpuNanos();
    for (auto _ : state) floor.Step();
    floorNanos = NanosPerIteration(start, state);
}
BENCHMARK(FrameBufferClearAndCopy);

void BusiestFrameStep(benchmark::State& state) {
    BusiestFrame frame;
    const std::int64_t start = ThreadCpuNanos();
    for (auto _ : state) frame.Step();
    if (floorNanos > 0) state.counters["x_floor"] = NanosPerIteration(start, state) / floorNanos;
    state.counters["images"] = frame.Images();
}
BENCHMARK(BusiestFrameStep);

}  // namespace
