// The sound output in a browser. Web Audio runs the output; it asks the page for music a block
// at a time (an AudioWorklet fed from the page's thread, or a ScriptProcessor), and the page
// has the block fed here. The page prepares its audio context before the intro starts, so
// opening the output only connects it.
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

// The block the page reads after asking for one.
std::vector<std::int16_t> block;

class WebAudioOutput final : public AudioOutput {
public:
    WebAudioOutput(MusicPlayer& player, std::int32_t sampleRate, int pageOutput)
        : AudioOutput(player, sampleRate), pageOutput_(pageOutput) {}
    ~WebAudioOutput() override;

    // The page's thread mixes, so nothing can be waited for here: the fade is mixed at once and
    // handed to the page as the last block, which it plays out behind the music it holds.
    void FadeOut() override {
        const std::size_t frames = FadeFrames();
        if (!player_.FadeOut(frames)) return;
        block.assign(frames * 2, 0);
        FeedBlock(block.data(), frames);
        velmora_page_audio_last(pageOutput_, block.data(), static_cast<int>(frames));
    }

    // Feeds frames into the block; true when the music was playing as the block began.
    bool Render(std::size_t frames) {
        const bool playing = player_.State() == BASSMOD_PLAYING;
        FeedBlock(block.data(), frames);
        return playing;
    }

private:
    int pageOutput_;
};

// The page has one output, so one is open at a time.
WebAudioOutput* openOutput = nullptr;

WebAudioOutput::~WebAudioOutput() {
    velmora_page_audio_close(pageOutput_);
    openOutput = nullptr;
}

}  // namespace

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
    auto output = std::make_unique<WebAudioOutput>(player, sampleRate, number);
    openOutput = output.get();
    return output;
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
    if (openOutput == nullptr) return -1;
    return openOutput->Render(static_cast<std::size_t>(frames)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const std::int16_t* velmora_audio_block() { return block.data(); }

}  // extern "C"
