// Held notes end where the score ends them: walking the song twice, as the player loops it.
#include "HeldNotes.h"
#include "Instruments.h"
#include "ModuleFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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

}  // namespace
