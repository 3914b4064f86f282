/*
 * Fires OnTimer from the application's idle pass once an interval has passed on the application's
 * clock, and tells the loop how long until the next event. Enabling the timer, or the application
 * becoming active while it is enabled, restarts both the interval and the rate measurement from
 * now.
 */
#include "DXTimer.h"

#include <algorithm>

TDXTimer::TDXTimer(TApplication& application) : application_(application) {
    application_.AddIdleHandler(this);
}

TDXTimer::~TDXTimer() { application_.RemoveIdleHandler(this); }

void TDXTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) Restart();
}

void TDXTimer::ApplicationActivated(bool active) {
    if (active && enabled_) Restart();
}

void TDXTimer::Restart() {
    lastEvent_ = application_.GetClock().NowMicros();
    measureStart_ = lastEvent_;
}

std::optional<std::uint64_t> TDXTimer::NextEventDue() const {
    if (!Running()) return std::nullopt;
    return lastEvent_ + IntervalMicros();
}

std::optional<std::uint64_t> TDXTimer::Idle() {
    if (!Running()) return std::nullopt;
    const std::uint64_t interval = IntervalMicros();
    const std::uint64_t now = application_.GetClock().NowMicros();
    const std::uint64_t elapsed = now - lastEvent_;
    // Too early: returns what remains, e.g. with a 16 ms interval and 10 ms elapsed it asks for a
    // 6 ms wait.
    if (elapsed < interval) return interval - elapsed;

    lastEvent_ = now;
    // Whole intervals elapsed, at least 1: 35 ms since the last event at a 16 ms interval gives 2.
    const int lagCount = static_cast<int>(std::max<std::uint64_t>(1, elapsed / interval));
    ++eventCount_;
    const std::uint64_t measured = now - measureStart_;
    if (measured >= 1'000'000) {
        // Rounded events per second: 30 events over 1,500,000 µs gives (30,000,000 + 750,000) /
        // 1,500,000 = 20.
        frameRate_ = static_cast<int>((std::uint64_t{eventCount_} * 1'000'000 + measured / 2) / measured);
        eventCount_ = 0;
        measureStart_ = now;
    }
    if (OnTimer) OnTimer(this, lagCount);
    // OnTimer may have disabled the timer, and then no further wait is asked for.
    if (!Running()) return std::nullopt;
    // The frame itself took time: the next event is due one interval after this one began.
    const std::uint64_t spent = application_.GetClock().NowMicros() - lastEvent_;
    return spent < interval ? interval - spent : 0;
}
