// The music library's sound output: opened at a rate, it feeds the player's music to the system
// a block at a time in 16-bit stereo; a stop fades it out, and destroying it closes it. Each build
// links one implementation, which provides Open and DeviceName: SdlAudioOutput on the desktop,
// WebAudioOutput in the page.
#pragma once

#include "MusicPlayer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AudioOutput {
public:
    // Opens the named device (nullptr: the default) at the given rate and starts it; nullptr and
    // the audio system's reason in error when there is no device or it refuses. A device that
    // has given no answer after a short wait is taken as coming: it plays once it opens, and a
    // late refusal leaves it silent.
    static std::unique_ptr<AudioOutput> Open(const char* deviceName, std::int32_t sampleRate, MusicPlayer& player,
                                             std::string& error);
    // Name of output device n (0: the default), or empty past the last one.
    static std::string DeviceName(std::int32_t device);

    // Closes the output: no block is fed after it returns.
    virtual ~AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Ours: brings a playing module down to silence and hands the ramp to the output, as cutting
    // the sound at full level would click. Returns at once when nothing plays.
    virtual void FadeOut() = 0;

protected:
    AudioOutput(MusicPlayer& player, std::int32_t sampleRate) : player_(player), sampleRate_(sampleRate) {}

    // Fills frames of interleaved stereo with the player's music.
    void FeedBlock(std::int16_t* samples, std::size_t frames) noexcept { player_.Mix(samples, frames); }
    // The fade's length: long enough to take the click out, short enough to be heard as an
    // ordinary stop.
    std::size_t FadeFrames() const { return static_cast<std::size_t>(sampleRate_) * 10 / 1000; }

    MusicPlayer& player_;
    const std::int32_t sampleRate_;
};
