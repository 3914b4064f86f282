#include "CaptureOutputs.h"

#include "MusicSettings.h"
#include "os/Utf8Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {
constexpr const char* VideoFile = "video.mp4";
constexpr const char* MusicFile = "music.wav";

// An ffmpeg that says it succeeded may still have written nothing; that must not replace a file.
void RefuseNothingWritten(const std::string& writtenPath, const std::string& outputPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path written = Utf8Path(writtenPath);
    const fs::file_status status = fs::status(written, error);
    if (!fs::exists(status) || (fs::is_regular_file(status) && fs::file_size(written, error) == 0)) {
        throw std::runtime_error("ffmpeg wrote nothing to " + outputPath);
    }
}
}  // namespace

CaptureOutputs::CaptureOutputs(const CaptureOptions& options) : options_(options) {
    if (!options_.Mp4Path.empty()) {
        // ffmpeg writes the MP4 only after the whole render: a place it cannot write is refused now.
        mp4_ = std::make_unique<OutputFile>(options_.Mp4Path);
        const auto found = FindFfmpeg();
        if (!found) throw std::runtime_error("--mp4 needs ffmpeg, which is not installed (apt-get install ffmpeg)");
        ffmpeg_ = *found;
    }
    if (!options_.PngDir.empty()) png_ = std::make_unique<PngFrames>(options_.PngDir, options_.PngTicks, options_.Scale);
    if (!options_.Y4mPath.empty()) {
        if (options_.Y4mPath != "-") y4mOut_ = std::make_unique<OutputFile>(options_.Y4mPath);
        y4mFile_ = y4mOut_ ? y4mOut_->Stream() : stdout;
        y4m_ = std::make_unique<Y4mWriter>(y4mFile_, options_.Y4mPath == "-" ? "standard output" : options_.Y4mPath,
                                           options_.Rate, options_.Scale, options_.Y4mChroma);
    }
    if (!options_.Mp4Path.empty()) mp4Work_ = std::make_unique<TempDir>("velmora-capture", std::vector<std::string>{VideoFile, MusicFile});
    wavPath_ = !options_.WavPath.empty() ? options_.WavPath : mp4Work_ ? mp4Work_->Path() + MusicFile : "";
    // The music for the MP4 is written straight into the work folder, which holds only its own names.
    if (!wavPath_.empty()) {
        wav_ = std::make_unique<WavWriter>(wavPath_, MusicMixRate, 2,
                                           options_.WavPath.empty() ? OutputFile::Replace::AtOnce
                                                                    : OutputFile::Replace::WhenComplete);
    }
    if (mp4Work_) {
        encoder_ = std::make_unique<FfmpegProcess>(ffmpeg_, EncodeVideoArguments(mp4Work_->Path() + VideoFile), true);
        // H.264 players expect 4:2:0; at scale 2 and up every 2x2 block is one intro pixel anyway.
        encoderVideo_ = std::make_unique<Y4mWriter>(encoder_->Input(), "ffmpeg", options_.Rate, options_.Scale,
                                                    Chroma::Subsampled420);
    }
}

void CaptureOutputs::Frame(std::int32_t tick, const FrameView& frame) {
    if (png_) png_->Frame(tick, frame);
    if (y4m_) y4m_->WriteFrame(frame);
    if (encoderVideo_) {
        try {
            encoderVideo_->WriteFrame(frame);
        } catch (const std::runtime_error&) {
            // An ffmpeg that took no more breaks the write off: its reason, not the errno.
            encoder_->ThrowEndedEarly();
        }
    }
}

void CaptureOutputs::Audio(std::span<const std::int16_t> samples) {
    if (wav_) wav_->Write(samples);
}

void CaptureOutputs::Finish(const CaptureSummary& summary) {
    if (y4mOut_) {
        y4mOut_->Commit();
    } else if (y4mFile_ != nullptr && std::fflush(stdout) != 0) {
        throw std::runtime_error("cannot write " + options_.Y4mPath + ": " + std::strerror(errno));
    }
    y4mFile_ = nullptr;
    if (wav_) wav_->Finish();
    if (encoder_) {
        encoderVideo_.reset();
        encoder_->Wait();
        encoder_.reset();
        FfmpegProcess mux(ffmpeg_,
                          MuxArguments(mp4Work_->Path() + VideoFile, wavPath_,
                                       static_cast<long>(summary.MusicStartDelay), mp4_->WritingPath()),
                          false);
        mux.Wait();
        RefuseNothingWritten(mp4_->WritingPath(), options_.Mp4Path);
        mp4_->Commit();
    }
}
