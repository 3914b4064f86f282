/*
 * Keeps the in-memory RGB565 back surface and the display it is shown on. Initialize takes full
 * screen when asked, builds the surface and tells listeners. Restore clears it, Flip hands its
 * pixels to the screen, and Finalize undoes everything in reverse. The surface defers a
 * whole-surface fill, so a clear followed by a full-width band writes each pixel once.
 */
#include "DXDraw.h"

#include "DisplayFit.h"
#include "os/Exception.h"
#include "PixelRuns.h"
#include "Screen.h"

#include <algorithm>
#include <string>

TDirectDrawSurface::TDirectDrawSurface(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::uint32_t TDirectDrawSurface::ColorMatch(TColor color) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue: white (255, 255, 255) gives 31<<11 |
    // 63<<5 | 31 = 0xFFFF.
    return (std::uint32_t{RedOf(color)} >> 3) << 11 | (std::uint32_t{GreenOf(color)} >> 2) << 5 |
           (std::uint32_t{BlueOf(color)} >> 3);
}

// Only records the fill; the pixels change when next read, or when FillRect folds the fill into a
// band.
void TDirectDrawSurface::Fill(std::uint32_t pixel) { pendingFill_ = static_cast<std::uint16_t>(pixel); }

void TDirectDrawSurface::ApplyPendingFill() const {
    // Reached only through Settle, which checks that a fill is pending.
    FillPixels(pixels_.data(), pixels_.size(), *pendingFill_);
    pendingFill_.reset();
}

void TDirectDrawSurface::FillRect(const TRect& rect, std::uint32_t pixel) {
    // Clipped to the surface: Left -5 and Right 400 on a 320-wide surface cover columns 0 to 319.
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, width_);
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, height_);
    if (left >= right || top >= bottom) return;
    // A pending clear is folded in only for a full-width band, where the rows above, the band and
    // the rows below are three runs. A narrower rectangle goes on to Row, which applies the clear
    // first.
    if (pendingFill_ && left == 0 && right == width_) {
        // Rows above, the rectangle, rows below: one contiguous run each.
        const std::uint16_t ground = *pendingFill_;
        pendingFill_.reset();
        const auto rowPixels = static_cast<std::size_t>(width_);
        std::uint16_t* first = pixels_.data();
        FillPixels(first, static_cast<std::size_t>(top) * rowPixels, ground);
        FillPixels(first + static_cast<std::size_t>(top) * rowPixels, static_cast<std::size_t>(bottom - top) * rowPixels,
                   static_cast<std::uint16_t>(pixel));
        FillPixels(first + static_cast<std::size_t>(bottom) * rowPixels,
                   static_cast<std::size_t>(height_ - bottom) * rowPixels, ground);
        return;
    }
    for (int y = top; y < bottom; ++y) {
        FillPixels(Row(y) + left, static_cast<std::size_t>(right - left), static_cast<std::uint16_t>(pixel));
    }
}

TDXDraw::TDXDraw(Screen& screen) : screen_(screen) {}

TDXDraw::~TDXDraw() {
    // Finalize sends dxntFinalize while the surface still exists; dxntDestroying follows once it
    // is gone.
    Finalize();
    Notify(dxntDestroying);
}

void TDXDraw::SetCursor(int cursor) {
    cursor_ = cursor;
    screen_.SetCursorVisible(cursor != crNone);
}

void TDXDraw::Initialize() {
    // Any earlier surface and full screen are given up first, so Initialize may be called again.
    Finalize();
    if (Options.Contains(doFullScreen)) TakeFullScreen();
    surface_ = std::make_unique<TDirectDrawSurface>(SurfaceWidth, SurfaceHeight);
    initialized_ = true;
    Notify(dxntInitialize);
    Restore();
}

void TDXDraw::TakeFullScreen() {
    const DisplayMode asked{Display.Width, Display.Height, Display.BitCount};
    // Candidates are tried best first, and the first mode the screen accepts wins.
    for (const DisplayMode& mode : FullScreenModeCandidates(asked, screen_.DisplayModes())) {
        if (screen_.EnterFullScreen(mode)) {
            fullScreen_ = true;
            return;
        }
    }
    // Most displays today list no 16-bit mode at all: show the 16-bit frames scaled over the
    // desktop's own mode rather than fail.
    if (screen_.EnterDesktopFullScreen()) {
        fullScreen_ = true;
        return;
    }
    throw Exception("Display mode cannot be changed (" + std::to_string(Display.Width) + "x" +
                    std::to_string(Display.Height) + " " + std::to_string(Display.BitCount) + "bit)");
}

void TDXDraw::Restore() {
    // Clears with 0, which is black in RGB565.
    surface_->Fill(0);
    UpdatePalette();
    Notify(dxntRestore);
}

void TDXDraw::Finalize() {
    if (initialized_) {
        Notify(dxntFinalize);
        surface_.reset();
        initialized_ = false;
    }
    // Full screen is handled apart from the surface, so it is left even when no surface was built.
    if (fullScreen_) {
        screen_.LeaveFullScreen();
        fullScreen_ = false;
    }
}

bool TDXDraw::CanDraw() {
    if (!initialized_ || surface_ == nullptr) return false;
    // A lost display is restored, then the surface is cleared and listeners hear dxntRestore
    // before drawing goes on.
    if (screen_.DisplayLost()) {
        if (!screen_.RestoreDisplay()) return false;
        Restore();
    }
    return true;
}

void TDXDraw::Flip() {
    if (!CanDraw()) return;
    // Pixels() settles a pending clear first, so a cleared frame is shown cleared.
    screen_.Present(surface_->Pixels().data(), surface_->Width(), surface_->Height(), Options.Contains(doWaitVBlank));
}

void TDXDraw::AddListener(DXDrawListener* listener) { listeners_.push_back(listener); }

void TDXDraw::RemoveListener(DXDrawListener* listener) { std::erase(listeners_, listener); }

void TDXDraw::Notify(TDXDrawNotifyType notify) {
    // Iterates over a copy, so a listener may add or remove listeners while it is being told.
    for (DXDrawListener* listener : std::vector<DXDrawListener*>(listeners_)) listener->DXDrawNotify(*this, notify);
}
