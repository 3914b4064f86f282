// The work that make bench both times and counts, so that the two kinds of figure are of the
// same code: each piece is set up first and then run one step at a time.
#pragma once

#include "MusicPlayer.h"
#include "headless/HeadlessIntro.h"

#include <libopenmpt/libopenmpt.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

// The busiest frame of the intro (band open, logo and star at rest, title in place, the
// scroller full): one frame step.
class BusiestFrame {
public:
    BusiestFrame();
    void Step();
    int Images() const;

private:
    HeadlessIntro intro_;
    TfrmMain& form_;
};

// The floor of any frame: clearing and copying one 320x240 RGB565 buffer.
class FrameFloor {
public:
    void Step();

private:
    std::vector<std::uint16_t> back_ = std::vector<std::uint16_t>(320 * 240);
    std::vector<std::uint16_t> front_ = std::vector<std::uint16_t>(320 * 240);
};

// What the audio device asks for at a time; one second is mixed in pieces of this size.
constexpr std::size_t CallbackFrames = 1024;

// One second of the tune through our player, by the mixing function the audio callback uses.
class PlayerSecond {
public:
    PlayerSecond();
    // False when the embedded tune cannot be played.
    bool Ready() const { return ready_; }
    void Step();

private:
    MusicPlayer player_;
    bool ready_;
    std::array<std::int16_t, CallbackFrames * 2> buffer_{};
};

// The player's floor: one second of the same module with the same settings, by libopenmpt alone.
class LibopenmptSecond {
public:
    LibopenmptSecond();
    // False when the embedded tune is no module.
    bool Ready() const { return module_ != nullptr; }
    void Step();

private:
    std::ostringstream log_;
    std::unique_ptr<openmpt::module> module_;
    std::array<std::int16_t, CallbackFrames * 2> buffer_{};
};
