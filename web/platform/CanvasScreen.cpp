#include "platform/CanvasScreen.h"

#include "platform/DXDraw.h"

// Provided by the page (page/library.js).
extern "C" {
void velmora_page_title(const char* caption);
void velmora_page_cursor(int visible);
void velmora_page_present(const std::uint8_t* rgba, int width, int height);
void velmora_page_error(const char* title, const char* text);
}

void CanvasScreen::OpenWindow(const std::string& caption, int /*clientWidth*/, int /*clientHeight*/) {
    velmora_page_title(caption.c_str());
}

void CanvasScreen::SetCursorVisible(bool visible) { velmora_page_cursor(visible ? 1 : 0); }

std::optional<ScreenEvent> CanvasScreen::NextEvent(std::int64_t /*timeoutMicros*/) {
    if (events_.empty()) return std::nullopt;
    const ScreenEvent event = events_.front();
    events_.pop_front();
    return event;
}

void CanvasScreen::Clear() {
    events_.clear();
    rgba_.clear();
}

bool CanvasScreen::Present(const std::uint16_t* pixels, int width, int height, bool /*waitVBlank*/) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rgba_.resize(count * 4);
    // The widening the capture's PNGs use, so the canvas shows exactly what they show.
    for (std::size_t i = 0; i < count; ++i) {
        const TColor color = TDirectDrawSurface::ColorOf(pixels[i]);
        std::uint8_t* out = &rgba_[i * 4];
        out[0] = RedOf(color);
        out[1] = GreenOf(color);
        out[2] = BlueOf(color);
        out[3] = 0xFF;
    }
    // The browser shows the canvas at its next refresh; there is no blank to wait for.
    velmora_page_present(rgba_.data(), width, height);
    return true;
}

void CanvasScreen::ShowError(const std::string& title, const std::string& text) {
    velmora_page_error(title.c_str(), text.c_str());
}
