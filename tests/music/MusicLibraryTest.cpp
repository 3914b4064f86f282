// Our music library itself, bound as the intro binds it, playing to SDL's dummy output (which
// consumes sound in real time on its own audio thread, like a device).
#include "BASSMOD_Dynamic.h"
#include "MusicTestSupport.h"
#include "TestModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t FramesPerMs = 44;

// Per stereo frame of a 16-bit recording, the louder side. SDL's disk output keeps the samples as
// the library hands them over: in the machine's own byte order.
std::vector<int> FrameLevels(const std::vector<std::uint8_t>& bytes) {
    std::vector<int> level(bytes.size() / 4);
    for (std::size_t i = 0; i < level.size(); ++i) {
        std::int16_t frame[2];
        std::memcpy(frame, &bytes[4 * i], sizeof frame);
        level[i] = std::max(std::abs(int{frame[0]}), std::abs(int{frame[1]}));
    }
    return level;
}

class MusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BindMusicLibrary(VELMORA_MUSIC_LIBRARY_DIR, VELMORA_MUSIC_LIBRARY_NAME));
        const std::vector<std::uint8_t> bytes = MakeTestModule();
        std::ofstream(modulePath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
    }
    ~MusicLibraryTest() override {
        BASSMOD_Free();
        UnbindMusicLibrary();
    }

    std::int32_t LoadModule() { return BASSMOD_MusicLoad(0, modulePath.c_str(), 0, 0, 0x105); }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    ScratchDir scratch;
    std::string modulePath = scratch.Path() + "/Module.mod";
};

TEST_F(MusicLibraryTest, PlaysInTheBackgroundAndFreesInAnyOrder) {
    EXPECT_EQ(BASSMOD_GetVersion(), 0x70000u);
    ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0) << BASSMOD_ErrorGetCode();
    ASSERT_NE(LoadModule(), 0) << BASSMOD_ErrorGetCode();
    // The bound copy, found by its path without loading another.
    void* const bound = dlopen(VELMORA_MUSIC_LIBRARY_DIR "/" VELMORA_MUSIC_LIBRARY_NAME, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(bound, nullptr);
    const auto getName = reinterpret_cast<const char* (*)()>(dlsym(bound, "BASSMOD_MusicGetName"));
    dlclose(bound);
    ASSERT_NE(getName, nullptr) << "the 24th name, beyond the bound ones";
    EXPECT_STREQ(getName(), "velmora test");
    EXPECT_EQ(BASSMOD_MusicGetLength(0), 1u);

    const auto before = std::chrono::steady_clock::now();
    EXPECT_NE(BASSMOD_MusicPlay(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100)) << "returns at once";
    EXPECT_EQ(BASSMOD_MusicIsActive(), std::uint32_t{BASSMOD_PLAYING});

    // The audio thread moves on while this thread steers: rows advance (a row is 0.12 s).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::uint32_t volume = 0;
    while (BASSMOD_MusicGetPosition() >> 16 < 8 && std::chrono::steady_clock::now() < deadline) {
        BASSMOD_SetVolume(static_cast<std::int32_t>(volume++ % 101));
        BASSMOD_MusicSetPanSep(volume % 101);
        BASSMOD_GetCPU();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(BASSMOD_MusicGetPosition() >> 16, 8u);
    EXPECT_NE(BASSMOD_MusicPause(), 0);
    EXPECT_EQ(BASSMOD_MusicIsActive(), std::uint32_t{BASSMOD_PAUSED});

    // The player's order (MusicFree, Free, and MusicFree again on unbinding), then others.
    BASSMOD_MusicFree();
    EXPECT_EQ(BASSMOD_MusicIsActive(), std::uint32_t{BASSMOD_STOPPED});
    BASSMOD_Free();
    BASSMOD_MusicFree();
    BASSMOD_Free();
    ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0) << "the output opens again after Free";
    ASSERT_NE(LoadModule(), 0);
    BASSMOD_Free();  // with a module loaded
    BASSMOD_MusicFree();
}

TEST_F(MusicLibraryTest, RefusalsSayWhy) {
    EXPECT_EQ(LoadModule(), 0);
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASSMOD_ERROR_NO_INIT) << "no load without an output";
    EXPECT_EQ(BASSMOD_GetVolume(), -1);

    ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0);
    EXPECT_EQ(BASSMOD_Init(-1, 44100, 0), 0);
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASSMOD_ERROR_ALREADY);
    EXPECT_EQ(BASSMOD_MusicPlay(), 0);
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASSMOD_ERROR_NO_MUSIC);
    EXPECT_EQ(BASSMOD_SetVolume(101), 0);
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASSMOD_ERROR_PARAMETER);
    EXPECT_EQ(BASSMOD_GetVolume(), 100);
}

