/*
 * Mixes the lockstep music ahead of the frames, one thread per segment, and hands the ticks out in
 * order. The constructor builds one player per segment and sets each segment's tick range from the
 * next restart point. Each Mix thread fills its segment's Ready queue up to capacity_ and waits on
 * changed_. NextTick moves on to the next segment once taken_ reaches the current one's EndTick,
 * then waits for a ready tick or an error. The queues, taken_, current_ and stopping_ are shared
 * under mutex_, and StopMixing must run before segments_ is destroyed.
 */
#include "AudioAhead.h"

#include <algorithm>

namespace {
// The fewest ticks mixed ahead: enough to ride out a slow frame.
constexpr std::size_t Depth = 8;
}  // namespace

AudioAhead::AudioAhead(int rate) {
    // There is one segment for the start of the tune plus one per restart point; segments_ is
    // sized only here, so the segment references the threads hold stay valid.
    segments_.resize(1 + TuneRestarts.size());
    segments_[0].Audio = std::make_unique<LockstepAudio>(rate);
    musicStartDelay_ = segments_[0].Audio->MusicStartDelay();
    capacity_ = Depth;
    for (std::size_t i = 1; i < segments_.size(); ++i) {
        Segment& segment = segments_[i];
        segment.Audio = std::make_unique<LockstepAudio>(rate);
        segment.Restart = TuneRestarts[i - 1];
        // The tick a later segment starts on also ends the segment before it, so the segments'
        // ranges meet without gap or overlap.
        segment.FirstTick = segment.Audio->FirstTickFrom(segment.Restart->SameFrom);
        Segment& before = segments_[i - 1];
        before.EndTick = segment.FirstTick;
        // capacity_ grows to the length of the longest segment but the last, and never drops below
        // Depth; for example, a first segment of ticks 0 to 900 gives 900.
        capacity_ = std::max(capacity_, static_cast<std::size_t>(before.EndTick - before.FirstTick));
    }
    try {
        for (Segment& segment : segments_) segment.Mixer = std::thread([this, &segment] { Mix(segment); });
    } catch (...) {
        StopMixing();  // a thread that could not start leaves none behind
        throw;
    }
}

AudioAhead::~AudioAhead() { StopMixing(); }

void AudioAhead::StopMixing() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so a mixer cannot miss it between checking its wait condition and
        // starting to wait.
        stopping_ = true;
    }
    changed_.notify_all();
    for (Segment& segment : segments_) {
        if (segment.Mixer.joinable()) segment.Mixer.join();
    }
}

void AudioAhead::Mix(Segment& segment) {
    try {
        // Only later segments have a Restart; TakeOver is called before this player renders
        // anything.
        if (segment.Restart) segment.Audio->TakeOver(*segment.Restart, segment.FirstTick);
        for (std::int32_t tick = segment.FirstTick; tick < segment.EndTick; ++tick) {
            {
                std::unique_lock lock(mutex_);
                // Blocks while capacity_ ticks are ready; the last segment's EndTick is the int32
                // maximum, so it mixes until stopped.
                changed_.wait(lock, [&] { return stopping_ || segment.Ready.size() < capacity_; });
                if (stopping_) return;
            }
            // Rendering runs outside the lock, so NextTick and the other mixers are not held up.
            const std::span<const std::int16_t> samples = segment.Audio->RenderTick(tick);
            std::vector<std::int16_t> mixed(samples.begin(), samples.end());
            {
                const std::lock_guard lock(mutex_);
                segment.Ready.push_back(std::move(mixed));
            }
            changed_.notify_all();
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            // NextTick raises this only once the segment's ready ticks are used up.
            segment.Error = std::current_exception();
        }
        changed_.notify_all();
    }
}

std::span<const std::int16_t> AudioAhead::NextTick() {
    std::unique_lock lock(mutex_);
    // EndTick of a segment is FirstTick of the next and the first starts at 0, so taken_ is also
    // the number of the tick handed out next.
    if (taken_ == segments_[current_].EndTick) ++current_;
    Segment& segment = segments_[current_];
    changed_.wait(lock, [&] { return !segment.Ready.empty() || segment.Error != nullptr; });
    if (segment.Ready.empty()) std::rethrow_exception(segment.Error);
    // Kept in handedOut_ so that the returned span stays valid until the next call.
    handedOut_ = std::move(segment.Ready.front());
    segment.Ready.pop_front();
    ++taken_;
    lock.unlock();
    changed_.notify_all();
    return handedOut_;
}
