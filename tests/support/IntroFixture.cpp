#include "IntroFixture.h"

#include <stdexcept>

// Both constructors run the intro at a fixed 15 ms step and set the application title; only the
// default one creates the main form at once.
IntroFixture::IntroFixture(MusicStart music) : intro(StepPace::EveryMillis(15), music) {
    Application.Title = "velmora test";
    CreateForm();
}

IntroFixture::IntroFixture(DeferForm) : intro(StepPace::EveryMillis(15)) { Application.Title = "velmora test"; }

void IntroFixture::CreateForm() { frmMain = &intro.CreateForm(); }

std::uint16_t IntroFixture::FramePixel(int x, int y) const {
    const FrameView frame = intro.Frame();
    // Throws rather than read outside the frame's pixel buffer.
    if (x < 0 || y < 0 || x >= frame.Width || y >= frame.Height) throw std::out_of_range("pixel outside the frame");
    return frame.Pixels[static_cast<std::size_t>(y * frame.Width + x)];
}
