#include "SdlAudioOutput.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace {

// Buffers the device asks for after the ramp before it may close: by then the ramp has left
// SDL's buffer for the device's own.
constexpr std::uint64_t BuffersAfterFade = 2;

// When no part of the program uses SDL any more, SDL's remaining globals go too: the library may
// be unloaded next, and SDL with it.
void QuitSdlWhenUnused() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Gives back a successful SDL_InitSubSystem of the audio. Only then: quitting a subsystem that
// failed to start would take away a reference that the program's video holds on SDL's events.
void ReleaseAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    QuitSdlWhenUnused();
}

}  // namespace

// SDL calls this on its audio thread; nothing may throw across it.
void SdlAudioOutput::FillBuffer(void* userdata, Uint8* stream, int length) noexcept {
    auto* output = static_cast<SdlAudioOutput*>(userdata);
    output->FeedBlock(reinterpret_cast<std::int16_t*>(stream),
                      static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t)));
    output->buffersFilled_.fetch_add(1, std::memory_order_release);
}

std::unique_ptr<AudioOutput> AudioOutput::Open(const char* deviceName, std::int32_t sampleRate, MusicPlayer& player,
                                               std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        QuitSdlWhenUnused();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // 93 ms at 44.1 kHz. Through PulseAudio SDL asks for one buffer of latency and the server keeps
    // only half of it in hand: 1,024 and 2,048 frames left 12 and 23 ms, and a busy machine
    // underran both. The music still starts within a few frames of tick 100.
    wanted.samples = 4096;
    auto output = std::make_unique<SdlAudioOutput>(player, sampleRate);
    wanted.callback = SdlAudioOutput::FillBuffer;
    wanted.userdata = output.get();
    // No allowed changes: SDL converts to whatever the device wants, the mixer always sees this format.
    output->device_ = SDL_OpenAudioDevice(deviceName, 0, &wanted, nullptr, 0);
    if (output->device_ == 0) {
        error = SDL_GetError();
        ReleaseAudio();
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

void SdlAudioOutput::FadeOut() {
    if (!player_.FadeOut(FadeFrames())) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    const auto waitFor = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    waitFor([&] { return player_.State() != BASSMOD_PLAYING; });
    const std::uint64_t faded = buffersFilled_.load(std::memory_order_acquire);
    waitFor([&] { return buffersFilled_.load(std::memory_order_acquire) >= faded + BuffersAfterFade; });
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;  // never opened: Open has given the audio back already
    SDL_CloseAudioDevice(device_);
    ReleaseAudio();
}

std::string AudioOutput::DeviceName(std::int32_t device) {
    if (device == 0) return "Default output";
    if (device < 0) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        QuitSdlWhenUnused();
        return {};
    }
    std::string name;
    if (device <= SDL_GetNumAudioDevices(0)) {
        if (const char* found = SDL_GetAudioDeviceName(device - 1, 0)) name = found;
    }
    ReleaseAudio();
    return name;
}
