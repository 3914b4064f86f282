/*
 * Creates the form through the application as the program does, with the music library or an empty
 * one. It keeps a black frame of the surface's size for before anything is presented.
 */
#include "HeadlessIntro.h"

#include <stdexcept>

HeadlessIntro::HeadlessIntro(StepPace pace, MusicStart music) : music_(music), loop_(application_, clock_, pace) {}

TfrmMain& HeadlessIntro::CreateForm() {
    application_.Initialize();
    if (music_ == MusicStart::ThroughLibrary) {
        application_.CreateForm(form_);
    } else {
        // An empty library span leaves the music start nothing to bind.
        application_.CreateForm(form_, std::span<const std::uint8_t>{});
    }
    // One zero pixel per surface pixel, used by Frame until a frame is presented.
    black_.assign(static_cast<std::size_t>(form_->dxDraw->SurfaceWidth * form_->dxDraw->SurfaceHeight), 0);
    return *form_;
}

TfrmMain& HeadlessIntro::Start() {
    CreateForm();
    // The application has reported why on standard error already, as the intro does.
    if (!form_->dxTimer->Enabled()) throw std::runtime_error("the intro could not start (the error above)");
    return *form_;
}

void HeadlessIntro::PressKey(std::uint16_t key) {
    screen_.Push({ScreenEvent::Kind::KeyDown, key});
    // The key is handled now, without waiting for a frame step.
    application_.ProcessMessages();
}

void HeadlessIntro::StepUntil(std::int32_t tickCount) {
    while (form_->TickCount < tickCount) Step();
}

FrameView HeadlessIntro::Frame() const {
    if (screen_.LastFrame().empty()) {
        return {form_->dxDraw->SurfaceWidth, form_->dxDraw->SurfaceHeight, black_};
    }
    return {screen_.LastFrameWidth(), screen_.LastFrameHeight(), screen_.LastFrame()};
}
