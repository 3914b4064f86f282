// The busiest frame of the intro (band open, logo and star at rest, title in place, the
// scroller full) beside the floor of any frame: clearing and copying one 320x240 RGB565 buffer.
// The ratio ("x_floor") is of the thread's CPU time, which other work on the machine disturbs
// far less than the wall clock.
#include "MainUnit.h"
#include "headless/HeadlessIntro.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
    std::vector<std::uint16_t> back(320 * 240);
    std::vector<std::uint16_t> front(320 * 240);
    const std::int64_t start = ThreadCpuNanos();
    for (auto _ : state) {
        std::fill(back.begin(), back.end(), std::uint16_t{0});
        benchmark::ClobberMemory();
        std::memcpy(front.data(), back.data(), back.size() * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(front.data());
        benchmark::ClobberMemory();
    }
    floorNanos = NanosPerIteration(start, state);
}
BENCHMARK(FrameBufferClearAndCopy);

void BusiestFrameStep(benchmark::State& state) {
    HeadlessIntro intro(StepPace::EveryMillis(15));
    TfrmMain& form = intro.Start();
    // Tick 400: everything has arrived and the scroller line is full.
    intro.StepUntil(400);
    const std::int64_t start = ThreadCpuNanos();
    for (auto _ : state) {
        form.dxTimerTimer(form.dxTimer.get(), 1);
        benchmark::ClobberMemory();
    }
    if (floorNanos > 0) state.counters["x_floor"] = NanosPerIteration(start, state) / floorNanos;
    state.counters["images"] = form.ImageList->Items.Count();
}
BENCHMARK(BusiestFrameStep);

}  // namespace
