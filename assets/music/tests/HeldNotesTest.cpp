// Held notes end where the score ends them: walking the song twice, as the player loops it. And
// the loop is seamless: the second pass sounds exactly as the first from the loop target on.
#include "HeldNotes.h"
#include "Instruments.h"
#include "ModuleFile.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <ostream>

void PrintTo(const HeldOver& held, std::ostream* out) {
    *out << "channel " << held.channel << " from position " << held.fromPosition << " row " << held.fromRow
         << " into position " << held.intoPosition;
}

namespace {

// Slot 01 is a one-shot drum, slot 02 a looped pad.
const std::array<bool, modgen::SampleSlots> FixtureLoops{false, true};

// A two-section song played in order 0 1, then from the top again; `cells` puts channel 4's cells
// at (pattern, row).
modgen::Song TwoSections(const std::map<std::pair<int, int>, std::string>& cells) {
    std::string text = "sample 01 kick 64\nsample 02 pad 64\norder 0 1\n";
    for (int pattern = 0; pattern < 2; ++pattern) {
        text += "pattern " + std::to_string(pattern) + "\n";
        for (int row = 0; row < modgen::RowsPerPattern; ++row) {
            const auto cell = cells.find({pattern, row});
            text += "--- .. ... | --- .. ... | --- .. ... | " + (cell == cells.end() ? "--- .. ..." : cell->second) + "\n";
        }
    }
    return modgen::ParseScore(text);
}

struct HeldCase {
    const char* what;
    std::map<std::pair<int, int>, std::string> cells;
    std::vector<HeldOver> expected;
};

// gtest shows a case by its description, not as raw bytes.
void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.what; }

class HeldNotes : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldNotes, AreFoundWhereTheyRingIntoTheNextSection) {
    EXPECT_EQ(FindHeldOverNotes(TwoSections(GetParam().cells), FixtureLoops), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, HeldNotes,
    ::testing::Values(
        HeldCase{"RingingIntoTheNextSection", {{{0, 0}, "C-2 02 ..."}}, {{4, 0, 0, 1}}},
        HeldCase{"RingingOnAcrossTheWrap", {{{1, 10}, "C-2 02 ..."}}, {{4, 1, 10, 0}}},
        HeldCase{"CutBeforeTheEnd", {{{0, 0}, "C-2 02 ..."}, {{0, 63}, "--- .. EC3"}}, {}},
        HeldCase{"ReplacedOnTheFirstRow", {{{0, 0}, "C-2 02 ..."}, {{1, 0}, "D-2 02 ..."}, {{1, 63}, "--- .. C00"}}, {}},
        HeldCase{"TakenOverByASlide", {{{0, 0}, "C-2 02 ..."}, {{1, 0}, "D-2 .. 305"}, {{1, 63}, "--- .. C00"}}, {}},
        HeldCase{"FadedOutInTime", {{{0, 0}, "C-2 02 ..."}, {{0, 63}, "--- .. A0F"}}, {}},
        HeldCase{"FadingTooSlowly", {{{0, 0}, "C-2 02 ..."}, {{0, 63}, "--- .. A01"}}, {{4, 0, 0, 1}}},
        HeldCase{"SilencedThenRevivedBySampleNumber", {{{0, 0}, "C-2 02 C00"}, {{0, 40}, "--- 02 ..."}}, {{4, 0, 0, 1}}},
        HeldCase{"JumpingBackFromMidSection", {{{1, 10}, "C-2 02 ..."}, {{1, 20}, "--- .. B00"}}, {{4, 1, 10, 0}}},
        HeldCase{"AOneShotRunsOut", {{{0, 60}, "C-3 01 ..."}}, {}},
        HeldCase{"DelayedPastTheRow", {{{0, 63}, "C-2 02 ED7"}}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HeldNotes, NoneInTheTune) {
    const std::vector<std::uint8_t> score = ReadBytes(VELMORA_SCORE_FILE);
    const modgen::Song song = modgen::ParseScore({reinterpret_cast<const char*>(score.data()), score.size()});
    std::array<bool, modgen::SampleSlots> looped{};
    for (std::size_t slot = 0; slot < looped.size(); ++slot) {
        const std::string& instrument = song.samples[slot].instrument;
        looped[slot] = !instrument.empty() && modgen::Synthesise(instrument).loopLength > 0;
    }
    for (const HeldOver& held : FindHeldOverNotes(song, looped)) {
        ADD_FAILURE() << "channel " << held.channel << ": the note of order position " << held.fromPosition << ", row "
                      << held.fromRow << ", still sounds into position " << held.intoPosition;
    }
}

// The committed module played twice by libopenmpt through the Amiga resampler the intro uses,
// in float (16-bit output is dithered), at a rate where a tick at the groove's 125 BPM is a whole
// number of samples (960). Without volume ramping: it blends the notes a section cuts into its
// first samples, and depends on how the render is split, neither of which is the tune's own.
std::vector<float> RenderTwice(int rate) {
    std::ifstream file(VELMORA_MODULE_FILE, std::ios::binary);
    openmpt::module module(file);
    module.set_repeat_count(1);
    module.ctl_set_boolean("render.resampler.emulate_amiga", true);
    module.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
    std::vector<float> samples;
    std::vector<float> chunk(2 * 4096);
    while (const std::size_t frames = module.read_interleaved_stereo(rate, chunk.size() / 2, chunk.data())) {
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    }
    return samples;
}

TEST(HeldNotes, TheSecondPassIsSampleIdenticalFromTheLoopTargetOn) {
    constexpr std::size_t Rate = 48000;
    constexpr std::size_t Window = 10 * Rate;  // ten seconds, in stereo frames
    const std::vector<float> samples = RenderTwice(Rate);
    const std::size_t frames = samples.size() / 2;
    const auto at = [&](std::size_t frame) { return samples.begin() + static_cast<std::ptrdiff_t>(2 * frame); };
    // The intro (position 0) runs at the default 125 BPM, speed 6: 64 rows of 6 ticks of 960.
    const std::size_t loopTarget = 64 * 6 * 960;
    // The second pass loops back there after one more song body: it starts half the rest on.
    const std::size_t secondPass = loopTarget + (frames - loopTarget) / 2;
    ASSERT_GT(frames, secondPass + Window);
    std::optional<std::size_t> matched;
    for (std::size_t start = secondPass - Rate / 10; start <= secondPass + Rate / 10 && !matched; ++start) {
        if (std::equal(at(loopTarget), at(loopTarget + Window), at(start))) matched = start;
    }
    EXPECT_TRUE(matched) << "ten seconds of the second pass from the loop target never equal the first pass's";
}

}  // namespace

