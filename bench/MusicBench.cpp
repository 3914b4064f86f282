// Mixing one second of the tune through our player, beside libopenmpt rendering the same
// module alone: the player's own cost is the difference.
#include "Workloads.h"

#include <benchmark/benchmark.h>

namespace {

// One second in callback-sized pieces, through the mixing function the audio callback uses.
void MixOneSecondThroughPlayer(benchmark::State& state) {
    PlayerSecond second;
    if (!second.Ready()) {
        state.SkipWithError("the embedded tune cannot be played");
        return;
    }
    for (auto _ : state) second.Step();
}
BENCHMARK(MixOneSecondThroughPlayer)->Unit(benchmark::kMillisecond);

// The floor: the same module and settings rendered by libopenmpt directly.
void MixOneSecondLibopenmptAlone(benchmark::State& state) {
    LibopenmptSecond second;
    if (!second.Ready()) {
        state.SkipWithError("the embedded tune is not a module");
        return;
    }
    for (auto _ : state) second.Step();
}
BENCHMARK(MixOneSecondLibopenmptAlone)->Unit(benchmark::kMillisecond);

}  // namespace
