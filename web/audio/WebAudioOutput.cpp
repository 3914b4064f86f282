// The sound output in a browser. Web Audio runs the output; it asks the page for music a block
// at a time (an AudioWorklet fed from the page's thread, or a ScriptProcessor), and the page
// mixes the block here. The page prepares its audio context before the intro starts, so opening
// the output only connects it.
#include "AudioOutput.h"

#include <emscripten.h>

#include <vector>

// Provided by the page (page/library.js). Opening gives the output's number, 0 when the page's
// prepared audio context cannot play at the rate. A last block, when given, is played out before
// the output shuts.
extern "C" {
int velmora_page_audio_open(int sampleRate);
void velmora_page_audio_last(int output, const std::int16_t* samples, int frames);
void velmora_page_audio_close(int output);
}

namespace {

// Long enough to take the click out of a stop, as on the desktop.
constexpr int FadeMilliseconds = 10;

AudioOutput* openOutput = nullptr;
// Mixes frames of the open output into the block; 1 when its music was playing as the block
// began, else 0. Set by Open, as only the output's own code reaches its player.
int (*mixOpenOutput)(int frames) = nullptr;
std::vector<std::int16_t> block;

}  // namespace

void AudioOutput::FillBuffer(void* userdata, std::uint8_t* stream, int length) noexcept {
    auto* output = static_cast<AudioOutput*>(userdata);
    output->player_.Mix(reinterpret_cast<std::int16_t*>(stream),
                        static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t)));
    ++output->buffersFilled_;
}

std::unique_ptr<AudioOutput> AudioOutput::Open(const char* /*deviceName*/, std::int32_t sampleRate,
                                               MusicPlayer& player, std::string& error) {
    if (openOutput != nullptr) {
        error = "the page's sound output is open already";
        return nullptr;
    }
    const int number = velmora_page_audio_open(sampleRate);
    if (number == 0) {
        error = "the page has no sound output at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(player, sampleRate));
    output->device_ = static_cast<std::uint32_t>(number);
    openOutput = output.get();
    mixOpenOutput = [](int frames) {
        const bool playing = openOutput->player_.State() == BASSMOD_PLAYING;
        FillBuffer(openOutput, reinterpret_cast<std::uint8_t*>(block.data()), frames * 2 * sizeof(std::int16_t));
        return playing ? 1 : 0;
    };
    return output;
}

// The page's thread mixes, so nothing can be waited for here: the fade is mixed at once and
// handed to the page as the last block, which it plays out behind the music it holds.
void AudioOutput::FadeOut() {
    const std::size_t frames = static_cast<std::size_t>(sampleRate_) * FadeMilliseconds / 1000;
    if (!player_.FadeOut(frames)) return;
    block.assign(frames * 2, 0);
    FillBuffer(this, reinterpret_cast<std::uint8_t*>(block.data()), static_cast<int>(block.size() * sizeof(std::int16_t)));
    velmora_page_audio_last(static_cast<int>(device_), block.data(), static_cast<int>(frames));
}

AudioOutput::~AudioOutput() {
    velmora_page_audio_close(static_cast<int>(device_));
    openOutput = nullptr;
    mixOpenOutput = nullptr;
}

std::string AudioOutput::DeviceName(std::int32_t device) {
    if (device == 0) return "Default output";
    if (device == 1) return "Web Audio";
    return {};
}

extern "C" {

// Mixes frames of interleaved stereo into the block (silence without an open output): 1 when
// the music was playing as the block began, 0 when it was not, -1 without an output.
EMSCRIPTEN_KEEPALIVE int velmora_audio_render(int frames) {
    block.assign(static_cast<std::size_t>(frames) * 2, 0);
    return mixOpenOutput != nullptr ? mixOpenOutput(frames) : -1;
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* velmora_audio_block() { return block.data(); }

}  // extern "C"
