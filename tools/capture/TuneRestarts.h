// Places from which a second player can take over the tune. Put at Position, a player renders,
// from the sample frame SameFrom on, exactly what a player that has played the tune from its
// start renders there: a bar of playing before SameFrom brings every channel to the same state.
// They were found by comparing the two renders bar by bar at the capture's mixing; the split
// capture's test holds every one of them to it.
#pragma once

#include <array>
#include <cstdint>

struct TuneRestart {
    std::uint32_t Position;       // as the player takes it: row << 16 | order position
    std::int64_t PositionFrame;   // the sample frame at which the tune reaches Position
    std::int64_t SameFrom;        // the first sample frame that is the same as the whole tune's
};

// Up to order position 7 the tune runs at 125 BPM and speed 6: a row is 6 ticks of 882 frames.
inline constexpr std::int64_t TuneRowFrames = 6 * 882;

constexpr TuneRestart RestartAtBar(std::uint32_t order, std::uint32_t row) {
    const std::int64_t rows = std::int64_t{order} * 64 + row;
    return {row << 16 | order, rows * TuneRowFrames, (rows + 16) * TuneRowFrames};
}

// In order, one near the middle of the default capture.
inline constexpr std::array TuneRestarts{RestartAtBar(4, 16)};
