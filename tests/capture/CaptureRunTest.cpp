// Whole captures: the same run gives the same bytes, the default Escape comes after two
// scroller passes, the music is the one player's across its segments, the read-out shows the
// nominal rate, and nothing is left in the temp directory.
#include "Capture.h"

#include "LockstepAudio.h"
#include "TestDirectories.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps everything a capture hands on.
class RecordingSink final : public CaptureSink {
public:
    void Frame(std::int32_t /*tick*/, const FrameView& frame) override {
        frames.emplace_back(frame.Pixels.begin(), frame.Pixels.end());
    }
    void Audio(std::span<const std::int16_t> samples) override { audio.insert(audio.end(), samples.begin(), samples.end()); }

    std::vector<std::vector<std::uint16_t>> frames;
    std::vector<std::int16_t> audio;
};

CaptureOptions Options(const std::vector<std::string>& words) {
    std::vector<std::string> all = {"--quiet", "--wav", "unused.wav"};
    all.insert(all.end(), words.begin(), words.end());
    CaptureOptions options = ParseCaptureOptions(all);
    return options;
}

class CaptureRun : public ::testing::Test {
protected:
    CaptureSummary Run(const CaptureOptions& options, RecordingSink& sink, MusicStart music = MusicStart::Skipped) {
        ProgressBar quiet(std::cerr, false, std::nullopt);
        return RunCapture(options, sink, quiet, nullptr, music);
    }

    // Runs in an empty working directory, so the built-in texts apply, with a private temp directory.
    ScopedWorkingDirectory directory_;
    ScratchDir tmpDir_;
    const std::string tmp_ = tmpDir_.Path();
    ScopedEnv tmpEnv_{"TMPDIR", tmp_};
};

TEST_F(CaptureRun, TheSameCaptureGivesTheSameFramesAndMusic) {
    const CaptureOptions options = Options({"--frames", "320", "--space", "301"});
    RecordingSink first;
    RecordingSink second;
    Run(options, first);
    Run(options, second);
    ASSERT_EQ(first.frames.size(), 320u);
    EXPECT_TRUE(first.frames == second.frames);
    EXPECT_TRUE(first.audio == second.audio);
    // Ticks 100 to 319 at 735 sample frames each; the music is really there.
    EXPECT_EQ(first.audio.size(), 2u * 220 * 735);
    EXPECT_NE(std::count(first.audio.begin(), first.audio.end(), std::int16_t{0}), static_cast<long>(first.audio.size()));
}

TEST_F(CaptureRun, TheMusicStartLeavesNoTempFilesBehind) {
    RecordingSink sink;
    Run(Options({"--frames", "105"}), sink, MusicStart::ThroughLibrary);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_));
}

TEST_F(CaptureRun, ByDefaultEscapeFollowsTwoWholeScrollerPassesAndTheCaptureEndsWhenTheFormCloses) {
    std::int32_t scrollCount = 0;
    {
        HeadlessIntro intro(StepPace::PerSecond(60));
        scrollCount = intro.Start().ScrollCount;
    }
    RecordingSink sink;
    const CaptureSummary summary = Run(Options({}), sink);
    // The scroller first runs at tick 150; a pass lasts 8 x (ScrollCount - 46) frames; Escape
    // comes on the tick after the third pass's first frame.
    const std::int32_t thirdPass = 150 + 2 * 8 * (scrollCount - 46);
    EXPECT_EQ(summary.EscapeTick, thirdPass + 1);
    EXPECT_TRUE(summary.Closed);
    ASSERT_EQ(static_cast<std::int32_t>(sink.frames.size()), summary.Frames);
    // The band has shut on the last frame: black; the frame before still shows its last two rows.
    const auto& last = sink.frames.back();
    EXPECT_EQ(std::count(last.begin(), last.end(), std::uint16_t{0}), static_cast<long>(last.size()));
    const auto& beforeLast = sink.frames[sink.frames.size() - 2];
    EXPECT_EQ(std::count(beforeLast.begin(), beforeLast.end(), std::uint16_t{0}), static_cast<long>(last.size() - 2 * 320));
    // The music runs to the end of the last frame.
    EXPECT_EQ(sink.audio.size(), 2u * static_cast<std::size_t>(summary.Frames - 100) * 735);
}

TEST_F(CaptureRun, TheWholeCapturesMusicIsOnePlayersSampleForSample) {
    // The capture mixes the tune in segments, each player taking over from a restart point; the
    // joins must not show. 66 fps puts the ticks' starts off whole sample frames.
    for (const int rate : {60, 66}) {
        SCOPED_TRACE(rate);
        RecordingSink sink;
        const CaptureSummary summary = Run(Options({"--rate", std::to_string(rate)}), sink);
        LockstepAudio one(rate);
        std::vector<std::int16_t> expected;
        for (std::int32_t tick = 0; tick < summary.Frames; ++tick) {
            const std::span<const std::int16_t> samples = one.RenderTick(tick);
            expected.insert(expected.end(), samples.begin(), samples.end());
        }
        ASSERT_EQ(sink.audio.size(), expected.size());
        const auto differs = std::mismatch(sink.audio.begin(), sink.audio.end(), expected.begin()).first;
        EXPECT_TRUE(differs == sink.audio.end())
            << "first difference at sample frame " << (differs - sink.audio.begin()) / 2
            << ": a restart point of TuneRestarts.h no longer holds for the tune";
    }
}

TEST_F(CaptureRun, TheFrameRateReadOutShowsTheNominalRate) {
    for (const int rate : {60, 50, 25, 66}) {
        SCOPED_TRACE(rate);
        HeadlessIntro intro(StepPace::PerSecond(rate));
        intro.Start();
        for (int tick = 0; tick < 200; ++tick) intro.Step();
        EXPECT_EQ(intro.Form().dxTimer->FrameRate(), rate);
    }
}

TEST_F(CaptureRun, AnIntroThatCannotStartIsAnErrorNotAnEndlessBlackCapture) {
    // A text file that exists but cannot be read stops the form's creation; a named pipe
    // is refused at once rather than waited on.
    std::filesystem::create_directory("velmora.dll");
    HeadlessIntro first(StepPace::PerSecond(60));
    EXPECT_THROW(first.Start(), std::runtime_error);
    std::filesystem::remove("velmora.dll");
    ASSERT_EQ(mkfifo("velmora.dll", 0644), 0);
    HeadlessIntro second(StepPace::PerSecond(60));
    EXPECT_THROW(second.Start(), std::runtime_error);
}

}  // namespace
