// The desktop's sound output: an SDL audio device whose callback feeds the player's blocks.
// Ours: a sound server that stops answering (a frozen PulseAudio, say) keeps SDL from ever
// returning from opening or closing a device: both run on threads of their own and are waited
// for only so long, so neither the caller's frames nor its exit can be held up by the server.
#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(MusicPlayer& player, std::int32_t sampleRate);
    // Stops the callback, then closes the device; a device still opening, or not closed within a
    // short wait, is left to its thread (and the library stays loaded for that thread's sake).
    ~SdlAudioOutput() override;

    // Returns once the ramp has gone out to the device, at once when the device is not taking
    // sound, and as soon as it stops taking any (two buffers' time with no call for one).
    void FadeOut() override;

private:
    friend class AudioOutput;
    struct Device;  // shared with the threads that open and close it

    static void FillBuffer(void* userdata, std::uint8_t* stream, int length) noexcept;
    std::chrono::nanoseconds Buffers(std::int64_t count) const;  // the time count buffers play
    bool TakingSound() const;  // whether the device has asked for a buffer lately
    void AwaitMusic() const;   // holds the device's first buffer until the music plays

    // Ours: says on stderr, once, when the device taken as coming is refused after all or does
    // not open within two seconds, or when SDL stops it mid-show (its sound server killed):
    // velmora(6) promises one line whenever there is no working sound output. Runs until the
    // destructor ends it.
    void Watch();

    std::shared_ptr<Device> device_;
    std::thread opener_;
    std::thread watcher_;
    bool watchEnds_ = false;  // under the device's mutex
    std::atomic<std::uint64_t> buffersFilled_{0};
    std::atomic<bool> closing_{false};
    std::atomic<std::chrono::steady_clock::rep> lastFill_;  // when the device last asked for a buffer
};
