// The committed module as an independent player hears it: openmpt123 renders it once through,
// up to the point where it loops, in its default 32-bit float output, with its default resampler
// and with the Amiga one the intro's player uses.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 48000;

struct Render {
    std::vector<float> samples;  // interleaved left, right
    int status = -1;
};

const Render& Rendered(bool amiga) {
    static std::map<bool, Render> renders;
    const auto cached = renders.find(amiga);
    if (cached != renders.end()) {
        return cached->second;
    }
    Render& render = renders[amiga];
    const std::string command = "openmpt123 --quiet --batch --stdout --float --samplerate 48000 --channels 2 " +
                                std::string(amiga ? "--ctl render.resampler.emulate_amiga=1 " : "") + "-- '" +
                                VELMORA_MODULE_FILE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return render;
    }
    float buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, sizeof(float), std::size(buffer), pipe)) > 0) {
        render.samples.insert(render.samples.end(), buffer, buffer + count);
    }
    render.status = pclose(pipe);
    return render;
}

class Rendering : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_EQ(Rendered(GetParam()).status, 0) << "openmpt123 failed (is it installed? scripts/setup installs it)";
        ASSERT_FALSE(samples.empty());
    }
    const std::vector<float>& samples = Rendered(GetParam()).samples;
};

// The song as a whole, heard once through the default resampler.
class Song : public Rendering {};

// Its level, through either resampler.
class Resampler : public Rendering {};

TEST_P(Song, PlaysAtLeastAMinuteBeforeItLoops) {
    const double seconds = static_cast<double>(samples.size()) / 2 / Rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 300.0);
}

TEST_P(Song, IsAudibleInEveryStretchOfTwoSeconds) {
    const std::size_t window = 2 * 2 * Rate;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double energy = 0;
        for (std::size_t i = start; i < start + window; ++i) {
            energy += static_cast<double>(samples[i]) * samples[i];
        }
        EXPECT_GT(std::sqrt(energy / window), 0.01) << "quiet from second " << start / 2 / Rate;
    }
}

TEST_P(Resampler, NeverClips) {
    std::size_t run = 0;
    std::size_t longest = 0;
    for (const float s : samples) {
        run = std::abs(s) >= 0.999f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, 2u) << "samples held at full scale";
}

// Measured by libebur128, an EBU R128 meter: as loud as real modules rendered the same way
// (about -11 to -15 LUFS), with the headroom a lossy encoder or a resampler downstream needs.
TEST_P(Resampler, IsAsLoudAsRealModulesWithoutReachingFullScale) {
    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> meter(
        ebur128_init(2, Rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* state) { ebur128_destroy(&state); });
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(ebur128_add_frames_float(meter.get(), samples.data(), samples.size() / 2), EBUR128_SUCCESS);
    double loudness = 0;
    ASSERT_EQ(ebur128_loudness_global(meter.get(), &loudness), EBUR128_SUCCESS);
    EXPECT_NEAR(loudness, -13.0, 1.5) << "integrated loudness in LUFS";
    for (unsigned side = 0; side < 2; ++side) {
        double peak = 0;
        ASSERT_EQ(ebur128_true_peak(meter.get(), side, &peak), EBUR128_SUCCESS);
        EXPECT_LE(20 * std::log10(peak), -1.0) << "true peak in dBFS, " << (side == 0 ? "left" : "right");
    }
}

TEST_P(Song, HasNoDcOffset) {
    for (std::size_t side = 0; side < 2; ++side) {
        double sum = 0;
        for (std::size_t i = side; i < samples.size(); i += 2) {
            sum += samples[i];
        }
        EXPECT_LT(std::abs(sum / static_cast<double>(samples.size() / 2)), 0.005) << (side == 0 ? "left" : "right");
    }
}

INSTANTIATE_TEST_SUITE_P(Openmpt123, Song, ::testing::Values(false), [](const auto&) { return "Default"; });
INSTANTIATE_TEST_SUITE_P(Openmpt123, Resampler, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Amiga" : "Default"); });

}  // namespace
