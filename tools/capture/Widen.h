// Whole-number scaling with nearest-neighbour pixels, done after a frame is converted: each
// converted row is widened once (every element repeated scale times) and then copied for the
// rows below it, so an output byte costs a copy, not a conversion.
#pragma once

#include "platform/FrameView.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

// Raises std::invalid_argument when the frame's pixels do not fill its size or the scale is not whole.
inline void CheckFrame(const FrameView& frame, int scale) {
    if (frame.Width < 0 || frame.Height < 0 ||
        frame.Pixels.size() != static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height) ||
        scale < 1) {
        throw std::invalid_argument("frame size or scale out of range");
    }
}

namespace widen_detail {

// A compile-time factor lets the compiler turn the repeat into a few stores.
template <int Scale, typename Element>
void Row(const Element* from, std::size_t width, Element* to) {
    for (std::size_t x = 0; x < width; ++x, to += Scale) std::fill_n(to, Scale, from[x]);
}

template <typename Element>
void Row(const Element* from, std::size_t width, int scale, Element* to) {
    switch (scale) {
    case 2: return Row<2>(from, width, to);
    case 3: return Row<3>(from, width, to);
    case 4: return Row<4>(from, width, to);
    default:
        for (std::size_t x = 0; x < width; ++x, to += scale) std::fill_n(to, scale, from[x]);
    }
}

}  // namespace widen_detail

// source holds width x height elements, top row first; target becomes the picture scale times
// wider and taller.
template <typename Element>
void Widen(std::span<const Element> source, int width, int height, int scale, std::vector<Element>& target) {
    const auto sourceWidth = static_cast<std::size_t>(width);
    const std::size_t wideWidth = sourceWidth * static_cast<std::size_t>(scale);
    target.resize(wideWidth * static_cast<std::size_t>(height) * static_cast<std::size_t>(scale));
    Element* row = target.data();
    for (int y = 0; y < height; ++y) {
        widen_detail::Row(source.data() + static_cast<std::size_t>(y) * sourceWidth, sourceWidth, scale, row);
        for (int copy = 1; copy < scale; ++copy) std::copy_n(row, wideWidth, row + copy * wideWidth);
        row += wideWidth * static_cast<std::size_t>(scale);
    }
}
