// The sound output in a browser. Web Audio runs the output; it asks the page for music a block
// at a time (an AudioWorklet fed from the page's thread, or a ScriptProcessor), and the page
// mixes the block here. The page prepares its audio context before the intro starts, so opening
// the output only connects it.
#include "AudioOutput.h"

#include <emscripten.h>

#include <vector>

// Provided by the page (page/library.js). Opening gives the output's number, 0 when the page's
// prepared audio context cannot play at the rate.
extern "C" {
int velmora_page_audio_open(int sampleRate);
void velmora_page_audio_close(int output);
}

namespace {
MusicPlayer* mixed = nullptr;  // the player of the open output
std::vector<std::int16_t> block;
}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const char* /*deviceName*/, std::int32_t sampleRate,
                                               MusicPlayer& player, std::string& error) {
    if (mixed != nullptr) {
        error = "the page's sound output is open already";
        return nullptr;
    }
    const int output = velmora_page_audio_open(sampleRate);
    if (output == 0) {
        error = "the page has no sound output at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    mixed = &player;
    return std::unique_ptr<AudioOutput>(new AudioOutput(static_cast<std::uint32_t>(output)));
}

AudioOutput::~AudioOutput() {
    velmora_page_audio_close(static_cast<int>(device_));
    mixed = nullptr;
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
    if (mixed == nullptr) return -1;
    const bool playing = mixed->State() == BASSMOD_PLAYING;
    mixed->Mix(block.data(), static_cast<std::size_t>(frames));
    return playing ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* velmora_audio_block() { return block.data(); }

}  // extern "C"
