/*
 * Switches the intro between full screen and a window, picks the display mode at creation, and
 * recovers from a minimised or lost display. ExpectFullScreen and ExpectWindowed check the same
 * properties from opposite sides: the screen, the form's border, the draw surface's cursor and
 * options, and that surface and timer are running. FullScreenTest works on the fixture's ready
 * form. DisplayChoiceTest holds back creation so each test can set the screen's modes and refusals
 * before the form chooses a mode. ToggleFullScreen is called directly with the form's surface,
 * timer and form.
 */
#include "IntroFixture.h"
#include "Tessaron_Functions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FullScreenTest = IntroFixture;

// Full screen hides the cursor on both the screen and the surface and leaves no border on either.
void ExpectFullScreen(TfrmMain& form, HeadlessScreen& screen) {
    EXPECT_TRUE(screen.FullScreen());
    EXPECT_FALSE(screen.CursorVisible());
    EXPECT_EQ(form.dxDraw->Cursor(), crNone);
    EXPECT_EQ(form.GetBorderStyle(), BorderStyle::None);
    EXPECT_EQ(screen.Border(), BorderStyle::None);
    EXPECT_TRUE(form.dxDraw->Options.Contains(doFullScreen));
    EXPECT_TRUE(form.dxDraw->Initialized());
    EXPECT_TRUE(form.dxTimer->Enabled());
}

void ExpectWindowed(TfrmMain& form, HeadlessScreen& screen) {
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_EQ(form.dxDraw->Cursor(), crDefault);
    EXPECT_EQ(form.GetBorderStyle(), BorderStyle::Dialog) << "a dialog border, not the form's single one";
    EXPECT_EQ(screen.Border(), BorderStyle::Dialog);
    EXPECT_FALSE(form.dxDraw->Options.Contains(doFullScreen));
    EXPECT_TRUE(form.dxDraw->Initialized());
    EXPECT_TRUE(form.dxTimer->Enabled());
}

TEST_F(FullScreenTest, CreationSwitchesToFullScreenAndEachToggleSwitchesBack) {
    ExpectFullScreen(*frmMain, screen);
    // Every option except doFullScreen is saved here, so that after two toggles the rest of the
    // option set can be compared unchanged.
    const TDXDrawOptions others = frmMain->dxDraw->Options.Without(doFullScreen);

    ToggleFullScreen(*frmMain->dxDraw, *frmMain->dxTimer, *frmMain);
    ExpectWindowed(*frmMain, screen);

    // The timer is off before this toggle, and ExpectFullScreen still finds it enabled afterwards,
    // so the toggle turns the timer on whatever its state before.
    frmMain->dxTimer->SetEnabled(false);
    ToggleFullScreen(*frmMain->dxDraw, *frmMain->dxTimer, *frmMain);
    ExpectFullScreen(*frmMain, screen);
    EXPECT_EQ(frmMain->dxDraw->Options.Without(doFullScreen), others) << "only doFullScreen changes";

    TickUntil(110);
    EXPECT_EQ(FramePixel(0, 119), BandPixel) << "the show runs on in the new mode";
}

// The intro created on a display of the test's making.
class DisplayChoiceTest : public IntroFixture {
protected:
    DisplayChoiceTest() : IntroFixture(DeferForm{}) {}
    // The callback runs before CreateForm, so modes and refusals are already in place when the
    // form picks a mode.
    void Create(const std::function<void(HeadlessScreen&)>& display) {
        display(screen);
        CreateForm();
    }
};

TEST_F(DisplayChoiceTest, ListedSixteenBitModeIsSwitchedTo) {
    // 640x480 at 16 bits is taken, even though a 1024x768 16-bit mode is listed first and a 32-bit
    // mode is also offered.
    Create([](HeadlessScreen& s) { s.SetModes({{1024, 768, 16}, {640, 480, 16}, {1920, 1080, 32}}); });
    EXPECT_EQ(screen.Mode(), (DisplayMode{640, 480, 16}));
}

TEST_F(DisplayChoiceTest, RefusedModeFallsBackToTheNextCandidate) {
    Create([](HeadlessScreen& s) {
        s.SetModes({{800, 600, 16}, {720, 480, 16}});
        // The first 16-bit candidate fails to switch, and the next listed one, 720x480, is used
        // instead.
        s.RefuseMode({800, 600, 16});
    });
    EXPECT_EQ(screen.Mode(), (DisplayMode{720, 480, 16}));
}

