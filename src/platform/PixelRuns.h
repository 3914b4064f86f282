// Runs of RGB565 pixels: the fills and colour-keyed copies every frame is made of. Both work
// a vector of eight pixels at a time, written with the compiler's vector extension so that
// every build gets the same vector code: GCC and clang on x86 (SSE2) and clang for WebAssembly,
// whose optimiser otherwise turns a fill into 2-byte stores and the keyed copy into a branch per
// pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using PixelVector = std::int16_t __attribute__((vector_size(16)));
inline constexpr std::size_t PixelVectorLanes = sizeof(PixelVector) / sizeof(std::uint16_t);

inline void FillPixels(std::uint16_t* first, std::size_t count, std::uint16_t pixel) {
    if ((pixel & 0xFF) == (pixel >> 8)) {
        std::memset(first, pixel & 0xFF, count * sizeof(std::uint16_t));
        return;
    }
    const PixelVector pixels = PixelVector{} + static_cast<std::int16_t>(pixel);
    std::size_t i = 0;
    for (; i + PixelVectorLanes <= count; i += PixelVectorLanes) std::memcpy(first + i, &pixels, sizeof pixels);
    std::fill(first + i, first + count, pixel);
}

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
