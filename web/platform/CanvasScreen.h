// The screen of the page: each frame goes, widened to RGBA (only the rows that changed), to a
// 320x240 canvas that the page scales by whole pixels; keys and the page's visibility arrive
// through a queue. The page is the intro's full screen already: it lists no modes of its own and
// takes the "desktop" one.
#pragma once

#include "platform/Screen.h"

#include <cstdint>
#include <deque>
#include <vector>

class CanvasScreen final : public Screen {
public:
    void OpenWindow(const std::string& caption, int clientWidth, int clientHeight) override;
    void ShowWindow() override {}
    void SetBorderStyle(BorderStyle /*style*/) override {}
    void SetCursorVisible(bool visible) override;
    // Never waits: the browser runs the loop and calls back on its next animation frame.
    std::optional<ScreenEvent> NextEvent(std::int64_t timeoutMicros) override;
    std::vector<DisplayMode> DisplayModes() override { return {}; }
    bool EnterFullScreen(const DisplayMode& /*mode*/) override { return false; }
    bool EnterDesktopFullScreen() override { return true; }
    void LeaveFullScreen() override {}
    bool DisplayLost() override { return false; }
    bool RestoreDisplay() override { return true; }
    bool Present(const std::uint16_t* pixels, int width, int height, bool waitVBlank) override;
    void ShowError(const std::string& title, const std::string& text) override;

    void Push(ScreenEvent event) { events_.push_back(event); }
    // Forgets the events and the frame of a run that has ended.
    void Clear();
    // The last frame handed to the canvas, RGBA; empty before the first.
    const std::vector<std::uint8_t>& Rgba() const { return rgba_; }
    // Frames handed to the canvas so far.
    int PresentCount() const { return presentCount_; }

private:
    std::deque<ScreenEvent> events_;
    std::vector<std::uint16_t> shown_;  // the frame last handed to the canvas, as presented
    std::vector<std::uint8_t> rgba_;
    int presentCount_ = 0;
};
