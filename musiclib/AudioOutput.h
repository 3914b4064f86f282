// The sound output: an SDL audio device whose callback mixes a MusicPlayer in 16-bit stereo.
#pragma once

#include "MusicPlayer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class AudioOutput {
public:
    // Opens the named device (nullptr: the default) at the given rate and starts it; nullptr and
    // the audio system's reason in error when there is no device or it refuses.
    static std::unique_ptr<AudioOutput> Open(const char* deviceName, std::int32_t sampleRate, MusicPlayer& player,
                                             std::string& error);
    // Waits for a running callback to return, then closes the device.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Brings a playing module down to silence, and returns once the ramp has gone out to the
    // device (or after a second when the device takes nothing): cutting the sound at full
    // level would click. Returns at once when nothing plays.
    void FadeOut();

    // Name of output device n (0: the default), or empty past the last one.
    static std::string DeviceName(std::int32_t device);

private:
    explicit AudioOutput(MusicPlayer& player, std::int32_t sampleRate) : player_(player), sampleRate_(sampleRate) {}
    static void FillBuffer(void* userdata, std::uint8_t* stream, int length) noexcept;

    MusicPlayer& player_;
    std::int32_t sampleRate_;
    std::uint32_t device_ = 0;
    std::atomic<std::uint64_t> buffersFilled_{0};
};
