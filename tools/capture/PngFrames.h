// Numbered PNG frames in a directory: frame-NNNNNN.png, NNNNNN the tick.
#pragma once

#include "Rgb565.h"
#include "platform/FrameView.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PngFrames {
public:
    // Creates the directory when needed; ticks empty means every frame. Raises std::runtime_error.
    PngFrames(std::string directory, std::vector<std::int32_t> ticks, int scale);

    void Frame(std::int32_t tick, const FrameView& frame);

    static std::string FileName(std::int32_t tick);

private:
    std::string directory_;
    std::vector<std::int32_t> ticks_;
    int scale_;
    std::vector<Rgb> frameRgb_;
    std::vector<Rgb> wide_;
};
