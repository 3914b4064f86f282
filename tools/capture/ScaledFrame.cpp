/*
 * Enlarges an RGB565 frame by a whole-number factor by repeating pixels: each source row is spread
 * across the first row of its band in the target, then copied to the band's other rows.
 */
#include "ScaledFrame.h"

#include <algorithm>
#include <stdexcept>

void ScaleFrame(const FrameView& source, int scale, ScaledFrame& target) {
    if (source.Width < 0 || source.Height < 0 ||
        source.Pixels.size() != static_cast<std::size_t>(source.Width) * static_cast<std::size_t>(source.Height) ||
        scale < 1) {
        throw std::invalid_argument("frame size or scale out of range");
    }
    target.Width = source.Width * scale;
    target.Height = source.Height * scale;
    target.Pixels.resize(static_cast<std::size_t>(target.Width) * static_cast<std::size_t>(target.Height));
    const auto width = static_cast<std::size_t>(target.Width);
    for (int y = 0; y < source.Height; ++y) {
        std::uint16_t* row = &target.Pixels[static_cast<std::size_t>(y * scale) * width];
        const std::uint16_t* from = &source.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.Width)];
        for (int x = 0; x < source.Width; ++x) std::fill_n(row + x * scale, scale, from[x]);
        // Copies the band's first row, so it must follow the fill above; at scale 1 nothing is
        // copied.
        for (int copy = 1; copy < scale; ++copy) std::copy_n(row, width, row + copy * width);
    }
}
