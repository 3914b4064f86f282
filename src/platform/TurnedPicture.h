// A picture scaled and turned about a point, kept as runs of pixels relative to that point:
// worked out once per angle, so that drawing the same turn again is a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The size the picture is scaled to and the point it turns about, as fractions of that size.
struct TurnShape {
    int width = 0;
    int height = 0;
    double centerX = 0;
    double centerY = 0;
    bool operator==(const TurnShape&) const = default;
};

struct TurnedPicture {
    // One row's pixels that come from inside the picture, from column dx on, both relative to
    // the point the picture turns about.
    struct Run {
        int dy;
        int dx;
        std::size_t first;
        std::size_t count;
    };
    std::vector<Run> runs;
    std::vector<std::uint16_t> pixels;
};

// Turns the sourceWidth x sourceHeight pixels by angle/256 of a turn clockwise. shape.width and
// shape.height are positive.
TurnedPicture TurnPicture(const std::vector<std::uint16_t>& source, int sourceWidth, int sourceHeight,
                          const TurnShape& shape, int angle);
