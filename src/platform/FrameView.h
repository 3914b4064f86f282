// A finished frame as a screen is handed it: RGB565 pixels, top row first.
#pragma once

#include <cstdint>
#include <span>

struct FrameView {
    int Width = 0;
    int Height = 0;
    std::span<const std::uint16_t> Pixels;
};
