// The desktop's sound output: an SDL audio device whose callback feeds the player's blocks.
#pragma once

#include "AudioOutput.h"

#include <atomic>
#include <cstdint>

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput(MusicPlayer& player, std::int32_t sampleRate) : AudioOutput(player, sampleRate) {}
    // Waits for a running callback to return, then closes the device.
    ~SdlAudioOutput() override;

    // Returns once the ramp has gone out to the device (or after a second when the device takes
    // nothing).
    void FadeOut() override;

private:
    friend class AudioOutput;
    static void FillBuffer(void* userdata, std::uint8_t* stream, int length) noexcept;

    std::uint32_t device_ = 0;
    std::atomic<std::uint64_t> buffersFilled_{0};
};
