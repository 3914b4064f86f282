// The mixer behind the library, driven without a device as the audio callback drives it.
#include "MainUnit.h"
#include "MusicPlayer.h"
#include "MusicTestSupport.h"
#include "TestModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The sample rate of every player here; Render(player, Rate) is therefore one second of sound.
constexpr std::int32_t Rate = 44100;
// The flags the intro loads its tune with; the reference test below checks our mixer against
// openmpt123 with these flags.
constexpr std::uint32_t IntroFlags = BASSMOD_MUSIC_RAMP | BASSMOD_MUSIC_LOOP | BASSMOD_MUSIC_AMIGA;

struct Stereo {
    std::vector<std::int16_t> left, right;
};

// Mixes in pieces of at most 1000 frames, as an audio callback asks for them, then splits the
// interleaved buffer into its two channels; e.g. 4410 frames are mixed as 1000, 1000, 1000, 1000
// and 410.
Stereo Render(MusicPlayer& player, std::size_t frames) {
    std::vector<std::int16_t> buffer(frames * 2);
    for (std::size_t done = 0; done < frames; done += 1000) {
        // A frame is two samples, so the write position is done * 2; the min keeps the last piece
        // inside the buffer.
        player.Mix(buffer.data() + done * 2, std::min<std::size_t>(1000, frames - done));
    }
    Stereo out;
    for (std::size_t i = 0; i < frames; ++i) {
        out.left.push_back(buffer[2 * i]);
        out.right.push_back(buffer[2 * i + 1]);
    }
    return out;
}

// Largest absolute sample, so 0 means silence; widening to int first lets -32768 count as 32768.
int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Each test gets a new player at Rate with the test module loaded under IntroFlags but not yet
// playing; module is declared first so it exists before SetUp loads it.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT here ends the test before its body when the module does not load.
        ASSERT_TRUE(player.Load(module, IntroFlags));
    }
    std::vector<std::uint8_t> module = MakeTestModule();
    MusicPlayer player{Rate};
};

TEST_F(MusicPlayerTest, SilentUntilPlayedThenSoundsTheSame_OnEveryRun) {
    EXPECT_EQ(Peak(Render(player, 4410).left), 0) << "a loaded module waits for Play";
    ASSERT_TRUE(player.Play());
    const Stereo first = Render(player, Rate);
    EXPECT_GT(Peak(first.left), 1000);

    // A second player loaded and started the same way must give identical samples, so the mix must
    // not depend on any random dither.
    MusicPlayer again{Rate};
    ASSERT_TRUE(again.Load(module, IntroFlags));
    again.Play();
    const Stereo second = Render(again, Rate);
    EXPECT_EQ(first.left, second.left) << "no random dither: output is repeatable";
    EXPECT_EQ(first.right, second.right);
}

TEST_F(MusicPlayerTest, ModerateStereoSeparationBleedsAHardLeftChannelIntoTheRight) {
    player.Play();
    // With the default separation some sound reaches the right channel, but less than the left
    // gets.
    const Stereo moderate = Render(player, Rate / 2);
    EXPECT_GT(Peak(moderate.right), 0) << "not hard left";
    EXPECT_LT(Peak(moderate.right), Peak(moderate.left));

    player.SetStereoSeparation(100);
    // Stop rewinds to the start, so the half second rendered after Play covers the same passage as
    // before, now at full separation.
    player.Stop();
    player.Play();
    EXPECT_EQ(Peak(Render(player, Rate / 2).right), 0) << "full separation is Amiga hard panning";
}

TEST_F(MusicPlayerTest, VolumePauseAndStop) {
    player.Play();
    const int full = Peak(Render(player, Rate / 2).left);
    // Volume 0 silences the mix while the tune keeps playing; 100 restores it for the rest of the
    // test.
    player.SetVolume(0);
    EXPECT_EQ(Peak(Render(player, 4410).left), 0);
    player.SetVolume(100);

    player.Pause();
    EXPECT_EQ(player.State(), std::uint32_t{BASSMOD_PAUSED});
    const auto paused = player.Position();
    // A paused player still mixes, but only silence, and its position stays where the pause left
    // it.
    EXPECT_EQ(Peak(Render(player, 4410).left), 0);
    EXPECT_EQ(player.Position(), paused) << "a pause keeps the position";
    player.Play();
    // After Play resumes, the peak must be back above half the earlier full-volume peak.
    EXPECT_GT(Peak(Render(player, Rate / 4).left), full / 2);

    player.Stop();
    EXPECT_EQ(player.State(), std::uint32_t{BASSMOD_STOPPED});
    // Stop gives position 0 rather than nullopt, because a module is still loaded.
    EXPECT_EQ(player.Position(), std::optional<std::uint32_t>(0)) << "stop rewinds";
}

