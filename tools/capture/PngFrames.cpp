/*
 * Writes chosen frames as PNG files. The constructor makes sure the directory exists. Each call to
 * Frame, when its tick is wanted, converts the RGB565 pixels to 8-bit RGB, widens them by the
 * scale and writes one file named from the tick. The conversion buffers are members, so their
 * storage is reused from frame to frame.
 */
#include "PngFrames.h"

#include "PngWriter.h"
#include "Widen.h"
#include "os/Utf8Path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

PngFrames::PngFrames(std::string directory, std::vector<std::int32_t> ticks, int scale)
    : directory_(std::move(directory)), ticks_(std::move(ticks)), scale_(scale) {
    std::error_code error;
    std::filesystem::create_directories(Utf8Path(directory_), error);
    // The is_directory check also refuses a path that exists but is not a directory.
    if (error || !std::filesystem::is_directory(Utf8Path(directory_))) {
        throw std::runtime_error("cannot make the frame directory " + directory_ +
                                 (error ? ": " + error.message() : std::string()));
    }
}

std::string PngFrames::FileName(std::int32_t tick) {
    char name[32];
    // For example, tick 42 gives frame-000042.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", static_cast<int>(tick));
    return name;
}

void PngFrames::Frame(std::int32_t tick, const FrameView& frame) {
    // A linear search of the list; a tick not listed returns before any conversion.
    if (!ticks_.empty() && std::find(ticks_.begin(), ticks_.end(), tick) == ticks_.end()) return;
    CheckFrame(frame, scale_);
    frameRgb_.resize(frame.Pixels.size());
    std::transform(frame.Pixels.begin(), frame.Pixels.end(), frameRgb_.begin(), ExpandRgb565);
    if (scale_ > 1) Widen<Rgb>(frameRgb_, frame.Width, frame.Height, scale_, wide_);
    const std::vector<Rgb>& picture = scale_ > 1 ? wide_ : frameRgb_;
    static_assert(sizeof(Rgb) == 3, "an Rgb is its three bytes");
    WritePng(Utf8Text(Utf8Path(directory_) / FileName(tick)), frame.Width * scale_,
             frame.Height * scale_,
             std::span(reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size() * sizeof(Rgb)),
             PngCompression::Fast);
}
