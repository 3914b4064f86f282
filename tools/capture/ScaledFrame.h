// A frame of the intro's RGB565 pixels at a whole-number scale, pixels repeated (nearest neighbour).
#pragma once

#include "platform/DXDraw.h"
#include "platform/FrameView.h"

#include <cstdint>
#include <vector>

struct ScaledFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint16_t> Pixels;
};

// Raises std::invalid_argument when the source's pixels do not fill its size.
void ScaleFrame(const FrameView& source, int scale, ScaledFrame& target);

struct Rgb {
    std::uint8_t R;
    std::uint8_t G;
    std::uint8_t B;
};

constexpr Rgb ExpandRgb565(std::uint16_t pixel) {
    const TColor color = TDirectDrawSurface::ColorOf(pixel);
    return {RedOf(color), GreenOf(color), BlueOf(color)};
}