TEST_F(MusicPlayerTest, PositionsLengthAndName) {
    EXPECT_EQ(player.LengthInOrders(), std::optional<std::uint32_t>(1));
    // 64 rows at speed 6 and 125 BPM: 64 * 6 * 2.5 / 125 s.
    EXPECT_NEAR(static_cast<double>(*player.LengthInMs()), 7680.0, 1.0);
    // The name is read from the module's own title bytes; the preparse test changes the first byte
    // to get a different title.
    EXPECT_EQ(player.Name(), "velmora test");

    // A position holds the row in its upper 16 bits and the order in its lower 16 bits: 32 << 16
    // is order 0, row 32.
    EXPECT_TRUE(player.SetPosition(std::uint32_t{32} << 16));
    EXPECT_EQ(player.Position(), std::optional<std::uint32_t>(std::uint32_t{32} << 16));
    // The scaler multiplies the row that Position reports: row 32 times 4 reads back as 128 << 16.
    player.SetPositionScaler(4);
    EXPECT_EQ(player.Position(), std::optional<std::uint32_t>(std::uint32_t{128} << 16));
    // 5 is order 5, row 0, but the module has only the one order reported above, so the position
    // is refused.
    EXPECT_FALSE(player.SetPosition(5)) << "order 5 does not exist";

    player.Unload();
    // Without a module, Position is nullopt, Name is empty and Play fails.
    EXPECT_EQ(player.Position(), std::nullopt);
    EXPECT_EQ(player.Name(), "");
    EXPECT_FALSE(player.Play());
}

TEST_F(MusicPlayerTest, AtTheEndTheTuneLoopsOrStopsAndTheEndSyncFires) {
    struct Seen {
        int ends = 0;
        int rowsAt16 = 0;
    } seen;
    // Each callback reaches the counters through the user pointer, so seen must outlive the
    // rendering that fires them.
    player.AddSync(BASSMOD_SYNC_END, 0, [](std::uint32_t, std::uint32_t, void* user) { ++static_cast<Seen*>(user)->ends; },
                   &seen);
    // Row 16 goes in the upper half, and 0xFFFF in the order half; the test expects that to match
    // row 16 on the first pass and again after the loop.
    player.AddSync(BASSMOD_SYNC_POSITION, std::uint32_t{16} << 16 | 0xFFFF,
                   [](std::uint32_t, std::uint32_t, void* user) { ++static_cast<Seen*>(user)->rowsAt16; }, &seen);
    player.Play();
    Render(player, 10 * Rate);  // the tune lasts 7.68 s, a row 0.12 s: row 16 again at 9.6 s
    // The end is reached at 7.68 s, so within 10 s the END sync fires exactly once.
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.rowsAt16, 2) << "row 16 on the first pass and again after the loop";
    EXPECT_EQ(player.State(), std::uint32_t{BASSMOD_PLAYING});
    EXPECT_GT(Peak(Render(player, Rate / 4).left), 1000) << "looping: it plays on";

    // Load replaces the current module; without BASSMOD_MUSIC_LOOP the tune should stop at its end
    // rather than start over.
    ASSERT_TRUE(player.Load(module, BASSMOD_MUSIC_AMIGA));  // no loop flag
    player.Play();
    // Eight seconds runs past the 7.68 s end, so the player has stopped by itself.
    Render(player, 8 * Rate);
    EXPECT_EQ(player.State(), std::uint32_t{BASSMOD_STOPPED});
    EXPECT_EQ(Peak(Render(player, Rate / 4).left), 0);
}

TEST(MusicPlayerLoad, DataThatIsNoModuleIsRefusedAndDropsTheOldOne) {
    MusicPlayer player{Rate};
    const std::vector<std::uint8_t> module = MakeTestModule();
    ASSERT_TRUE(player.Load(module, 0));
    // Three kinds of junk: no bytes, 100 bytes of 0xFF and 2000 bytes of 'x'.
    for (const std::vector<std::uint8_t>& junk :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(100, 0xFF),
          std::vector<std::uint8_t>(2000, 'x')}) {
        EXPECT_FALSE(player.Load(junk, 0)) << junk.size() << " bytes";
        // A refused load still unloads the module loaded before it.
        EXPECT_FALSE(player.Loaded());
    }
}

