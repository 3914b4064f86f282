// Rows of RGB565 pixels as the canvas takes them: widened to RGBA, and compared with the row
// shown before, so that only the rows that changed are widened and handed on.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the count pixels at a and at b are the same.
bool SameRow(const std::uint16_t* a, const std::uint16_t* b, std::size_t count);

// Widens count pixels to four bytes each, red, green, blue and an opaque alpha, as the capture's
// PNGs widen them (TDirectDrawSurface::ColorOf), so the canvas shows exactly what they show.
void WidenToRgba(const std::uint16_t* pixels, std::uint8_t* rgba, std::size_t count);
