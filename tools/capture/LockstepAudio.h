// The tune rendered beside the frames, as the intro's music library plays it from the music
// start tick on: the same player with the same settings, reached through its second entry
// point (direct calls, no sound device, no real time) instead of the library's exports.
#pragma once

#include "TuneRestarts.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class MusicPlayer;

class LockstepAudio {
public:
    explicit LockstepAudio(int rate);
    ~LockstepAudio();

    // The sample frame at which the time of a tick from 100 on falls: round((tick - 100) x 44100 / rate).
    std::int64_t SamplePosition(std::int32_t tick) const;

    // Sample frames from tick 0's time to the music start: where the music begins in a video.
    std::int64_t MusicStartDelay() const;

    // The first tick whose music begins at or after the given sample frame of the tune.
    std::int32_t FirstTickFrom(std::int64_t frame) const;

    // Puts the player at restart and mixes on, unheard, to the start of firstTick, which is
    // FirstTickFrom(restart.SameFrom): from that tick on, RenderTick gives what it would give had
    // the tune played from its start. Raises std::runtime_error when the tune has no such position.
    void TakeOver(const TuneRestart& restart, std::int32_t firstTick);

    // The music for the whole duration of the tick, interleaved stereo; empty before the music starts.
    std::span<const std::int16_t> RenderTick(std::int32_t tick);

private:
    int rate_;
    std::unique_ptr<MusicPlayer> player_;
    std::vector<std::int16_t> buffer_;
};
