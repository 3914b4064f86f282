// The lockstep music mixed on threads of its own, ahead of the frames: a capture then takes as
// long as the slowest of them, not as long as all. The tune is cut into segments at its restart
// points, each mixed at once by its own player, so two cores share the music too. The ticks come
// out in order and the same as one lockstep player gives them; mixing past the capture's last
// tick is thrown away.
#pragma once

#include "LockstepAudio.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

class AudioAhead {
public:
    // Raises what LockstepAudio raises, before any thread starts, or std::system_error when a
    // thread cannot start.
    explicit AudioAhead(int rate);
    ~AudioAhead();
    AudioAhead(const AudioAhead&) = delete;
    AudioAhead& operator=(const AudioAhead&) = delete;

    std::int64_t MusicStartDelay() const { return musicStartDelay_; }

    // The music of the next tick, tick 0 first; waits for it to be mixed. The samples stay
    // valid until the next call. An error of the mixing raises here.
    std::span<const std::int16_t> NextTick();

private:
    // Ticks [FirstTick, EndTick) of the capture, mixed by a player of their own.
    struct Segment {
        std::unique_ptr<LockstepAudio> Audio;
        std::optional<TuneRestart> Restart;  // none for the first segment, which starts with the tune
        std::int32_t FirstTick = 0;
        std::int32_t EndTick = std::numeric_limits<std::int32_t>::max();
        std::deque<std::vector<std::int16_t>> Ready;  // mixed, not yet handed out
        std::exception_ptr Error;
        std::thread Mixer;
    };

    void Mix(Segment& segment);
    void StopMixing();

    std::int64_t musicStartDelay_ = 0;
    std::vector<Segment> segments_;
    // Ticks a segment may hold ready: enough for a later segment to mix all of its own while
    // the ones before it are handed out.
    std::size_t capacity_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t taken_ = 0;   // ticks handed out
    std::size_t current_ = 0;  // the segment of the last tick handed out
    std::vector<std::int16_t> handedOut_;
    bool stopping_ = false;
};
