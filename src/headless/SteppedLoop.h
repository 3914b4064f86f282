// The message loop stepped on a fake clock, one tick's time at a time, as the capture, the tests
// and the page's stepped runs drive the intro: nothing in it depends on real time.
#pragma once

#include "platform/Application.h"
#include "platform/Clock.h"

#include <cstdint>

// How much time each step lets pass: Micros / Steps microseconds, kept exact over many steps.
struct StepPace {
    std::uint64_t Micros = 0;
    std::uint64_t Steps = 1;

    // rate steps a second.
    static StepPace PerSecond(int rate) { return {1'000'000, static_cast<std::uint64_t>(rate)}; }
    static StepPace EveryMillis(std::uint64_t millis) { return {millis * 1000, 1}; }

    // The time `steps` steps take, to the nearest microsecond. Counted from the start each
    // time, so rounding never adds up to drift.
    std::uint64_t Elapsed(std::uint64_t steps) const { return (steps * 2 * Micros + Steps) / (2 * Steps); }
};

class SteppedLoop {
public:
    // Steps count from the clock's reading now.
    SteppedLoop(TApplication& application, FakeClock& clock, StepPace pace)
        : application_(application), clock_(clock), pace_(pace), start_(clock.NowMicros()) {}

    // Lets the clock run to the next step's time and runs one pass of the loop: the waiting
    // messages (keys), then the idle work (the frame timer). A clock already past that time
    // (moved on by hand, or by a screen that waited for its refresh) is left as it is: the time
    // is not given back. Returns false once the application has ended.
    bool Step() {
        ++steps_;
        const std::uint64_t due = start_ + pace_.Elapsed(steps_);
        const std::uint64_t now = clock_.NowMicros();
        if (due > now) clock_.Advance(due - now);
        application_.RunPass();
        return !application_.Terminated();
    }

private:
    TApplication& application_;
    FakeClock& clock_;
    StepPace pace_;
    std::uint64_t start_;
    std::uint64_t steps_ = 0;
};
