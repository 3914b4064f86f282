#include "platform/RgbaRows.h"

#include "platform/DXDraw.h"

#include <wasm_simd128.h>

namespace {
// Pixels in one 128-bit vector.
constexpr std::size_t Lanes = 8;
}  // namespace

// Four vectors at a time, so that the loads are not held up behind a test each.
bool SameRow(const std::uint16_t* a, const std::uint16_t* b, std::size_t count) {
    constexpr std::size_t Stride = 4 * Lanes;
    const auto differ = [&](std::size_t i) { return wasm_v128_xor(wasm_v128_load(a + i), wasm_v128_load(b + i)); };
    std::size_t i = 0;
    for (; i + Stride <= count; i += Stride) {
        const v128_t any = wasm_v128_or(wasm_v128_or(differ(i), differ(i + Lanes)),
                                        wasm_v128_or(differ(i + 2 * Lanes), differ(i + 3 * Lanes)));
        if (wasm_v128_any_true(any)) return false;
    }
    for (; i < count; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Eight pixels at a time: each channel is widened by repeating its top bits below it, then the
// channels are interleaved as bytes R, G, B, A.
void WidenToRgba(const std::uint16_t* pixels, std::uint8_t* rgba, std::size_t count) {
    const v128_t fiveBits = wasm_u16x8_splat(0x1F);
    const v128_t sixBits = wasm_u16x8_splat(0x3F);
    const v128_t opaque = wasm_u16x8_splat(0xFF00);
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        const v128_t pixel = wasm_v128_load(pixels + i);
        const v128_t red5 = wasm_u16x8_shr(pixel, 11);
        const v128_t green6 = wasm_v128_and(wasm_u16x8_shr(pixel, 5), sixBits);
        const v128_t blue5 = wasm_v128_and(pixel, fiveBits);
        const v128_t red = wasm_v128_or(wasm_i16x8_shl(red5, 3), wasm_u16x8_shr(red5, 2));
        const v128_t green = wasm_v128_or(wasm_i16x8_shl(green6, 2), wasm_u16x8_shr(green6, 4));
        const v128_t blue = wasm_v128_or(wasm_i16x8_shl(blue5, 3), wasm_u16x8_shr(blue5, 2));
        // Little-endian: the low byte of each 16-bit lane comes first.
        const v128_t redGreen = wasm_v128_or(red, wasm_i16x8_shl(green, 8));
        const v128_t blueAlpha = wasm_v128_or(blue, opaque);
        wasm_v128_store(rgba + 4 * i, wasm_i16x8_shuffle(redGreen, blueAlpha, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(rgba + 4 * i + 16, wasm_i16x8_shuffle(redGreen, blueAlpha, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    for (; i < count; ++i) {
        const TColor color = TDirectDrawSurface::ColorOf(pixels[i]);
        std::uint8_t* out = rgba + 4 * i;
        out[0] = RedOf(color);
        out[1] = GreenOf(color);
        out[2] = BlueOf(color);
        out[3] = 0xFF;
    }
}
