/*
 * Tests TDirectDrawSurface's 16-bit RGB 565 pixels. ColorMatch packs a colour, ColorOf widens a
 * pixel value back, and the round trip must hold for all 65,536 values. A parameterised suite
 * checks that FillRect excludes the right and bottom edges and clips. A canvas check confirms that
 * text draws only its ink.
 */
#include "platform/DXDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

int CountPixels(const TDirectDrawSurface& surface, std::uint16_t value) {
    return static_cast<int>(std::count(surface.Pixels().begin(), surface.Pixels().end(), value));
}

TEST(SurfaceTest, ColorMatchPacksRgb565) {
    // 64 >> 3 = 8, 80 >> 2 = 20 and 144 >> 3 = 18, packed as 8 << 11 | 20 << 5 | 18 = 0x4292.
    EXPECT_EQ(TDirectDrawSurface::ColorMatch(RGB(64, 80, 144)), 0x4292u);
    EXPECT_EQ(TDirectDrawSurface::ColorMatch(clWhite), 0xFFFFu);
    EXPECT_EQ(TDirectDrawSurface::ColorMatch(clBlack), 0u);
    EXPECT_EQ(TDirectDrawSurface::ColorMatch(RGB(255, 0, 0)), 0xF800u);
}

TEST(SurfaceTest, ColorOfWidensEveryPixelValueAndMatchesBack) {
    // Widening repeats the top bits into the low bits: red 8 becomes 64 | 2 = 66, green 20 becomes
    // 80 | 1 = 81, and blue 18 becomes 144 | 4 = 148.
    EXPECT_EQ(TDirectDrawSurface::ColorOf(0x4292), RGB(66, 81, 148));
    EXPECT_EQ(TDirectDrawSurface::ColorOf(0xFFFF), clWhite);
    EXPECT_EQ(TDirectDrawSurface::ColorOf(0), clBlack);
    // A 32-bit counter lets the loop end after 0xFFFF; a 16-bit counter would wrap to 0 and never
    // stop.
    for (std::uint32_t pixel = 0; pixel <= 0xFFFF; ++pixel) {
        ASSERT_EQ(TDirectDrawSurface::ColorMatch(TDirectDrawSurface::ColorOf(pixel)), pixel);
    }
}

struct FillCase {
    const char* name;
    TRect rect;
    int expectedPixels;
};

// gtest shows a case by its name, not as raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class FillRectTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, ExcludesRightAndBottomAndClips) {
    TDirectDrawSurface surface(320, 240);
    surface.FillRect(GetParam().rect, 0x1234);
    EXPECT_EQ(CountPixels(surface, 0x1234), GetParam().expectedPixels);
}

// BandFirstFrame fills rows 119 and 120 only, 2 × 320 = 640 pixels. OffBottomRight clips to
// columns 310 to 319 and rows 230 to 239, which is 100 pixels. Inverted and zero-height rectangles
// fill nothing.
INSTANTIATE_TEST_SUITE_P(Rects, FillRectTest,
                         ::testing::Values(FillCase{"BandFirstFrame", {0, 119, 320, 121}, 640},
                                           FillCase{"BandOpen", {0, 70, 320, 170}, 32000},
                                           FillCase{"HeightZero", {0, 120, 320, 120}, 0},
                                           FillCase{"OffTopLeft", {-10, -10, 5, 5}, 25},
                                           FillCase{"OffBottomRight", {310, 230, 400, 400}, 100},
                                           FillCase{"WhollyOutside", {320, 0, 330, 240}, 0},
                                           FillCase{"Inverted", {50, 50, 40, 60}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceTest, CanvasWritesWhiteTextWithoutBackgroundAtTheCorner) {
    TDirectDrawSurface surface(320, 240);
    surface.Fill(0x4292);
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.Style = bsClear;
    canvas.Font.Color = clWhite;
    canvas.Font.Size = 2;
    canvas.TextOut(0, 0, "FPS: 66");

    const int white = CountPixels(surface, 0xFFFF);
    EXPECT_GT(white, 20);
    // Every pixel is either white ink or the old ground, so the clear brush drew no background.
    EXPECT_EQ(white + CountPixels(surface, 0x4292), 320 * 240) << "nothing but white ink on the old background";
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (surface.Pixel(x, y) == 0xFFFF) {
                // The text must stay within the top-left 40 × 8 corner.
                EXPECT_LT(x, 40);
                EXPECT_LT(y, 8);
            }
        }
    }
}

}  // namespace
