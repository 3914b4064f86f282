// The lockstep music mixed on a second thread, a few ticks ahead of the frames: a capture then
// takes as long as the slower of the two, not as long as both. The ticks come out in order and
// the same as the lockstep audio gives them; mixing past the capture's last tick is thrown away.
#pragma once

#include "LockstepAudio.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class AudioAhead {
public:
    // Raises what LockstepAudio raises, before any thread starts.
    explicit AudioAhead(int rate);
    ~AudioAhead();
    AudioAhead(const AudioAhead&) = delete;
    AudioAhead& operator=(const AudioAhead&) = delete;

    std::int64_t MusicStartDelay() const { return musicStartDelay_; }

    // The music of the next tick, tick 0 first; waits for it to be mixed. The samples stay
    // valid until the next call. An error of the mixing raises here.
    std::span<const std::int16_t> NextTick();

private:
    void Mix();

    // Ticks in flight: enough to ride out a slow frame, few enough to stay in the cache.
    static constexpr std::int64_t Depth = 8;

    LockstepAudio audio_;
    std::int64_t musicStartDelay_;
    std::array<std::vector<std::int16_t>, Depth> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t mixed_ = 0;  // ticks mixed so far
    std::int64_t taken_ = 0;  // ticks handed out; the last one's slot is still being read
    bool stopping_ = false;
    std::exception_ptr error_;
    std::thread mixer_;
};
