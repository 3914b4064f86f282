// The page's pace against the desktop's, both on simulated time: the desktop program's loop,
// waiting for messages until its timer is due, over a screen whose presentation waits for the
// next refresh, and the page's own loop run on animation frames at that refresh. The intro must tick
// as often in both, at every common refresh rate.
#include "MainUnit.h"
#include "platform/AnimationFrameLoop.h"
#include "platform/Application.h"
#include "platform/HeadlessScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace {

constexpr std::uint64_t Start = 1'000'000;  // the fake clock's first reading
constexpr std::uint64_t Seconds = 10;
constexpr std::uint64_t End = Start + Seconds * 1'000'000;

// The time of refresh k of a display at hz, counted from clock time 0 as the headless screen does.
std::uint64_t RefreshTime(std::uint64_t k, std::uint64_t hz) { return (k * 1'000'000 + hz - 1) / hz; }

// The intro without music on screen and clock.
struct Intro {
    Intro(HeadlessScreen& screen, Clock& clock) : application(screen, clock) {
        application.Initialize();
        application.CreateForm(form, std::span<const std::uint8_t>{});
    }
    TApplication application;
    TfrmMain* form = nullptr;
};

// Ticks of the desktop program in the simulated seconds: its own loop, passes and waits.
int DesktopTicks(int hz) {
    FakeClock clock;
    HeadlessScreen screen(&clock);
    screen.SetRefreshRate(hz);
    Intro intro(screen, clock);
    while (clock.NowMicros() < End) intro.application.RunPassAndWait();
    return intro.form->TickCount;
}

// Ticks of the page in the same seconds, on animation frames at the display's refreshes.
int PageTicks(int hz, std::uint64_t skippedFrom = 0, std::uint64_t skippedTo = 0) {
    HeadlessScreen screen;
    AnimationFramePacer pacer;
    pacer.Start(Start);
    Intro intro(screen, pacer);
    const auto rate = static_cast<std::uint64_t>(hz);
    for (std::uint64_t k = Start * rate / 1'000'000 + 1; RefreshTime(k, rate) < End; ++k) {
        const std::uint64_t frame = RefreshTime(k, rate);
        if (frame >= skippedFrom && frame < skippedTo) continue;
        RunAnimationFrame(pacer, intro.application, *intro.form->dxTimer, [&] { return screen.PresentCount(); }, frame);
    }
    return intro.form->TickCount;
}

TEST(FramePaceTest, ThePageTicksAsTheDesktopDoesAtEveryCommonRefreshRate) {
    for (const int hz : {60, 75, 120, 144, 165}) {
        const int desktop = DesktopTicks(hz);
        const int page = PageTicks(hz);
        std::printf("%3d Hz: desktop %.1f ticks/s, page %.1f ticks/s\n", hz, desktop / double(Seconds),
                    page / double(Seconds));
        EXPECT_NEAR(page, desktop, desktop / 100.0) << hz << " Hz";
        // Never more than one event per 15 ms, nor more frames than the display shows (ticks 0 to
        // 100 show none).
        EXPECT_LE(desktop, static_cast<int>(Seconds * 1000 / 15) + 1) << hz << " Hz";
        EXPECT_LE(desktop, static_cast<int>(Seconds) * hz + 101) << hz << " Hz";
    }
}

// A page that gets no animation frames for a second (a busy browser) does not make the lost
// frames up afterwards: it goes on at its pace, one second behind, as the desktop after a stall.
TEST(FramePaceTest, AStalledPageDoesNotCatchUpItsShownFrames) {
    const int steady = PageTicks(144);
    const int stalled = PageTicks(144, Start + 4'000'000, Start + 5'000'000);
    EXPECT_NEAR(stalled, steady - 67, 2);
}

}  // namespace
