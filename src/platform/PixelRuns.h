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

// Eight pixels in one 128-bit vector, written with the compiler's vector extension so that
// every build gets the same vector code: GCC and clang on x86 (SSE2) and clang for WebAssembly,
// whose autovectoriser turns the keyed copy below into a branch per pixel instead.
using PixelVector = std::int16_t __attribute__((vector_size(16)));
inline constexpr std::size_t PixelVectorLanes = sizeof(PixelVector) / sizeof(std::uint16_t);

// Copies count pixels but those equal to key. A target pixel under the key is written back
// unchanged, so the copy has no branch to mispredict and a vector is one load, compare, blend
// and store; the source and the target never overlap (a picture's own surface and the back
// surface). A glyph row is one vector.
inline void CopyPixelsKeyed(const std::uint16_t* __restrict source, std::uint16_t* __restrict target,
                            std::size_t count, std::uint16_t key) {
    const PixelVector keys = PixelVector{} + static_cast<std::int16_t>(key);
    std::size_t i = 0;
    for (; i + PixelVectorLanes <= count; i += PixelVectorLanes) {
        PixelVector pixels;
        PixelVector under;
        std::memcpy(&pixels, source + i, sizeof pixels);
        std::memcpy(&under, target + i, sizeof under);
        const PixelVector keyed = pixels == keys;
        const PixelVector blended = (pixels & ~keyed) | (under & keyed);
        std::memcpy(target + i, &blended, sizeof blended);
    }
    for (; i < count; ++i) target[i] = source[i] != key ? source[i] : target[i];
}