TEST_F(DisplayChoiceTest, DisplayWithoutSixteenBitModesShowsTheDesktopModeScaled) {
    // With no 16-bit mode offered, the screen still goes full screen but keeps the desktop mode
    // (Mode() is empty), and no error is raised.
    Create([](HeadlessScreen& s) { s.SetModes({{1920, 1080, 32}, {1280, 1024, 24}}); });
    EXPECT_TRUE(screen.FullScreen());
    EXPECT_EQ(screen.Mode(), std::nullopt);
    EXPECT_TRUE(screen.Errors().empty());
}

TEST_F(DisplayChoiceTest, NoFullScreenAtAllIsReportedAndLeavesTheIntroInert) {
    Create([](HeadlessScreen& s) {
        s.SetModes({{256, 192, 16}});
        // Only a 256x192 mode is offered and the desktop full screen is refused, so nothing works.
        // A single error names the wanted 320x240 16-bit mode; surface and timer stay off and
        // ticks count nothing.
        s.RefuseDesktopFullScreen();
    });
    ASSERT_EQ(screen.Errors(), std::vector<std::string>{"velmora test: Display mode cannot be changed (320x240 16bit)"});
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_FALSE(frmMain->dxDraw->Initialized());
    EXPECT_FALSE(frmMain->dxTimer->Enabled());
    EXPECT_EQ(frmMain->GetBorderStyle(), BorderStyle::None) << "the switch's settings stay";
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(frmMain->TickCount, 0);
    screen.Push({ScreenEvent::Kind::CloseRequested});
    Application.Run();
    EXPECT_TRUE(Application.Terminated()) << "closing the window still ends the program";
}

TEST_F(DisplayChoiceTest, EndOfTheProgramGivesTheDesktopItsModeBack) {
    {
        // An application of its own on the fixture's screen, so the screen outlives it.
        FakeClock ownClock;
        // The inner scope destroys this application and its form at the closing brace, while the
        // fixture's screen lives on to show the mode given back.
        TApplication ownApplication{screen, ownClock};
        TfrmMain* ownForm = nullptr;
        screen.SetModes({{640, 480, 16}});
        ownApplication.CreateForm(ownForm);
        ASSERT_TRUE(screen.FullScreen());
    }
    EXPECT_FALSE(screen.FullScreen());
    EXPECT_EQ(screen.Mode(), std::nullopt);
}

TEST_F(FullScreenTest, LostDisplayPausesTheShowAndRestoresEverySurface) {
    TickUntil(120);
    const int presented = screen.PresentCount();
    // This entry is added after the surfaces were built, so it has none yet. Restoring must still
    // give it one.
    TPictureCollectionItem& late = frmMain->ImageList->Items.Add();
    late.Picture = TBitmap(2, 2);
    ASSERT_FALSE(late.HasSurface()) << "added after the surface was initialised";
    // The back surface is filled with white so that the rebuilt surface can be seen to start
    // cleared to 0.
    frmMain->dxDraw->Surface().Fill(0xFFFF);

    screen.SetMinimised(true);
    for (int i = 0; i < 50; ++i) Tick();
    EXPECT_EQ(frmMain->TickCount, 120) << "no tick counted while nothing can be drawn";
    EXPECT_EQ(screen.PresentCount(), presented);

    // Leaving the minimised state is enough to restore drawing: CanDraw is true again before any
    // tick runs.
    screen.SetMinimised(false);
    EXPECT_TRUE(frmMain->dxDraw->CanDraw());
    EXPECT_EQ(frmMain->dxDraw->Surface().Pixel(5, 5), 0) << "the back surface is rebuilt cleared";
    EXPECT_TRUE(late.HasSurface()) << "every entry gets its surface again";

    Tick();
    EXPECT_EQ(frmMain->TickCount, 121) << "the show continues where it stopped";
    EXPECT_EQ(screen.PresentCount(), presented + 1);
    EXPECT_EQ(FramePixel(0, 100), BandPixel) << "the band one step further, 40 pixels high";
    EXPECT_EQ(FramePixel(0, 99), 0);
}

TEST_F(FullScreenTest, DeviceResetIsRestoredOnTheNextTick) {
    TickUntil(105);
    // Unlike a minimised screen, a lost display is restored inside the very next tick, and that
    // tick counts, taking TickCount from 105 to 106.
    screen.LoseDisplay();
    Tick();
    EXPECT_FALSE(screen.DisplayLost());
    EXPECT_EQ(frmMain->TickCount, 106);
}

}  // namespace
