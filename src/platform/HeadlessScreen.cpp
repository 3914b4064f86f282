/*
 * HeadlessScreen stands in for a display: events come from the queue that Push fills, presented
 * frames are copied out, and waiting moves the optional FakeClock instead of real time. A lost
 * display refuses frames until RestoreDisplay succeeds, which it does not while minimised.
 */
#include "HeadlessScreen.h"

#include <algorithm>

void HeadlessScreen::OpenWindow(const std::string& caption, int /*clientWidth*/, int /*clientHeight*/) {
    caption_ = caption;
}

std::optional<ScreenEvent> HeadlessScreen::NextEvent(std::int64_t timeoutMicros) {
    if (!events_.empty()) {
        const ScreenEvent event = events_.front();
        events_.pop_front();
        return event;
    }
    // With nothing queued, a positive timeout is spent on the fake clock at once; 0 and -1 leave
    // it where it is.
    if (clock_ != nullptr && timeoutMicros > 0) clock_->Advance(static_cast<std::uint64_t>(timeoutMicros));
    return std::nullopt;
}

bool HeadlessScreen::EnterFullScreen(const DisplayMode& mode) {
    const bool listed = std::find(modes_.begin(), modes_.end(), mode) != modes_.end();
    if (!listed || std::find(refused_.begin(), refused_.end(), mode) != refused_.end()) return false;
    fullScreen_ = true;
    mode_ = mode;
    return true;
}

bool HeadlessScreen::EnterDesktopFullScreen() {
    if (desktopRefused_) return false;
    fullScreen_ = true;
    mode_.reset();
    return true;
}

void HeadlessScreen::SetMinimised(bool minimised) {
    minimised_ = minimised;
    if (minimised) lost_ = true;
}

bool HeadlessScreen::RestoreDisplay() {
    if (minimised_) return false;
    lost_ = false;
    return true;
}

bool HeadlessScreen::Present(const std::uint16_t* pixels, int width, int height, bool waitVBlank) {
    if (lost_) return false;
    if (waitVBlank && refreshRate_ > 0 && clock_ != nullptr) {
        const std::uint64_t hz = static_cast<std::uint64_t>(refreshRate_);
        // Runs the clock to the first refresh after now, e.g. 60 Hz at 20000 µs: 20000*60/1000000
        // = 1, so refresh 2, at ceil(2000000/60) = 33334 µs, an advance of 13334.
        const std::uint64_t nextRefresh = clock_->NowMicros() * hz / 1'000'000 + 1;
        clock_->Advance((nextRefresh * 1'000'000 + hz - 1) / hz - clock_->NowMicros());
    }
    // Copies width * height pixels, so the caller must hand over that many.
    lastFrame_.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    lastWidth_ = width;
    lastHeight_ = height;
    ++presentCount_;
    return true;
}

void HeadlessScreen::ShowError(const std::string& title, const std::string& text) {
    errors_.push_back(title + ": " + text);
}
