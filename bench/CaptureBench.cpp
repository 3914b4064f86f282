// Capture speed, frames per second ("items_per_second"), at scale 1 and 4: one intro tick with
// its music, written as a YUV4MPEG2 frame (4:4:4 and 4:2:0) or as a PNG file. The floor beside
// them is filling a 4:4:4 frame's bytes once, the memory any output of that size touches; each
// capture reports its ratio to the floor of its scale ("x_floor"). The whole capture, Y4M 4:4:4
// to /dev/null with its WAV, reports how many times faster than real time it runs
// ("x_realtime", wall time: the music is mixed on threads of its own). On a machine shared with
// other work the wall time says little, so it also reports the speed two free cores would give
// ("x_realtime_cpu"): the capture's CPU time shared by two cores, or its busiest thread alone
// (the frames' or a mixer's) when that is longer.
#include "Capture.h"
#include "CaptureOutputs.h"
#include "LockstepAudio.h"
#include "PngFrames.h"
#include "ThreadCpuWatch.h"
#include "Y4mWriter.h"
#include "headless/HeadlessIntro.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

namespace {

// The intro at tick 400, where every element is on the screen.
struct RunningIntro {
    RunningIntro() : intro(StepPace::PerSecond(60)), audio(60) {
        intro.Start();
        intro.StepUntil(400);
    }
    void Tick() {
        const std::int32_t tick = intro.Form().TickCount;
        intro.Step();
        benchmark::DoNotOptimize(audio.RenderTick(tick).data());
    }
    HeadlessIntro intro;
    LockstepAudio audio;
};

using Clock = std::chrono::steady_clock;

// Nanoseconds a frame of the floor takes, per scale (the floor is registered first, so it runs first).
std::map<std::int64_t, double> floorNanos;

double NanosPerFrame(Clock::time_point start, const benchmark::State& state) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) /
           static_cast<double>(state.iterations());
}

void ReportFrames(benchmark::State& state, Clock::time_point start) {
    state.SetItemsProcessed(state.iterations());
    const auto floor = floorNanos.find(state.range(0));
    if (floor != floorNanos.end()) state.counters["x_floor"] = NanosPerFrame(start, state) / floor->second;
}

void OutputBytesFloor(benchmark::State& state) {
    const auto scale = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> planes(320 * 240 * 3 * scale * scale);
    const auto start = Clock::now();
    for (auto _ : state) {
        std::memset(planes.data(), 16, planes.size());
        benchmark::DoNotOptimize(planes.data());
        benchmark::ClobberMemory();
    }
    floorNanos[state.range(0)] = NanosPerFrame(start, state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OutputBytesFloor)->Arg(1)->Arg(4);

void CaptureY4m(benchmark::State& state, Chroma chroma) {
    RunningIntro running;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> sink(std::fopen("/dev/null", "wb"), &std::fclose);
    Y4mWriter writer(sink.get(), "/dev/null", 60, static_cast<int>(state.range(0)), chroma);
    const auto start = Clock::now();
    for (auto _ : state) {
        running.Tick();
        writer.WriteFrame(running.intro.Frame());
    }
    ReportFrames(state, start);
}
BENCHMARK_CAPTURE(CaptureY4m, 444, Chroma::Full444)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CaptureY4m, 420, Chroma::Subsampled420)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void CapturePng(benchmark::State& state) {
    RunningIntro running;
    const auto directory = std::filesystem::temp_directory_path() / "velmora-capture-bench";
    PngFrames frames(directory.string(), {}, static_cast<int>(state.range(0)));
    const auto start = Clock::now();
    for (auto _ : state) {
        running.Tick();
        frames.Frame(0, running.intro.Frame());  // one file, written over and over
    }
    ReportFrames(state, start);
    std::filesystem::remove_all(directory);
}
BENCHMARK(CapturePng)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The whole intro as velmora-capture --y4m /dev/null --wav FILE --scale N runs it.
void WholeCaptureWithWav(benchmark::State& state) {
    const auto wav = std::filesystem::temp_directory_path() / "velmora-capture-bench.wav";
    const CaptureOptions options = ParseCaptureOptions(
        {"--quiet", "--y4m", "/dev/null", "--wav", wav.string(), "--scale", std::to_string(state.range(0))});
    std::int64_t frames = 0;
    const auto start = Clock::now();
    ThreadCpuWatch watch;
    for (auto _ : state) {
        CaptureOutputs outputs(options);
        ProgressBar quiet(std::cerr, false, std::nullopt);
        const CaptureSummary summary = RunCapture(options, outputs, quiet);
        outputs.Finish(summary);
        frames += summary.Frames;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const ThreadCpuWatch::Seconds cpu = watch.Stop();
    const double seconds = static_cast<double>(frames) / options.Rate;
    state.counters["x_realtime"] = seconds / wall;
    state.counters["x_realtime_cpu"] = seconds / std::max(cpu.Busiest, cpu.Total / 2);
    state.SetItemsProcessed(frames);
    std::filesystem::remove(wav);
}
BENCHMARK(WholeCaptureWithWav)->Arg(1)->Arg(4)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
