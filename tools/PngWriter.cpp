/*
 * Writes 8-bit RGB or RGBA pictures as PNG files through libpng. Both public functions pass to one
 * Write, which checks the buffer size, opens an OutputFile so a failed write leaves any existing
 * file as it was, and then writes the header and rows. libpng errors arrive by longjmp and become
 * std::runtime_error. Only a completed write calls Commit, which puts the file in place.
 */
#include "PngWriter.h"

#include "OutputFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void Write(const std::string& fileName, int width, int height, std::span<const std::uint8_t> pixels,
           int colorType, PngCompression compression) {
    // For example, width 10 gives 30 bytes per row for RGB and 40 for RGBA.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3);
    if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("picture size does not match its pixels");
    }
    // A picture that could not be written whole is no picture: what was there stays.
    OutputFile file(fileName);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng cannot start");
    }
    // libpng reports errors by longjmp; nothing with a destructor lives between here and the end.
    if (setjmp(png_jmpbuf(png))) {
        // errno is read before cleanup can change it; on the throw, file's destructor removes the
        // temporary file.
        const int error = errno;
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + fileName + ": " + std::strerror(error));
    }
    png_init_io(png, file.Stream());
    // Level 1 with no row filters trades file size for speed.
    if (compression == PngCompression::Fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, &pixels[static_cast<std::size_t>(y) * rowBytes]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Runs after libpng is finished with the stream; a late write error or failed rename throws
    // here.
    file.Commit();
}

}  // namespace

void WritePng(const std::string& fileName, int width, int height, std::span<const std::uint8_t> rgb,
              PngCompression compression) {
    Write(fileName, width, height, rgb, PNG_COLOR_TYPE_RGB, compression);
}

// Pictures with alpha always use the default compression.
void WritePngWithAlpha(const std::string& fileName, int width, int height, std::span<const std::uint8_t> rgba) {
    Write(fileName, width, height, rgba, PNG_COLOR_TYPE_RGBA, PngCompression::Default);
}
