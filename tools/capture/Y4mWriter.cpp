/*
 * Turns RGB565 frames into a YUV4MPEG2 stream on a caller's FILE. WriteFrame checks the frame,
 * writes the header once from the first frame's scaled size, looks each pixel up in a table built
 * on first use, then writes the FRAME marker and the Y, Cb and Cr planes. Planes at pixel
 * resolution are converted at the frame's size and widened as they are written; 4:2:0 at an odd
 * scale is averaged straight at the output's half size.
 */
#include "Y4mWriter.h"

#include "Bt601.h"
#include "Widen.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

Y4mWriter::Y4mWriter(std::FILE* stream, std::string name, int rate, int scale, Chroma chroma)
    : stream_(stream), name_(std::move(name)), rate_(rate), scale_(scale), chroma_(chroma) {}

std::string Y4mWriter::Header(int width, int height, int rate, Chroma chroma) {
    // For example, a 320x200 frame at scale 2, 60 fps, 4:2:0 gives "YUV4MPEG2 W640 H400 F60:1 Ip
    // A1:1 C420jpeg XCOLORRANGE=LIMITED".
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" + std::to_string(rate) +
           ":1 Ip A1:1 " + (chroma == Chroma::Full444 ? "C444" : "C420jpeg") + " XCOLORRANGE=LIMITED\n";
}

namespace {

// Every RGB565 value's components, worked out once: a frame then costs a lookup a pixel.
struct ComponentTable {
    ComponentTable() {
        for (std::uint32_t pixel = 0; pixel < Size; ++pixel) {
            const Rgb c = ExpandRgb565(static_cast<std::uint16_t>(pixel));
            Luma[pixel] = bt601::Round(bt601::LumaScaled(c), 1);
            // Chroma is kept both unrounded, for averaging four pixels in AverageBlocks, and
            // rounded, for a pixel's own chroma.
            CbScaled[pixel] = static_cast<std::int32_t>(bt601::CbScaled(c));
            CrScaled[pixel] = static_cast<std::int32_t>(bt601::CrScaled(c));
            Cb[pixel] = bt601::Round(CbScaled[pixel], 1);
            Cr[pixel] = bt601::Round(CrScaled[pixel], 1);
        }
    }
    static constexpr std::size_t Size = 65536;
    std::array<std::uint8_t, Size> Luma, Cb, Cr;
    // Unrounded, for averaging: at most 240 x 255000, well within 32 bits.
    std::array<std::int32_t, Size> CbScaled, CrScaled;
};

const ComponentTable& Components() {
    // Built once, on first use, on the heap: the five tables take 720896 bytes.
    static const auto table = std::make_unique<ComponentTable>();
    return *table;
}

}  // namespace

void Y4mWriter::WriteFrame(const FrameView& frame) {
    CheckFrame(frame, scale_);
    const int width = frame.Width * scale_;
    const int height = frame.Height * scale_;
    // A 2x2 chroma block must tile the picture; for example, a 321-pixel-wide frame at scale 1
    // cannot be tiled.
    if (chroma_ == Chroma::Subsampled420 && (width % 2 != 0 || height % 2 != 0)) {
        throw std::invalid_argument("4:2:0 needs a frame of even width and height");
    }
    if (!headerWritten_) {
        const std::string header = Header(width, height, rate_, chroma_);
        Put(std::vector<std::uint8_t>(header.begin(), header.end()));
        headerWritten_ = true;
    }

    // At an even scale every 2x2 block of the scaled picture lies inside one frame pixel, so its
    // average is that pixel's own chroma: 4:2:0 is then the full chroma at half the scale.
    const bool pixelChroma = chroma_ == Chroma::Full444 || scale_ % 2 == 0;
    const ComponentTable& table = Components();
    const std::size_t count = frame.Pixels.size();
    const std::uint16_t* pixels = frame.Pixels.data();
    luma_.resize(count);
    std::uint8_t* luma = luma_.data();
    if (pixelChroma) {
        cb_.resize(count);
        cr_.resize(count);
        std::uint8_t* cb = cb_.data();
        std::uint8_t* cr = cr_.data();
        for (std::size_t i = 0; i < count; ++i) {
            luma[i] = table.Luma[pixels[i]];
            cb[i] = table.Cb[pixels[i]];
            cr[i] = table.Cr[pixels[i]];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) luma[i] = table.Luma[pixels[i]];
        AverageBlocks(frame);
    }

    static const std::string frameMarker = "FRAME\n";
    Put(std::vector<std::uint8_t>(frameMarker.begin(), frameMarker.end()));
    PutScaled(luma_, frame.Width, frame.Height, scale_);
    // Under 4:2:0 at an even scale the chroma goes out at half the scale: scale 2 writes it at the
    // frame's own size, and scale 4 doubles it.
    const int chromaScale = chroma_ == Chroma::Full444 ? scale_ : scale_ / 2;
    if (pixelChroma) {
        PutScaled(cb_, frame.Width, frame.Height, chromaScale);
        PutScaled(cr_, frame.Width, frame.Height, chromaScale);
    } else {
        // AverageBlocks has already made these planes at the output's half size, so they are
        // written without widening.
        Put(cb_);
        Put(cr_);
    }
}

void Y4mWriter::AverageBlocks(const FrameView& frame) {
    const ComponentTable& table = Components();
    const auto frameWidth = static_cast<std::size_t>(frame.Width);
    const std::size_t width = frameWidth * static_cast<std::size_t>(scale_) / 2;
    const std::size_t height = static_cast<std::size_t>(frame.Height) * static_cast<std::size_t>(scale_) / 2;
    const auto scale = static_cast<std::size_t>(scale_);
    cb_.resize(width * height);
    cr_.resize(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        // Output rows 2y and 2y+1 map back to frame rows by dividing by the scale; at scale 3 with
        // y = 1, rows 2 and 3 give frame rows 0 and 1, so the block straddles two frame pixels.
        const std::uint16_t* top = &frame.Pixels[2 * y / scale * frameWidth];
        const std::uint16_t* bottom = &frame.Pixels[(2 * y + 1) / scale * frameWidth];
        std::uint8_t* cb = &cb_[y * width];
        std::uint8_t* cr = &cr_[y * width];
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t left = 2 * x / scale;
            const std::size_t right = (2 * x + 1) / scale;
            const std::uint16_t block[4] = {top[left], top[right], bottom[left], bottom[right]};
            std::int64_t cbSum = 0;
            std::int64_t crSum = 0;
            for (const std::uint16_t pixel : block) {
                cbSum += table.CbScaled[pixel];
                crSum += table.CrScaled[pixel];
            }
            // The four unrounded values are summed and rounded once, rather than averaging
            // already-rounded ones.
            cb[x] = bt601::Round(cbSum, 4);
            cr[x] = bt601::Round(crSum, 4);
        }
    }
}

void Y4mWriter::PutScaled(const std::vector<std::uint8_t>& plane, int width, int height, int scale) {
    // At scale 1 the plane is already at the stream's size and goes out as it is.
    if (scale == 1) return Put(plane);
    Widen<std::uint8_t>(plane, width, height, scale, wide_);
    Put(wide_);
}

void Y4mWriter::Put(const std::vector<std::uint8_t>& bytes) {
    // A short write, such as one to a pipe whose reader has gone, raises with errno's text and the
    // stream's name.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        throw std::runtime_error("cannot write the video stream to " + name_ + ": " + std::strerror(errno));
    }
}
