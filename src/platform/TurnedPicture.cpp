/*
 * Turns a picture by a fraction of a whole turn and scales it to the shape's size, picking for
 * each output pixel the source pixel it falls on. The result keeps only the pixels inside the
 * picture, row by row, as runs: each names its row, its first column, where it starts in pixels
 * and how many it holds, in coordinates relative to the shape's centre point.
 */
#include "TurnedPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

TurnedPicture TurnPicture(const std::vector<std::uint16_t>& source, int sourceWidth, int sourceHeight,
                          const TurnShape& shape, int angle) {
    // Whole quarter turns by exact swaps, so that they move every pixel exactly.
    const int turn = angle & 255;
    // The angle counts 256ths of a turn, and only the part within a quarter goes through cos and
    // sin: angle 200 gives theta from 8, which is pi/16, then three quarter turns.
    const double theta = 2.0 * std::numbers::pi * static_cast<double>(turn % 64) / 256.0;
    double cosine = std::cos(theta);
    double sine = std::sin(theta);
    // Each pass turns (cosine, sine) by a quarter: turn 64 gives cosine -0.0 and sine 1 with no
    // rounding.
    for (int quarter = 0; quarter < turn / 64; ++quarter) cosine = -std::exchange(sine, cosine);
    // Source pixels per output pixel, for mapping each output offset back into the source.
    const double scaleX = static_cast<double>(sourceWidth) / shape.width;
    const double scaleY = static_cast<double>(sourceHeight) / shape.height;
    // The source point the shape's centre lands on: output offsets are measured from it.
    const double originU = sourceWidth * shape.centerX;
    const double originV = sourceHeight * shape.centerY;

    // The turned picture's corners bound the pixels worth looking at, a pixel wider against rounding.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const double a : {-shape.centerX * shape.width, (1.0 - shape.centerX) * shape.width}) {
        for (const double b : {-shape.centerY * shape.height, (1.0 - shape.centerY) * shape.height}) {
            const double dx = a * cosine - b * sine;
            const double dy = a * sine + b * cosine;
            minX = std::min(minX, dx), maxX = std::max(maxX, dx);
            minY = std::min(minY, dy), maxY = std::max(maxY, dy);
        }
    }
    const int left = static_cast<int>(std::floor(minX)) - 1;
    const int right = static_cast<int>(std::ceil(maxX)) + 1;
    const int top = static_cast<int>(std::floor(minY)) - 1;
    const int bottom = static_cast<int>(std::ceil(maxY)) + 1;

    TurnedPicture turned;
    for (int row = top; row <= bottom; ++row) {
        const double dy = row;
        const std::size_t first = turned.pixels.size();
        int from = 0;
        for (int column = left; column <= right; ++column) {
            const double dx = column;
            // The output offset turned back by the angle, then scaled into source pixels.
            const double u = originU + scaleX * (dx * cosine + dy * sine);
            const double v = originV + scaleY * (dy * cosine - dx * sine);
            const bool inside = u >= 0 && v >= 0 && u < sourceWidth && v < sourceHeight;
            // u and v each move one way along the row (rounding keeps that order), so the
            // columns inside the picture are one run.
            if (!inside) {
                if (turned.pixels.size() > first) break;
                continue;
            }
            if (turned.pixels.size() == first) from = column;
            turned.pixels.push_back(
                source[static_cast<std::size_t>(static_cast<int>(v) * sourceWidth + static_cast<int>(u))]);
        }
        // A row with no pixel inside gets no run.
        if (turned.pixels.size() > first) turned.runs.push_back({row, from, first, turned.pixels.size() - first});
    }
    return turned;
}
