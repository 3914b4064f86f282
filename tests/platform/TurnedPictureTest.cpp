#include "platform/TurnedPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Side = 20;

// A Side x Side picture whose every pixel holds its own index, so a turned pixel tells which
// source pixel it came from.
std::vector<std::uint16_t> IndexPicture() {
    std::vector<std::uint16_t> picture(Side * Side);
    for (int i = 0; i < Side * Side; ++i) picture[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return picture;
}

std::size_t PixelCount(const TurnedPicture& turned) {
    std::size_t count = 0;
    for (const TurnedPicture::Run& run : turned.runs) count += run.count;
    return count;
}

// Scaled but unturned, every pixel of the size x size square shows the source pixel under its
// corner, in exact integer terms. A build that fuses the scale's multiply with the add rounds
// once, puts a border pixel a hair outside the picture and loses a row or a column (at 12, 24
// and 48 pixels among others).
TEST(TurnedPictureTest, ScaledQuarterTurnsCoverTheirSquareFromTheSourcePixelUnderEachCorner) {
    const std::vector<std::uint16_t> source = IndexPicture();
    for (int size = 2; size <= 64; size += 2) {
        for (const int angle : {0, 64, 128, 192}) {
            const TurnedPicture turned = TurnPicture(source, Side, Side, {size, size, 0.5, 0.5}, angle);
            EXPECT_EQ(PixelCount(turned), static_cast<std::size_t>(size * size)) << size << " px, angle " << angle;
        }
        const TurnedPicture upright = TurnPicture(source, Side, Side, {size, size, 0.5, 0.5}, 0);
        for (const TurnedPicture::Run& run : upright.runs) {
            for (std::size_t i = 0; i < run.count; ++i) {
                const int u = (run.dx + static_cast<int>(i) + size / 2) * Side / size;
                const int v = (run.dy + size / 2) * Side / size;
                ASSERT_EQ(upright.pixels[run.first + i], v * Side + u) << size << " px at " << run.dx + static_cast<int>(i) << "," << run.dy;
            }
        }
    }
}

// Between the quarter turns nothing is exact, so the pixels are pinned to what a build that
// rounds every step computes: at these angles a fused multiply-add takes a neighbour instead.
TEST(TurnedPictureTest, TurnedScaledPicturesAreTheSameOnEveryProcessor) {
    struct Case {
        int size;
        int angle;
        std::size_t pixels;
        long indexSum;
    };
    const Case cases[] = {
        {24, 32, 561, 110838},
        {37, 96, 1405, 281619},
        {48, 160, 2278, 457258},
    };
    const std::vector<std::uint16_t> source = IndexPicture();
    for (const Case& c : cases) {
        const TurnedPicture turned = TurnPicture(source, Side, Side, {c.size, c.size, 0.5, 0.54}, c.angle);
        long sum = 0;
        for (const std::uint16_t index : turned.pixels) sum += index;
        EXPECT_EQ(PixelCount(turned), c.pixels) << c.size << " px, angle " << c.angle;
        EXPECT_EQ(sum, c.indexSum) << c.size << " px, angle " << c.angle;
    }
}

}  // namespace
