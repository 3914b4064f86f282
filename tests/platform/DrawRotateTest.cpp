/*
 * Tests TPictureCollectionItem::DrawRotate on a headless surface. The fixture fills the surface
 * with the Untouched marker before each draw, so any other value is a write. The source picture
 * has a distinct colour at every pixel except one black pixel, which DrawRotate skips. Angles run
 * in 256ths of a turn: 64 is a quarter turn clockwise, and the tests check where each pixel lands,
 * periodicity, rebuilding after changes, and clipping.
 */
#include "platform/HeadlessScreen.h"
#include "platform/ImageList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// A marker that a drawn pixel of the picture does not produce, so counting pixels that differ from
// it counts the writes.
constexpr std::uint16_t Untouched = 0x1234;

// A 20 x 20 picture whose every pixel has a colour of its own, except one black pixel.
TBitmap Picture() {
    TBitmap picture(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Red and green run from 8 to 236 in steps of 12 and blue stays 200, so each pixel
            // differs from every other and none is black.
            picture.SetPixel(x, y, RGB(static_cast<std::uint8_t>(8 + 12 * x), static_cast<std::uint8_t>(8 + 12 * y), 200));
        }
    }
    picture.SetPixel(4, 6, clBlack);
    return picture;
}

class DrawRotateTest : public ::testing::Test {
protected:
    DrawRotateTest() {
        // The picture is in place before Initialize, so initialising builds the entry's surface
        // from it.
        imageList.SetDXDraw(&dxDraw);
        TPictureCollectionItem& item = imageList.Items.Add();
        item.Picture = Picture();
        dxDraw.Initialize();
    }

    // Draws the star way: 20 x 20, centre fractions 0.5 and 0.54.
    void Draw(int x, int y, int angle) {
        dxDraw.Surface().Fill(Untouched);
        imageList.Items[0].DrawRotate(dxDraw.Surface(), x, y, 20, 20, 0, 0.5, 0.54, angle);
    }
    std::uint16_t At(int x, int y) { return dxDraw.Surface().Pixel(x, y); }
    static std::uint16_t Source(int column, int row) {
        // Converts to the surface's 16-bit form so the value compares directly with At.
        return static_cast<std::uint16_t>(TDirectDrawSurface::ColorMatch(Picture().Pixel(column, row)));
    }
    int Touched() {
        int count = 0;
        for (const std::uint16_t pixel : dxDraw.Surface().Pixels()) count += pixel != Untouched;
        return count;
    }

    // Member order matters: dxDraw is constructed from screen, so screen must be declared first.
    HeadlessScreen screen;
    TDXDraw dxDraw{screen};
    TDXImageList imageList{nullptr};
};

TEST_F(DrawRotateTest, QuarterTurnsMoveEveryPixelAboutTheCentreClockwise) {
    struct Case {
        int angle;
        // Where source pixel (column, row) lands, relative to the centre.
        std::pair<int, int> (*lands)(int column, int row);
    };
    // With centre fractions 0.5 and 0.54 of 20, the centre is column 10, row 10. At angle 64,
    // source (0, 0) lands at (10, −10), the top right.
    const Case cases[] = {
        {0, [](int c, int r) { return std::pair{c - 10, r - 10}; }},
        {64, [](int c, int r) { return std::pair{10 - r, c - 10}; }},  // the top row turns to the right
        {128, [](int c, int r) { return std::pair{10 - c, 10 - r}; }},
        {192, [](int c, int r) { return std::pair{r - 10, 10 - c}; }},
        {256, [](int c, int r) { return std::pair{c - 10, r - 10}; }},
    };
    for (const Case& c : cases) {
        Draw(100, 101, c.angle);
        for (int row = 0; row < 20; ++row) {
            for (int column = 0; column < 20; ++column) {
                const auto [dx, dy] = c.lands(column, row);
                // The black source pixel at column 4, row 6 is left out, so its destination keeps
                // the marker.
                const std::uint16_t expected = column == 4 && row == 6 ? Untouched : Source(column, row);
                ASSERT_EQ(At(100 + dx, 101 + dy), expected) << c.angle << ": " << column << "," << row;
            }
        }
        // The 400 source pixels minus the black one give 399 writes, with nothing spilling past
        // the turned square.
        EXPECT_EQ(Touched(), 399) << "nothing beyond the picture, black left out; angle " << c.angle;
    }
}

TEST_F(DrawRotateTest, OnlyTheAngleModuloAFullTurnCounts) {
    Draw(50, 60, 2);
    const std::vector<std::uint16_t> two = dxDraw.Surface().Pixels();
    // 258 is 2 + 256, and the next draw uses 2 − 256 = −254; both must match angle 2 exactly.
    Draw(50, 60, 258);
    EXPECT_EQ(dxDraw.Surface().Pixels(), two);
    Draw(50, 60, 2 - 256);
    EXPECT_EQ(dxDraw.Surface().Pixels(), two);
    // Guards against the three draws matching only because none of them wrote anything.
    EXPECT_GT(Touched(), 380);
}

// A turn once drawn is kept: drawing it again after the size, the centre or the picture changed
// must not show the old one.
TEST_F(DrawRotateTest, ATurnIsRedoneWhenThePictureTheSizeOrTheCentreChanges) {
    TPictureCollectionItem& item = imageList.Items[0];
    // At angle 0, (100 + 3, 101) takes column 10 + 3 at the star's shape, row 10 (0.54 of 20).
    Draw(100, 101, 0);
    ASSERT_EQ(At(103, 101), Source(13, 10));

    TBitmap other(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) other.SetPixel(x, y, RGB(200, static_cast<std::uint8_t>(8 + 12 * x), 40));
    }
    item.Picture = other;
    // Initialize runs again so the entry's surface is rebuilt from the new picture before drawing.
    dxDraw.Initialize();
    Draw(100, 101, 0);
    EXPECT_EQ(At(103, 101), TDirectDrawSurface::ColorMatch(other.Pixel(13, 10))) << "a new picture";

    // At width 10 each destination column spans two source columns, so an offset of 3 maps to
    // column 10 + 3 × 2 = 16.
    item.DrawRotate(dxDraw.Surface(), 100, 101, 10, 20, 0, 0.5, 0.54, 0);
    EXPECT_EQ(At(103, 101), TDirectDrawSurface::ColorMatch(other.Pixel(16, 10)))
        << "half as wide: every other column from the centre";
    // With a centre fraction of 0.25 the centre column is 5, so an offset of 3 maps to column 8.
    item.DrawRotate(dxDraw.Surface(), 100, 101, 20, 20, 0, 0.25, 0.54, 0);
    EXPECT_EQ(At(103, 101), TDirectDrawSurface::ColorMatch(other.Pixel(8, 10))) << "centre a quarter across";
}

TEST_F(DrawRotateTest, WritesNothingOutsideTheSurface) {
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 239}, std::pair{-9, 120}, std::pair{330, 5},
                              std::pair{160, -9}, std::pair{5, 248}}) {
        for (const int angle : {0, 32, 64, 100}) {
            Draw(x, y, angle);
            // A write past a row's end would show up on the other side of the surface.
            for (int row = 0; row < 240; ++row) {
                for (int column = 0; column < 320; ++column) {
                    // Every turned pixel stays within 15 of the anchor: the farthest source pixel
                    // from the centre is about 14.7 away (10 columns, 10.8 rows).
                    const bool near = std::abs(column - x) <= 15 && std::abs(row - y) <= 15;
                    if (!near) {
                        ASSERT_EQ(At(column, row), Untouched) << x << "," << y << " at " << column << "," << row;
                    }
                }
            }
        }
    }
}

}  // namespace
