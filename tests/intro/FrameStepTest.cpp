/*
 * Runs the intro one timer step at a time on the fixture's fake clock and headless screen, then
 * checks what each step does. It covers which tick first presents a frame, which ticks are
 * counted, how keys, focus and a close request act, and the frame-rate read-out. Tick and
 * TickUntil drive the form, and the tests read the form's counters and the screen's last presented
 * frame. TickUntil(n) leaves TickCount at n, so TickUntil(101) has run ticks 0 to 100.
 */
#include "IntroFixture.h"

#include <algorithm>

namespace {

using FrameStepTest = IntroFixture;

TEST_F(FrameStepTest, NothingIsPresentedBeforeTick101WhichShowsTwoBandRows) {
    TickUntil(101);
    EXPECT_EQ(screen.PresentCount(), 0) << "ticks 0 to 100 show nothing";
    Tick();
    EXPECT_EQ(screen.PresentCount(), 1);
    const auto& frame = screen.LastFrame();
    // The frame holds 240 rows of 320 pixels. Two rows are band and the other 238 are black, so no
    // other value appears anywhere.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), BandPixel), 2 * 320);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), 238 * 320);
}

TEST_F(FrameStepTest, ATickOnWhichTheSurfaceCannotDrawIsNotCounted) {
    TickUntil(50);
    // Without an initialised surface the next two ticks cannot draw, and TickCount stays at 50.
    // Re-initialising lets the following tick count again, giving 51.
    frmMain->dxDraw->Finalize();
    Tick();
    Tick();
    EXPECT_EQ(frmMain->TickCount, 50);
    frmMain->dxDraw->Initialize();
    Tick();
    EXPECT_EQ(frmMain->TickCount, 51);
}

// The clock never runs backwards: a step whose time has passed already (the clock was moved on by
// hand, or by a screen waiting for its refresh) runs at once.
TEST_F(FrameStepTest, AStepWhoseTimeHasPassedRunsWithoutTurningTheClockBack) {
    TickUntil(10);
    clock.AdvanceMillis(1000);
    const std::uint64_t moved = clock.NowMicros();
    Tick();
    EXPECT_EQ(clock.NowMicros(), moved);
    EXPECT_EQ(frmMain->TickCount, 11);
    // The clock must not move backwards during the next 100 steps either, not only on the late
    // one.
    for (int step = 0; step < 100; ++step) {
        const std::uint64_t before = clock.NowMicros();
        Tick();
        ASSERT_GE(clock.NowMicros(), before) << "step " << step;
    }
}

TEST_F(FrameStepTest, KeysActOnlyAfterTick300AndAreNotRemembered) {
    TickUntil(300);  // the last step run was tick 299; TickCount is 300
    // These keys come at TickCount 300, one step too early. Running on to 320 shows they were
    // dropped, not queued.
    PressKey(VK_ESCAPE);
    PressKey(VK_SPACE);
    TickUntil(320);
    EXPECT_EQ(frmMain->Quitting, 0);
    EXPECT_EQ(frmMain->ShowFps, 0);

    // Neither a letter nor Enter touches either flag. Only Space and Escape act.
    constexpr std::uint16_t VK_RETURN = 13;
    PressKey('A');
    PressKey(VK_RETURN);
    EXPECT_EQ(frmMain->Quitting, 0);
    EXPECT_EQ(frmMain->ShowFps, 0);

    PressKey(VK_SPACE);
    PressKey(VK_SPACE);
    PressKey(VK_SPACE);
    EXPECT_EQ(frmMain->ShowFps, 1) << "each Space toggles; an odd number leaves it on";

    // Two Escapes still leave Quitting at 1, so Escape sets the flag rather than toggling it like
    // Space.
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(frmMain->Quitting, 1);
}

TEST_F(FrameStepTest, ReadOutShowsTheMeasuredRateInWhiteOverTheFrame) {
    TickUntil(320);
    PressKey(VK_SPACE);
    Tick();
    // An interval of 15 ms gives 1000 / 15 = 66.7 events per second, read out as 67.
    EXPECT_EQ(frmMain->dxTimer->FrameRate(), 67) << "one event every 15 ms";
    int white = 0;
    // The read-out is looked for in the top-left 60 by 8 pixels, where 0xFFFF is white. More than
    // 20 white pixels means text was drawn.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 60; ++x) white += FramePixel(x, y) == 0xFFFF ? 1 : 0;
    }
    EXPECT_GT(white, 20);

    PressKey(VK_SPACE);
    Tick();
    EXPECT_EQ(std::count(screen.LastFrame().begin(), screen.LastFrame().end(), 0xFFFF), 0);
}

TEST_F(FrameStepTest, LosingFocusPausesTheShowWithoutCatchingUp) {
    TickUntil(120);
    screen.Push({ScreenEvent::Kind::Deactivated});
    Application.ProcessMessages();
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(frmMain->TickCount, 120);

    screen.Push({ScreenEvent::Kind::Activated});
    Application.ProcessMessages();
    // Five seconds hold about 333 intervals of 15 ms, yet a single Idle produces exactly one tick.
    clock.AdvanceMillis(5000);  // however long the pause, one event follows
    frmMain->dxTimer->Idle();
    EXPECT_EQ(frmMain->TickCount, 121);
}

TEST_F(FrameStepTest, ClosingTheWindowEndsTheApplication) {
    TickUntil(42);
    screen.Push({ScreenEvent::Kind::CloseRequested});
    Application.ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(FrameStepTest, TheFormIsCaptionedAndItsTimerRunsAfterCreation) {
    EXPECT_EQ(screen.Caption(), "velmora - www.velmora.org");
    EXPECT_TRUE(frmMain->dxTimer->Enabled());
    EXPECT_EQ(frmMain->dxTimer->Interval, 15);
    EXPECT_TRUE(screen.Errors().empty());
}

}  // namespace
