#include "platform/CanvasScreen.h"

#include "platform/RgbaRows.h"

#include <algorithm>

// Provided by the page (page/library.js).
extern "C" {
void velmora_page_title(const char* caption);
void velmora_page_cursor(int visible);
// The frame at rgba: its rows from firstRow on, rows of them, changed since the last one; the
// others are as presented before.
void velmora_page_present(const std::uint8_t* rgba, int width, int height, int firstRow, int rows);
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
    shown_.clear();
    rgba_.clear();
}

// Only the rows that differ from the frame shown before are widened and put on the canvas: most
// of the screen stands still from one frame to the next, and widening and putting pixels are
// what a frame costs in the page.
bool CanvasScreen::Present(const std::uint16_t* pixels, int width, int height, bool /*waitVBlank*/) {
    const auto rowPixels = static_cast<std::size_t>(width);
    const std::size_t count = rowPixels * static_cast<std::size_t>(height);
    const bool whole = shown_.size() != count;
    if (whole) {
        shown_.resize(count);
        rgba_.resize(count * 4);
    }
    int firstRow = height;
    int lastRow = -1;
    for (int row = 0; row < height; ++row) {
        const std::size_t offset = static_cast<std::size_t>(row) * rowPixels;
        if (!whole && SameRow(pixels + offset, shown_.data() + offset, rowPixels)) continue;
        std::copy_n(pixels + offset, rowPixels, shown_.data() + offset);
        WidenToRgba(pixels + offset, rgba_.data() + 4 * offset, rowPixels);
        firstRow = std::min(firstRow, row);
        lastRow = row;
    }
    // The browser shows the canvas at its next refresh; there is no blank to wait for.
    velmora_page_present(rgba_.data(), width, height, firstRow, std::max(0, lastRow + 1 - firstRow));
    ++presentCount_;
    return true;
}

void CanvasScreen::ShowError(const std::string& title, const std::string& text) {
    velmora_page_error(title.c_str(), text.c_str());
}