// A module parsed ahead plays as one parsed at its load, with the flags of that load, is taken by
// one load only, and never stands in for other bytes.
TEST(MusicPlayerLoad, AModuleParsedAheadSoundsAsOneParsedAtItsLoadAndServesOnlyItsOwnBytes) {
    const std::vector<std::uint8_t> module = MakeTestModule();
    // Uses a fresh player on each call and returns 0.1 s of its sound; an empty Stereo marks a
    // failed load or play, so its size 0 can be checked.
    const auto played = [&](std::span<const std::uint8_t> data, std::uint32_t flags = IntroFlags) {
        MusicPlayer player{Rate};
        if (!player.Load(data, flags) || !player.Play()) return Stereo{};
        return Render(player, 4410);
    };
    // Sound from an ordinary load with nothing parsed ahead, the baseline for each comparison
    // below.
    const Stereo expected = played(module);
    ASSERT_GT(Peak(expected.left), 1000);

    MusicPlayer::Preparse(module, IntroFlags);
    EXPECT_EQ(played(module).left, expected.left);
    EXPECT_EQ(played(module).left, expected.left) << "after the module parsed ahead was taken";

    constexpr std::uint32_t PlainFlags = BASSMOD_MUSIC_LOOP;
    const Stereo plain = played(module, PlainFlags);
    ASSERT_NE(plain.left, expected.left) << "the flags change the sound";
    MusicPlayer::Preparse(module, IntroFlags);
    // Parsed ahead with IntroFlags, yet loaded with PlainFlags, the sound must be the sound of
    // PlainFlags.
    EXPECT_EQ(played(module, PlainFlags).left, plain.left) << "set up ahead for other flags";

    std::vector<std::uint8_t> other = module;
    other[0] = 'X';  // another song title: another module
    MusicPlayer::Preparse(other, IntroFlags);
    MusicPlayer player{Rate};
    // The only module parsed ahead came from other bytes, so this load must parse the bytes it is
    // given.
    ASSERT_TRUE(player.Load(module, IntroFlags));
    EXPECT_EQ(player.Name(), "velmora test") << "not the module parsed ahead from other bytes";
    MusicPlayer::Preparse(std::vector<std::uint8_t>(100, 0xFF), IntroFlags);
    // Parsing junk ahead does not make the same junk loadable: played returns an empty Stereo.
    EXPECT_EQ(played(std::vector<std::uint8_t>(100, 0xFF)).left.size(), 0U) << "no module";
}

}  // namespace

// openmpt123, an independent front end to libopenmpt, renders the intro's tune with the settings
// the player uses for it; our mixer must come out the same.
TEST(MusicPlayerReference, MatchesOpenmpt123OnTheFirstSecondOfTheTune) {
    // std::system runs the shell, and command -v fails there when openmpt123 is not on the PATH.
    if (std::system("command -v openmpt123 >/dev/null 2>&1") != 0) GTEST_SKIP() << "openmpt123 is not installed";
    const ScratchDir scratch;
    const std::string module = scratch.Path() + "/tune.mod";
    // The module is written to a scratch file so that openmpt123 can read it.
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(ModuleImage.data()), static_cast<std::streamsize>(ModuleImage.size()));
    // Raw 16-bit integer output at 44100 Hz, matching Rate, with no dither, stereo 100, Amiga
    // resampler emulation, and only the first second; the render lands beside the input as
    // tune.mod.raw.
    const std::string command = "openmpt123 --quiet --render --output-type raw --samplerate 44100 --no-float "
                                "--stereo 100 --dither 0 --ctl render.resampler.emulate_amiga=1 --end-time 1 '" +
                                module + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::uint8_t> reference = ReadBytes(module + ".raw");
    // One second of stereo 16-bit samples is Rate * 2 channels * 2 bytes = 176400 bytes.
    ASSERT_GE(reference.size(), std::size_t{Rate} * 4);

    MusicPlayer player{Rate};
    ASSERT_TRUE(player.Load(ModuleImage, IntroFlags));
    player.Play();
    std::vector<std::int16_t> ours(std::size_t{Rate} * 2);
    // One Mix call for the whole second, not Render's 1000-frame pieces.
    player.Mix(ours.data(), Rate);
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Little-endian 16-bit sample: low byte first; the cast restores the sign, e.g. bytes
        // 0xFF, 0xFF give 0xFFFF, which is -1.
        const auto theirs = static_cast<std::int16_t>(reference[2 * i] | reference[2 * i + 1] << 8);
        worst = std::max(worst, std::abs(ours[i] - theirs));
    }
    // Each sample may differ by at most one step from openmpt123's.
    EXPECT_LE(worst, 1) << "largest difference of a sample";
}
