// An uncompressed YUV4MPEG2 stream of the intro's frames: planar Y'CbCr, BT.601 studio range,
// chroma either full (4:4:4) or averaged over 2x2 blocks (4:2:0, centred siting). Each frame is
// converted once at its own size; a scaled stream then widens the converted planes.
#pragma once

#include "Chroma.h"
#include "platform/FrameView.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class Y4mWriter {
public:
    // The stream is not closed here. Writing raises std::runtime_error.
    Y4mWriter(std::FILE* stream, std::string name, int rate, int scale, Chroma chroma);

    // The first frame's size is the stream's: the header goes out with it.
    void WriteFrame(const FrameView& frame);

    // The header line for a picture of this size.
    static std::string Header(int width, int height, int rate, Chroma chroma);

private:
    void Put(const std::vector<std::uint8_t>& bytes);
    // A plane at the frame's size, put out at the stream's.
    void PutScaled(const std::vector<std::uint8_t>& plane, int width, int height, int scale);
    // 4:2:0 chroma of the scaled picture where a 2x2 block can span several frame pixels.
    void AverageBlocks(const FrameView& frame);

    std::FILE* stream_;
    std::string name_;
    int rate_;
    int scale_;
    bool headerWritten_ = false;
    Chroma chroma_;
    std::vector<std::uint8_t> luma_;
    std::vector<std::uint8_t> cb_;
    std::vector<std::uint8_t> cr_;
    std::vector<std::uint8_t> wide_;
};
