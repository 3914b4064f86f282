#include "LockstepAudio.h"

#include "IntroTune.h"
#include "MusicPlayer.h"
#include "MusicSettings.h"
#include "Tessaron_Functions.h"

#include <stdexcept>

LockstepAudio::LockstepAudio(int rate)
    : rate_(rate), player_(std::make_unique<MusicPlayer>(static_cast<std::int32_t>(MusicMixRate))) {
    if (!PlayIntroTune(*player_)) {
        throw std::runtime_error("the embedded tune cannot be played");
    }
}

LockstepAudio::~LockstepAudio() = default;

std::int64_t LockstepAudio::SamplePosition(std::int32_t tick) const {
    // Rounded half up, in whole numbers; ticks from the music start on.
    const std::int64_t numerator = std::int64_t{tick - MusicStartTick} * MusicMixRate;
    return (2 * numerator + rate_) / (2 * std::int64_t{rate_});
}

std::int64_t LockstepAudio::MusicStartDelay() const {
    return (2 * std::int64_t{MusicStartTick} * MusicMixRate + rate_) / (2 * std::int64_t{rate_});
}

std::int32_t LockstepAudio::FirstTickFrom(std::int64_t frame) const {
    // A tick lasts more than a frame and its start is rounded by at most half a frame, so no
    // tick before this estimate starts late enough.
    auto tick = static_cast<std::int32_t>(MusicStartTick + frame * rate_ / MusicMixRate);
    while (SamplePosition(tick) < frame) ++tick;
    return tick;
}

void LockstepAudio::TakeOver(const TuneRestart& restart, std::int32_t firstTick) {
    if (!player_->SetPosition(restart.Position)) throw std::runtime_error("the tune has no position to restart at");
    const auto unheard = static_cast<std::size_t>(SamplePosition(firstTick) - restart.PositionFrame);
    buffer_.resize(unheard * 2);
    player_->Mix(buffer_.data(), unheard);
}

std::span<const std::int16_t> LockstepAudio::RenderTick(std::int32_t tick) {
    if (tick < MusicStartTick) return {};
    const auto frames = static_cast<std::size_t>(SamplePosition(tick + 1) - SamplePosition(tick));
    buffer_.resize(frames * 2);
    player_->Mix(buffer_.data(), frames);
    return buffer_;
}
