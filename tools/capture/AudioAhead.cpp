#include "AudioAhead.h"

#include <algorithm>

AudioAhead::AudioAhead(int rate) : audio_(rate), musicStartDelay_(audio_.MusicStartDelay()) {
    mixer_ = std::thread([this] { Mix(); });
}

AudioAhead::~AudioAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    mixer_.join();
}

void AudioAhead::Mix() {
    try {
        for (std::int64_t tick = 0;; ++tick) {
            {
                // The slot of the tick handed out last is still being read.
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || tick - taken_ < Depth - 1; });
                if (stopping_) return;
            }
            const std::span<const std::int16_t> samples = audio_.RenderTick(static_cast<std::int32_t>(tick));
            std::vector<std::int16_t>& slot = slots_[static_cast<std::size_t>(tick % Depth)];
            slot.assign(samples.begin(), samples.end());
            {
                const std::lock_guard lock(mutex_);
                mixed_ = tick + 1;
            }
            changed_.notify_all();
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

std::span<const std::int16_t> AudioAhead::NextTick() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return mixed_ > taken_ || error_ != nullptr; });
    if (mixed_ <= taken_) std::rethrow_exception(error_);
    const std::vector<std::int16_t>& slot = slots_[static_cast<std::size_t>(taken_ % Depth)];
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return slot;
}
