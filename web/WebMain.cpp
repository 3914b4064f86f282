// The intro in a page. The page owns the loop: it starts the intro, runs the message loop on each
// animation frame at the desktop's pace, and hands in keys and its visibility. A test steps the
// intro tick by tick on a fake clock instead, exactly as the capture does.
#include "IntroTune.h"
#include "MainUnit.h"
#include "headless/HeadlessIntro.h"
#include "MusicPlayer.h"
#include "MusicSettings.h"
#include "PagePreview.h"
#include "effects/Glyphs.h"
#include "platform/AnimationFrameLoop.h"
#include "platform/Application.h"
#include "platform/CanvasScreen.h"
#include "platform/TextFile.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Intro {
    Intro(Screen& display, Clock& clock) : Application(display, clock) {}
    TApplication Application;
    TfrmMain* frmMain = nullptr;
    std::optional<SteppedLoop> Stepped;  // a stepped run's loop; none in a live one
};

// Outlives each run, so the last frame stays on show (and can be read) after the intro closed.
CanvasScreen screen;
AnimationFramePacer livePace;
FakeClock steppedClock;
std::unique_ptr<Intro> intro;
PagePreview preview;
std::string readTexts;  // the lines velmora_read_texts read last

// 1 while the intro runs; 0 once it has closed, which ends it (the music stops).
int EndIfClosed() {
    if (intro && !intro->Application.Terminated()) return 1;
    intro.reset();
    return 0;
}

}  // namespace

extern "C" {

// Runs the intro and the music library once, unseen and unheard, before any intro starts. The
// browser compiles WebAssembly lazily, function by function: left to the intro's first run, the
// compiling would hold up its music start (the library and the tune are loaded on that tick) by
// a tenth of a second, and its first frames too.
EMSCRIPTEN_KEEPALIVE void velmora_prepare() {
    {
        // Through the music start (the page's sound is not prepared yet, so the library's output
        // stays shut) to the first frames with every element. The shut output is meant, so it is
        // not reported in the console.
        HeadlessIntro unseen(StepPace::PerSecond(60), MusicStart::ThroughLibrary);
        unseen.CreateForm().BassMod->ReportProblem = nullptr;
        for (int tick = 0; tick < 160 && !unseen.Closed(); ++tick) unseen.Step();
    }
    MusicPlayer player(static_cast<std::int32_t>(MusicMixRate));
    if (!PlayIntroTune(player)) return;
    std::vector<std::int16_t> block(2 * MusicPlayer::BlockFrames);
    player.Mix(block.data(), MusicPlayer::BlockFrames);
}

// Starts the intro: live (rate 0) or stepped at rate ticks per second. 1 when its frame timer
// runs; 0 when its creation failed (the error is on the page, and the intro stays still).
EMSCRIPTEN_KEEPALIVE int velmora_start(int rate) {
    intro.reset();
    // The tune is parsed and set up now, while the screen is black, not on the music start's
    // tick: on a slow device the parsing held that frame up by a tenth of a second, and building
    // the Amiga resampler's tables by a further 30 ms.
    MusicPlayer::Preparse(ModuleImage, MusicFlags);
    screen.Clear();
    if (rate == 0) livePace.Start(static_cast<std::uint64_t>(emscripten_get_now() * 1000.0));
    intro = std::make_unique<Intro>(screen, rate > 0 ? static_cast<Clock&>(steppedClock) : livePace);
    if (rate > 0) intro->Stepped.emplace(intro->Application, steppedClock, StepPace::PerSecond(rate));
    intro->Application.Initialize();
    intro->Application.Title = ApplicationTitle();
    intro->Application.CreateForm(intro->frmMain);
    return intro->frmMain->dxTimer->Enabled() ? 1 : 0;
}

// A live run's animation frame at frameMs (the page's time line): the passes the desktop would
// have run by then. 0 once the intro has closed.
EMSCRIPTEN_KEEPALIVE int velmora_animation_frame(double frameMs) {
    if (!intro) return 0;
    RunAnimationFrame(livePace, intro->Application, *intro->frmMain->dxTimer, [] { return screen.PresentCount(); },
                      static_cast<std::uint64_t>(frameMs * 1000.0));
    return EndIfClosed();
}

// A stepped run: lets one tick's time pass, then runs a pass (a live run: a pass at once).
EMSCRIPTEN_KEEPALIVE int velmora_step() {
    if (!intro) return 0;
    if (intro->Stepped) intro->Stepped->Step();
    else intro->Application.RunPass();
    return EndIfClosed();
}

// Ends the intro as closing its window would; nothing when it has ended.
EMSCRIPTEN_KEEPALIVE void velmora_stop() { intro.reset(); }

EMSCRIPTEN_KEEPALIVE void velmora_key(int key) {
    if (intro) screen.Push({ScreenEvent::Kind::KeyDown, static_cast<std::uint16_t>(key)});
}

EMSCRIPTEN_KEEPALIVE void velmora_activate(int active) {
    if (!intro) return;
    screen.Push({active != 0 ? ScreenEvent::Kind::Activated : ScreenEvent::Kind::Deactivated, 0});
}

// The intro's tick count; -1 when it is not running.
EMSCRIPTEN_KEEPALIVE int velmora_tick_count() { return intro ? intro->frmMain->TickCount : -1; }

// The last frame handed to the canvas in this run, 320x240 RGBA; nullptr before the first.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velmora_frame() { return screen.Rgba().empty() ? nullptr : screen.Rgba().data(); }

// The intro's own numbers, so that the page never copies them: keys count only after this tick,
// and no more than this many bytes of a text file are read.
EMSCRIPTEN_KEEPALIVE int velmora_keys_count_after_tick() { return TfrmMain::KeysCountAfterTick; }
EMSCRIPTEN_KEEPALIVE int velmora_max_text_bytes() { return static_cast<int>(MaxTextBytes); }

// 1 when the intro's font draws the Windows-1252 character byte; the intro leaves out any other.
EMSCRIPTEN_KEEPALIVE int velmora_font_has(int byte) { return GlyphEntry(static_cast<char>(byte)) >= 0 ? 1 : 0; }

// The text file at path as the intro reads it: its lines in Windows-1252, each ended by a line
// feed (velmora_read_texts_length bytes; a line may hold a NUL). nullptr when it cannot be read.
EMSCRIPTEN_KEEPALIVE const char* velmora_read_texts(const char* path) {
    readTexts.clear();
    try {
        for (const std::string& line : ReadTextLines(path, TfrmMain::TextFileLines)) readTexts += line + '\n';
    } catch (const std::exception&) {
        return nullptr;
    }
    return readTexts.data();
}
EMSCRIPTEN_KEEPALIVE int velmora_read_texts_length() { return static_cast<int>(readTexts.size()); }

// The editor's preview (PagePreview): a fresh one from the texts in its folder, its next frame,
// its end. Each returns the frame, 320x240 RGBA.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velmora_preview_restart() { return preview.Restart(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velmora_preview_step() { return preview.Step(); }
EMSCRIPTEN_KEEPALIVE void velmora_preview_end() { preview.End(); }
EMSCRIPTEN_KEEPALIVE int velmora_preview_tick() { return PagePreview::ShownTick; }

}  // extern "C"
