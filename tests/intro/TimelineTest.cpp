/*
 * Checks the intro's timeline, counted in open-band frames: the band opening, the logo and star
 * sliding in, the title rows flying in, the scroller filling, and the exit after Escape.
 * RunOpenFrames(n) runs TickUntil(150 + n), so frame n is the last one run. ExpectPictureAt
 * compares an image-list entry pixel for pixel with the last presented frame, with black standing
 * for whatever lies behind: the band in rows 70 to 169, black elsewhere. The last test builds a
 * separate HeadlessIntro for each escape tick.
 */
#include "IntroFixture.h"
#include "effects/Glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Open-band frame n (counted from 1) is the one at tick 149 + n.
constexpr std::int32_t FirstOpenTick = 150;

class TimelineTest : public IntroFixture {
protected:
    void RunOpenFrames(int frames) { TickUntil(FirstOpenTick + frames); }
    std::int32_t SecondRowX() const { return frmMain->TitleRowStart(2); }

    // The band covers rows 70 to 169, 100 rows in all. Everything else on screen is black.
    static std::uint16_t Background(int y) { return y >= 70 && y < 170 ? BandPixel : 0; }
    // The last frame shows entry `entry` with its top-left corner at (x, y), black left out.
    void ExpectPictureAt(int entry, int x, int y) const {
        const TBitmap& picture = frmMain->ImageList->Items[entry].Picture;
        for (int row = 0; row < picture.Height(); ++row) {
            for (int column = 0; column < picture.Width(); ++column) {
                const int sx = x + column;
                const int sy = y + row;
                // Pixels that fall off the 320x240 screen are skipped, so pictures that are partly
                // off screen can still be checked.
                if (sx < 0 || sx >= 320 || sy < 0 || sy >= 240) continue;
                const TColor color = picture.Pixel(column, row);
                const auto expected =
                    color == clBlack ? Background(sy) : static_cast<std::uint16_t>(TDirectDrawSurface::ColorMatch(color));
                ASSERT_EQ(FramePixel(sx, sy), expected) << "entry " << entry << " at " << sx << "," << sy;
            }
        }
    }
};

