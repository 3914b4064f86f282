#include "platform/CanvasScreen.h"

#include "platform/DXDraw.h"

#include <array>
#include <cstring>
#include <memory>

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

namespace {

// Every RGB565 value's four RGBA bytes as one word, worked out once: a pixel then costs a
// lookup and a store. The widening is the one the capture's PNGs use, so the canvas shows
// exactly what they show.
const std::array<std::uint32_t, 65536>& RgbaWords() {
    static const auto words = [] {
        auto table = std::make_unique<std::array<std::uint32_t, 65536>>();
        for (std::uint32_t pixel = 0; pixel < table->size(); ++pixel) {
            const TColor color = TDirectDrawSurface::ColorOf(pixel);
            const std::uint8_t bytes[4] = {RedOf(color), GreenOf(color), BlueOf(color), 0xFF};
            std::memcpy(&(*table)[pixel], bytes, sizeof bytes);
        }
        return table;
    }();
    return *words;
}

}  // namespace

bool CanvasScreen::Present(const std::uint16_t* pixels, int width, int height, bool /*waitVBlank*/) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rgba_.resize(count * 4);
    const std::array<std::uint32_t, 65536>& words = RgbaWords();
    std::uint8_t* out = rgba_.data();
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, &words[pixels[i]], 4);
    // The browser shows the canvas at its next refresh; there is no blank to wait for.
    velmora_page_present(rgba_.data(), width, height);
    ++presentCount_;
    return true;
}

void CanvasScreen::ShowError(const std::string& title, const std::string& text) {
    velmora_page_error(title.c_str(), text.c_str());
}
