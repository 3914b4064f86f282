/*
 * Keeps the clock the timer reads in step with the animation frame. RunFrame moves the clock to
 * each due event's time and runs one pass there, and stops at the first pass that presents or ends
 * the application.
 */
#include "AnimationFramePacer.h"

#include <algorithm>

void AnimationFramePacer::Start(std::uint64_t nowMicros) {
    now_ = std::max(now_, nowMicros);
    shownAt_ = now_;
}

void AnimationFramePacer::RunFrame(std::uint64_t frameMicros, const std::function<std::optional<std::uint64_t>()>& due,
                                   const std::function<Pass()>& pass) {
    for (bool first = true;; first = false) {
        const std::optional<std::uint64_t> next = due();
        // No event before the desktop has shown its last frame: its presentation waits until then.
        const std::uint64_t eventTime = next ? std::max(*next, shownAt_) : frameMicros;
        const bool fires = next && eventTime <= frameMicros;
        // The first pass always runs, even with no event due, so waiting messages are still taken
        // at every frame.
        if (!fires && !first) return;
        now_ = std::max(now_, fires ? eventTime : frameMicros);
        const Pass result = pass();
        if (result == Pass::Presented) shownAt_ = frameMicros;
        if (!fires || result != Pass::Idle) return;
    }
}