TEST_F(TimelineTest, TheLogoEntersColumnByColumn) {
    RunOpenFrames(0);
    const TBitmap& logo = frmMain->ImageList->Items[0].Picture;
    // The screen columns that show the logo at x, from the picture itself: black is left out,
    // and a pixel of the band's own colour would not show either.
    const auto expectedColumns = [&](int x) {
        // The logo is drawn at y 73. A column shows if any of its pixels is neither black nor
        // equal to the band colour at that row.
        std::vector<int> columns;
        for (int column = 0; column < logo.Width(); ++column) {
            bool shows = false;
            for (int row = 0; row < logo.Height(); ++row) {
                const TColor color = logo.Pixel(column, row);
                shows |= color != clBlack && TDirectDrawSurface::ColorMatch(color) != Background(73 + row);
            }
            if (shows && x + column >= 0 && x + column < 320) columns.push_back(x + column);
        }
        return columns;
    };
    // The screen columns left of the logo's right edge that differ from the background in its rows.
    const auto shownColumns = [&] {
        std::vector<int> columns;
        // Only columns up to the logo's right edge are scanned, so pictures to its right are not
        // counted.
        for (int x = 0; x < std::min(frmMain->LogoSprite.X + logo.Width(), 320); ++x) {
            for (int y = 73; y < 73 + logo.Height(); ++y) {
                if (FramePixel(x, y) != Background(y)) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    };

    // The logo starts at -266 and moves right 3 pixels a frame: the first frame it shows is the
    // first that brings its rightmost shown column onto the screen.
    const std::vector<int> all = expectedColumns(0);
    ASSERT_FALSE(all.empty());
    // The logo stands at -266 + 3n in frame n. Its rightmost shown column c reaches the screen at
    // n = ceil((266 - c) / 3) = (266 - c + 2) / 3. For c = 250 that is frame 6: x -248 puts column
    // 250 at 2, while frame 5 puts it at -1.
    const int firstFrame = (266 - all.back() + 2) / 3;
    RunOpenFrames(firstFrame - 1);
    EXPECT_EQ(shownColumns(), std::vector<int>{}) << "open-band frame " << firstFrame - 1;
    RunOpenFrames(firstFrame);
    ASSERT_FALSE(expectedColumns(frmMain->LogoSprite.X).empty());
    EXPECT_EQ(shownColumns(), expectedColumns(frmMain->LogoSprite.X)) << "open-band frame " << firstFrame;
    RunOpenFrames(firstFrame + 4);
    EXPECT_EQ(shownColumns(), expectedColumns(frmMain->LogoSprite.X)) << "open-band frame " << firstFrame + 4;
    ExpectPictureAt(0, frmMain->LogoSprite.X, 73);
}

TEST_F(TimelineTest, TheSceneAtRestShowsEveryPictureInItsPlace) {
    // Tick 500 is open-band frame 351.
    TickUntil(500);  // the scroller line has filled
    ExpectPictureAt(0, 4, 73);
    const std::string& title = frmMain->TitleText;
    // Title row 1 holds characters 0 to 38 at y 128 and row 2 holds characters 40 to 78 at y 137,
    // both at x = 8 * i.
    for (int i = 1; i <= 39; ++i) {
        const int first = GlyphEntry(title[static_cast<std::size_t>(i - 1)]);
        const int second = GlyphEntry(title[static_cast<std::size_t>(i + 39)]);
        ExpectPictureAt(first, 8 * i, 128);
        if (i != 39) ExpectPictureAt(second, 8 * i, 137);  // the 80th stands just beyond the edge
    }
    int shown = 0;
    for (int i = 1; i <= 42; ++i) {
        const TSprite& glyph = frmMain->ScrollGlyphs[static_cast<std::size_t>(frmMain->ScrollFirst + i)];
        // Only glyphs whose X lies between 0 and 312 are compared.
        if (glyph.X < 0 || glyph.X > 312) continue;
        ExpectPictureAt(glyph.ImageIndex, glyph.X, glyph.Y);
        shown += glyph.Ch != ' ';
    }
    EXPECT_GT(shown, 30) << "the scroller line is full";

    int starPixels = 0;
    // Right of x 262 and above row 128, any pixel that is not band must lie within 14 pixels of
    // the star's centre at (285, 101).
    for (int y = 70; y < 170; ++y) {
        for (int x = 262; x < 320; ++x) {
            const bool inStar = std::abs(x - 285) <= 14 && std::abs(y - 101) <= 14;
            if (FramePixel(x, y) == BandPixel) continue;
            ASSERT_TRUE(inStar || y >= 128) << "star pixel far from its centre at " << x << "," << y;
            starPixels += inStar;
        }
    }
    EXPECT_GT(starPixels, 100);
}

TEST_F(TimelineTest, LogoAndStarSlideInAndComeToRest) {
    RunOpenFrames(1);
    // The logo moves 3 pixels a frame and the star 1. From 340 the star reaches 285 at frame 55.
    // From -266 the logo reaches 1 at frame 89 and rests at 4, the value at frame 90. StarAngle
    // gains 2 a frame modulo 256, so it is 182 at frame 91.
    EXPECT_EQ(frmMain->LogoSprite.X, -263);
    EXPECT_EQ(frmMain->StarSprite.X, 339);
    EXPECT_EQ(frmMain->StarAngle, 2) << "the first star drawn is already turned";
    RunOpenFrames(55);
    EXPECT_EQ(frmMain->StarSprite.X, 285);
    EXPECT_EQ(frmMain->StarDelay, 0);
    RunOpenFrames(89);
    EXPECT_EQ(frmMain->LogoSprite.X, 1);
    RunOpenFrames(91);
    EXPECT_EQ(frmMain->LogoSprite.X, 4);
    EXPECT_EQ(frmMain->StarSprite.X, 285);
    EXPECT_EQ(frmMain->StarAngle, (91 * 2) % 256);
}

TEST_F(TimelineTest, NothingButTheBandMovesWhileItOpens) {
    RunOpenFrames(0);
    // Before frame 1 the band is still at height 98, and the logo, star, second title row and
    // scroller delay all keep their starting values.
    EXPECT_EQ(frmMain->Band.Height, 98);
    EXPECT_EQ(frmMain->LogoSprite.X, -266);
    EXPECT_EQ(frmMain->StarSprite.X, 340);
    EXPECT_EQ(SecondRowX(), -312);
    EXPECT_EQ(frmMain->ScrollDelay, 0);
}

TEST_F(TimelineTest, TitleRowsFlyInOver160FramesAndRestOneAboveTheOther) {
    RunOpenFrames(1);
    // The second row moves 2 pixels a frame, from -312 to -312 + 2 * 160 = 8 at frame 160, and it
    // is still 8 at frame 200.
    EXPECT_EQ(SecondRowX(), -310);
    RunOpenFrames(160);
    for (int i = 1; i <= 39; ++i) {
        EXPECT_EQ(frmMain->TitleGlyphs[static_cast<std::size_t>(i - 1)].X, 8 * i);
        EXPECT_EQ(frmMain->TitleGlyphs[static_cast<std::size_t>(i - 1)].Y, 128);
        EXPECT_EQ(frmMain->TitleGlyphs[static_cast<std::size_t>(i + 39)].X, 8 * i);
        EXPECT_EQ(frmMain->TitleGlyphs[static_cast<std::size_t>(i + 39)].Y, 137);
    }
    EXPECT_EQ(frmMain->TitleGlyphs[39].X, -320 - 320) << "position 40 leaves with the first row";
    EXPECT_EQ(frmMain->TitleGlyphs[79].X, 320);
    RunOpenFrames(200);
    EXPECT_EQ(SecondRowX(), 8);
}

TEST_F(TimelineTest, ExitAfterTheFlyInShutsTheBandAfter157FramesAndClosesAfter207) {
    // For 157 exit frames the band stays at height 100 while the title moves right 2 pixels a
    // frame, the logo left 3 and the star right 1. On frame 158 the band starts closing and the
    // title stops at 8 + 314 = 322. The window closes on frame 207.
    TickUntil(320);
    PressKey(VK_ESCAPE);
    for (int frame = 1; frame <= 157; ++frame) {
        Tick();
        ASSERT_EQ(frmMain->Band.Height, 100) << "exit frame " << frame;
    }
    EXPECT_EQ(SecondRowX(), 8 + 2 * 157);
    EXPECT_EQ(frmMain->LogoSprite.X, 4 - 3 * 157);
    EXPECT_EQ(frmMain->StarSprite.X, 285 + 157);
    Tick();
    EXPECT_EQ(frmMain->Band.Height, 98);
    EXPECT_EQ(SecondRowX(), 322) << "the title stops once the band shuts";
    int frames = 158;
    // The limit of 1000 frames turns a window that never closes into a failure instead of a hang.
    while (!Application.Terminated() && frames < 1000) {
        Tick();
        ++frames;
    }
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(frames, 207);
    EXPECT_EQ(frmMain->Band.Height, 0);
}

// Escape while the rows are still flying in (the last move in is at tick 309).
TEST_F(TimelineTest, EveryExitEndsWithTheTitleGoneAndTheBandShut) {
    for (const std::int32_t escapeTick : {301, 303, 306, 307, 309, 310}) {
        // Each escape tick gets its own intro on a 15 ms pace, so runs cannot affect one another.
        HeadlessIntro intro(StepPace::EveryMillis(15));
        const TfrmMain& form = intro.CreateForm();
        intro.StepUntil(escapeTick);
        intro.PressKey(VK_ESCAPE);
        ASSERT_EQ(form.Quitting, 1) << escapeTick;
        int frames = 0;
        while (!intro.Closed() && frames < 1000) {
            intro.Step();
            ++frames;
        }
        EXPECT_TRUE(intro.Closed()) << escapeTick;
        EXPECT_GT(form.TitleRowStart(2), 320) << escapeTick;
        EXPECT_EQ(form.Band.Height, 0) << escapeTick;
        // Escaping during the fly-in may take up to nine more frames than the 207 of a late exit,
        // and every run must end with the title off screen and the band shut.
        EXPECT_LE(frames, 207 + 9) << "no longer than the fly-in frames it still owed" << escapeTick;
    }
}

}  // namespace
