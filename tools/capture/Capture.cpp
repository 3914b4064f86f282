/*
 * Steps a headless intro once per tick, presses the chosen keys before each step, and passes each
 * frame to the sink, along with that tick's music when audio is wanted. The loop ends at the frame
 * limit, when the stop flag is raised, or after the frame on which the intro closes. The summary
 * records the frames given, the escape tick and why the loop ended.
 */
#include "Capture.h"

#include "AudioAhead.h"

#include <algorithm>
#include <memory>

namespace {
// Without a given tick, Escape comes after two whole scroller passes: right after the frame on
// which the third begins.
constexpr std::int32_t AutoEscapePass = 3;
}  // namespace

CaptureSummary RunCapture(const CaptureOptions& options, CaptureSink& sink, ProgressBar& progress,
                          const std::atomic<bool>* stop, MusicStart music) {
    HeadlessIntro intro(StepPace::PerSecond(options.Rate), music);
    intro.Application().Title = "velmora-capture";
    intro.Start();
    std::unique_ptr<AudioAhead> audio;
    // Made only for WAV or MP4 output; its constructor starts the mixing threads.
    if (options.WantsAudio()) audio = std::make_unique<AudioAhead>(options.Rate);

    CaptureSummary summary;
    if (audio) summary.MusicStartDelay = audio->MusicStartDelay();
    for (std::int32_t tick = 0;; ++tick) {
        // Checked before the tick, so a FrameLimit of N gives ticks 0 to N-1.
        if (options.FrameLimit && tick >= *options.FrameLimit) break;
        if (stop != nullptr && stop->load()) {
            summary.Interrupted = true;
            break;
        }
        for (const std::int32_t space : options.SpaceTicks) {
            if (space == tick) intro.PressKey(VK_SPACE);
        }
        // Without an EscapeTick, this is true on every tick from the third scroller pass on;
        // summary.EscapeTick keeps it to one press.
        const bool escapeNow =
            options.EscapeTick ? *options.EscapeTick == tick : intro.Form().ScrollerPassesBegun() >= AutoEscapePass;
        if (escapeNow && !summary.EscapeTick) {
            intro.PressKey(VK_ESCAPE);
            summary.EscapeTick = tick;
        }

        intro.Step();

        sink.Frame(tick, intro.Frame());
        // Exactly one tick of music per frame keeps the sound in step with the picture.
        if (audio) sink.Audio(audio->NextTick());
        summary.Frames = tick + 1;
        progress.Update(summary.Frames);
        if (intro.Closed()) {
            summary.Closed = true;
            break;
        }
    }
    return summary;
}
