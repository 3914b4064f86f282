// The 8-bit components an RGB565 pixel shows, as the intro's screen widens them.
#pragma once

#include "platform/DXDraw.h"

#include <cstdint>

struct Rgb {
    std::uint8_t R;
    std::uint8_t G;
    std::uint8_t B;
};

constexpr Rgb ExpandRgb565(std::uint16_t pixel) {
    const TColor color = TDirectDrawSurface::ColorOf(pixel);
    return {RedOf(color), GreenOf(color), BlueOf(color)};
}
