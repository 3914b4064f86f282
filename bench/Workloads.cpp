/*
 * Sets up the make bench workloads in their constructors, leaving each Step only the repeated
 * work. BusiestFrame runs the intro to tick 400 and then fires the form's timer handler once per
 * step. PlayerSecond and LibopenmptSecond each render one second at the mix rate in CallbackFrames
 * pieces: the first through the player's Mix, the second through libopenmpt with settings made to
 * match the player.
 */
#include "Workloads.h"

#include "IntroTune.h"
#include "MainUnit.h"
#include "MusicSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr auto SampleRate = static_cast<std::int32_t>(MusicMixRate);

}  // namespace

// Tick 400: everything has arrived and the scroller line is full.
BusiestFrame::BusiestFrame() : intro_(StepPace::EveryMillis(15)), form_(intro_.Start()) { intro_.StepUntil(400); }

void BusiestFrame::Step() {
    form_.dxTimerTimer(form_.dxTimer.get(), 1);
    benchmark::ClobberMemory();
}

int BusiestFrame::Images() const { return form_.ImageList->Items.Count(); }

void FrameFloor::Step() {
    std::fill(back_.begin(), back_.end(), std::uint16_t{0});
    benchmark::ClobberMemory();
    std::memcpy(front_.data(), back_.data(), back_.size() * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(front_.data());
    benchmark::ClobberMemory();
}

PlayerSecond::PlayerSecond() : player_(SampleRate), ready_(PlayIntroTune(player_)) {}

void PlayerSecond::Step() {
    // With a rate of 48000 the loop runs 47 times and mixes 48128 frames: the last piece is whole,
    // so a step slightly overruns the second.
    for (std::size_t done = 0; done < SampleRate; done += CallbackFrames) {
        player_.Mix(buffer_.data(), CallbackFrames);
        benchmark::DoNotOptimize(buffer_.data());
    }
}

LibopenmptSecond::LibopenmptSecond() {
    try {
        module_ = std::make_unique<openmpt::module>(ModuleImage.data(), ModuleImage.size(), log_);
    } catch (const openmpt::exception&) {
        return;
    }
    module_->set_repeat_count(-1);
    module_->ctl_set_integer("dither", 0);
    module_->ctl_set_boolean("render.resampler.emulate_amiga", true);
    module_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 100);  // where the player maps its 50
}

void LibopenmptSecond::Step() {
    for (std::size_t done = 0; done < SampleRate; done += CallbackFrames) {
        module_->read_interleaved_stereo(SampleRate, CallbackFrames, buffer_.data());
        benchmark::DoNotOptimize(buffer_.data());
    }
}
