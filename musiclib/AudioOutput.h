// The sound output: an SDL audio device whose callback mixes a MusicPlayer in 16-bit stereo.
// A sound server that stops answering (a frozen PulseAudio, say) keeps SDL from ever returning
// from opening or closing a device: both run on threads of their own and are waited for only so
// long, so neither the caller's frames nor its exit can be held up by the server.
#pragma once

#include "MusicPlayer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class AudioOutput {
public:
    // Opens the named device (nullptr: the default) at the given rate and starts it; nullptr and
    // the audio system's reason in error when there is no device or it refuses. A device that
    // has given no answer after a short wait is taken as coming: it plays once it opens, and a
    // late refusal leaves it silent.
    static std::unique_ptr<AudioOutput> Open(const char* deviceName, std::int32_t sampleRate, MusicPlayer& player,
                                             std::string& error);
    // Stops the callback, then closes the device; a device still opening, or not closed within a
    // short wait, is left to its thread (and the library stays loaded for that thread's sake).
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Brings a playing module down to silence, and returns once the ramp has gone out to the
    // device (or after a second when the device takes nothing): cutting the sound at full
    // level would click. Returns at once when nothing plays or the device is not taking sound.
    void FadeOut();

    // Name of output device n (0: the default), or empty past the last one.
    static std::string DeviceName(std::int32_t device);

private:
    struct Device;  // shared with the threads that open and close it

    AudioOutput(MusicPlayer& player, std::int32_t sampleRate);
    static void FillBuffer(void* userdata, std::uint8_t* stream, int length) noexcept;

    MusicPlayer& player_;
    std::int32_t sampleRate_;
    std::shared_ptr<Device> device_;
    std::thread opener_;
    std::atomic<std::uint64_t> buffersFilled_{0};
    bool stalled_ = false;  // a fade found the device taking nothing
};
