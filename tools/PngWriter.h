// Writes 8-bit RGB and RGBA pictures as PNG files through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class PngCompression {
    Default,
    // zlib's fastest level without row filters: several times quicker on flat-colour pictures,
    // for tools that write thousands of them.
    Fast,
};

// rgb holds width * height * 3 bytes, top row first. Throws std::runtime_error on failure.
void WritePng(const std::string& fileName, int width, int height, std::span<const std::uint8_t> rgb,
              PngCompression compression = PngCompression::Default);

// rgba holds width * height * 4 bytes (alpha not premultiplied), top row first.
void WritePngWithAlpha(const std::string& fileName, int width, int height, std::span<const std::uint8_t> rgba);