// Anything but a readable regular file of a sane size is refused at once: no hang on a pipe, no
// endless read of a device, no exception through the C interface.
TEST_F(MusicLibraryTest, OnlyARegularFileOfASaneSizeIsRead) {
    ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0);
    const std::string dir = scratch.Path();
    std::ofstream(dir + "/text.mod") << "not a module";
    ASSERT_EQ(mkfifo((dir + "/no-writer.mod").c_str(), 0600), 0);
    std::ofstream(dir + "/huge.mod").close();
    ASSERT_EQ(truncate((dir + "/huge.mod").c_str(), off_t{4} << 30), 0) << "sparse: takes no space";

    struct Refusal {
        std::string path;
        std::int32_t error;
    };
    for (const Refusal& refusal : {Refusal{dir + "/missing.mod", BASSMOD_ERROR_FILE},
                                   Refusal{dir + "/text.mod", BASSMOD_ERROR_FORMAT},
                                   Refusal{dir, BASSMOD_ERROR_FILE},
                                   Refusal{"/dev/zero", BASSMOD_ERROR_FILE},
                                   Refusal{dir + "/no-writer.mod", BASSMOD_ERROR_FILE},
                                   Refusal{dir + "/huge.mod", BASSMOD_ERROR_FILE}}) {
        ASSERT_NE(LoadModule(), 0);
        EXPECT_EQ(BASSMOD_MusicLoad(0, refusal.path.c_str(), 0, 0, 0x105), 0) << refusal.path;
        EXPECT_EQ(BASSMOD_ErrorGetCode(), refusal.error) << refusal.path;
        EXPECT_EQ(BASSMOD_MusicPlay(), 0) << "the module loaded before is gone: " << refusal.path;
    }
}

// SDL's disk output keeps every sample the device was given, up to its close.
TEST_F(MusicLibraryTest, StoppingRampsTheSoundDownInsteadOfCuttingIt) {
    const std::string recording = scratch.Path() + "/output.raw";
    const ScopedEnv disk("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", recording);
    ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0) << BASSMOD_ErrorGetCode();
    ASSERT_NE(LoadModule(), 0);
    ASSERT_NE(BASSMOD_MusicPlay(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (BASSMOD_MusicGetPosition() >> 16 < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    BASSMOD_MusicFree();  // as the player stops: the module first, then the output
    BASSMOD_Free();

    const std::vector<int> level = FrameLevels(ReadBytes(recording));
    const auto lastSound = std::find_if(level.rbegin(), level.rend(), [](int l) { return l != 0; });
    ASSERT_NE(lastSound, level.rend()) << "nothing was played";
    const std::size_t end = static_cast<std::size_t>(level.rend() - lastSound);  // first frame of the silence
    constexpr std::size_t ms = FramesPerMs;
    ASSERT_GT(end, 100 * ms);
    const auto peak = [&](std::size_t from, std::size_t to) {
        return *std::max_element(level.begin() + static_cast<std::ptrdiff_t>(from),
                                 level.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const int playing = peak(end - 60 * ms, end - 20 * ms);
    EXPECT_GT(playing, 1000) << "the tune sounded until just before the stop";
    EXPECT_LT(peak(end - 2 * ms, end), playing / 5) << "the last samples before the silence approach zero";
}

// The intro opens the output a moment before it has loaded and started the tune. A buffer of
// silence handed to the device then would stand in the sound server's queue ahead of the music.
// SDL itself sends one now and then, without asking us: its audio thread may come round before
// the device it opened paused has been started. So the start is tried a few times, and one
// start at once shows that our first buffer waits for the music; ours went out silent every time.
TEST_F(MusicLibraryTest, TheOutputsFirstBufferBeginsWithTheMusic) {
    const ScopedEnv disk("SDL_AUDIODRIVER", "disk");
    constexpr int Tries = 3;
    std::size_t silentFrames = 0;
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        const std::string recording = scratch.Path() + "/output-" + std::to_string(attempt) + ".raw";
        const ScopedEnv file("SDL_DISKAUDIOFILE", recording);
        ASSERT_NE(BASSMOD_Init(-1, 44100, 0), 0) << BASSMOD_ErrorGetCode();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the tune is loaded meanwhile
        ASSERT_NE(LoadModule(), 0);
        ASSERT_NE(BASSMOD_MusicPlay(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        BASSMOD_Free();

        const std::vector<int> level = FrameLevels(ReadBytes(recording));
        const auto firstSound = std::find_if(level.begin(), level.end(), [](int l) { return l != 0; });
        ASSERT_NE(firstSound, level.end()) << "nothing was played";
        silentFrames = static_cast<std::size_t>(firstSound - level.begin());
        if (silentFrames < 5 * FramesPerMs) break;
    }
    EXPECT_LT(silentFrames, 5 * FramesPerMs) << "silence went out ahead of the music in every one of " << Tries
                                             << " starts";
}

TEST_F(MusicLibraryTest, NoAudioDeviceMakesInitFail) {
    const ScopedEnv none("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(BASSMOD_Init(-1, 44100, 0), 0);
    EXPECT_EQ(BASSMOD_ErrorGetCode(), BASSMOD_ERROR_DRIVER);
    EXPECT_EQ(LoadModule(), 0);
    BASSMOD_Free();
}

}  // namespace
