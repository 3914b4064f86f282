// Runs of RGB565 pixels: the fills and colour-keyed copies every frame is made of. Both work in
// blocks of a fixed size, which the compiler turns into vector stores even at -O2, where a loop
// of 2-byte stores with a variable count stays one pixel at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr std::size_t PixelBlock = 16;

inline void FillPixels(std::uint16_t* first, std::size_t count, std::uint16_t pixel) {
    if ((pixel & 0xFF) == (pixel >> 8)) {
        std::memset(first, pixel & 0xFF, count * sizeof(std::uint16_t));
        return;
    }
    std::uint16_t block[PixelBlock];
    std::fill_n(block, PixelBlock, pixel);
    std::size_t i = 0;
    for (; i + PixelBlock <= count; i += PixelBlock) std::memcpy(first + i, block, sizeof block);
    std::fill(first + i, first + count, pixel);
}

// Copies count pixels but those equal to key. A target pixel under the key is written back
// unchanged, so the copy has no branch to mispredict and a block is one load, compare and
// store; the source and the target never overlap (a picture's own surface and the back
// surface). Blocks of 8, one 128-bit vector: a glyph row is one.
inline void CopyPixelsKeyed(const std::uint16_t* __restrict source, std::uint16_t* __restrict target,
                            std::size_t count, std::uint16_t key) {
    constexpr std::size_t Block = 8;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::size_t k = 0; k < Block; ++k) {
            const std::uint16_t pixel = source[i + k];
            target[i + k] = pixel != key ? pixel : target[i + k];
        }
    }
    for (; i < count; ++i) target[i] = source[i] != key ? source[i] : target[i];
}
