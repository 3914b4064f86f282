// control-tone: an ordinary Windows program playing a steady tone, the control beside the intro
// in the sound test: a square wave at 441 Hz, loud in every frame, through SDL's own choice of
// output with the buffer the intro asks for there, until it is ended. A dropout it has at the same
// moment as the intro is Wine's or the machine's, not the intro's.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdio>

namespace {
constexpr int HalfWaveFrames = 100;
constexpr std::int16_t Level = 8000;

void FillTone(void* userdata, Uint8* stream, int length) {
    auto& frame = *static_cast<std::uint64_t*>(userdata);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    for (int i = 0; i < length / 4; ++i, ++frame) {
        const std::int16_t value = (frame / HalfWaveFrames) % 2 == 0 ? Level : -Level;
        samples[2 * i] = samples[2 * i + 1] = value;
    }
}
}  // namespace

int main() {
    SDL_SetMainReady();
    std::uint64_t frame = 0;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillTone;
    wanted.userdata = &frame;
    const SDL_AudioDeviceID device = SDL_Init(SDL_INIT_AUDIO) == 0 ? SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0) : 0;
    if (device == 0) {
        std::fprintf(stderr, "control-tone: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    for (;;) SDL_Delay(1000);
}
