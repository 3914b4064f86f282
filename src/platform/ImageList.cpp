/*
 * Each picture entry is drawn from a 16-bit copy of its bitmap, built by Restore and dropped by
 * Initialize and Finalize; TPictureCollection::Notify passes each drawing-surface notification to
 * every entry. TDXImageList registers as a listener of one TDXDraw and forwards its notifications
 * to Items, finalising and forgetting that TDXDraw when it reports it is being destroyed. Draw and
 * DrawRotate do nothing until a surface exists.
 */
#include "ImageList.h"

#include "PixelRuns.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

void TPictureCollectionItem::Restore() {
    // An empty picture leaves both the surface and ready_ as they were.
    if (Picture.Empty()) return;
    ready_ = true;
    surface_.resize(static_cast<std::size_t>(Picture.Width()) * static_cast<std::size_t>(Picture.Height()));
    for (int y = 0; y < Picture.Height(); ++y) {
        for (int x = 0; x < Picture.Width(); ++x) {
            surface_[static_cast<std::size_t>(y * Picture.Width() + x)] =
                static_cast<std::uint16_t>(TDirectDrawSurface::ColorMatch(Picture.Pixel(x, y)));
        }
    }
    // The key goes through the same ColorMatch as the pixels, so the keyed compare in Draw meets
    // transparent pixels in their 16-bit form.
    colorKey_ = static_cast<std::uint16_t>(TDirectDrawSurface::ColorMatch(TransparentColor));
}

void TPictureCollectionItem::Draw(TDirectDrawSurface& dest, int x, int y, int /*patternIndex*/) const {
    if (surface_.empty()) return;
    const int width = Picture.Width();
    // Clip against the destination, e.g. width 100 at x = -30 on a 320-wide surface: left 30,
    // right 100, so 70 pixels land in columns 0 to 69.
    const int left = std::max(0, -x);
    const int right = std::min(width, dest.Width() - x);
    const int top = std::max(0, -y);
    const int bottom = std::min(Picture.Height(), dest.Height() - y);
    // Also returns when the picture lies wholly off the left or right; rows off the top or bottom
    // are left out by the loop bounds.
    if (left >= right) return;
    const auto count = static_cast<std::size_t>(right - left);
    for (int row = top; row < bottom; ++row) {
        const std::uint16_t* source = &surface_[static_cast<std::size_t>(row * width + left)];
        std::uint16_t* target = dest.Row(y + row) + x + left;
        if (Transparent) {
            CopyPixelsKeyed(source, target, count, colorKey_);
        } else {
            std::copy_n(source, count, target);
        }
    }
}

void TPictureCollectionItem::DrawRotate(TDirectDrawSurface& dest, int x, int y, int width, int height,
                                        int /*patternIndex*/, double centerX, double centerY, int angle) const {
    if (surface_.empty() || width <= 0 || height <= 0) return;
    const int sourceWidth = Picture.Width();
    const int sourceHeight = Picture.Height();
    // Whole quarter turns by exact swaps, so that they move every pixel exactly.
    const int turn = angle & 255;
    const double theta = 2.0 * std::numbers::pi * static_cast<double>(turn % 64) / 256.0;
    double cosine = std::cos(theta);
    double sine = std::sin(theta);
    // Each pass turns (cosine, sine) by a quarter, to (-sine, cosine); at angle 64 this gives
    // exactly 0 and 1 instead of cos(pi/2) rounded.
    for (int quarter = 0; quarter < turn / 64; ++quarter) cosine = -std::exchange(sine, cosine);
    // Source pixels per destination pixel, used when mapping a destination pixel back into the
    // picture.
    const double scaleX = static_cast<double>(sourceWidth) / width;
    const double scaleY = static_cast<double>(sourceHeight) / height;
    const double originU = sourceWidth * centerX;
    const double originV = sourceHeight * centerY;

    // The turned picture's corners, relative to (x, y), bound the pixels worth looking at.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The corners measured from the turning point, in destination pixels, before they are turned.
    for (const double a : {-centerX * width, (1.0 - centerX) * width}) {
        for (const double b : {-centerY * height, (1.0 - centerY) * height}) {
            const double dx = a * cosine - b * sine;
            const double dy = a * sine + b * cosine;
            minX = std::min(minX, dx), maxX = std::max(maxX, dx);
            minY = std::min(minY, dy), maxY = std::max(maxY, dy);
        }
    }
    // Bounds are inclusive and widened by a pixel against rounding, then clamped to the
    // destination.
    const int left = std::max(0, x + static_cast<int>(std::floor(minX)) - 1);
    const int right = std::min(dest.Width() - 1, x + static_cast<int>(std::ceil(maxX)) + 1);
    const int top = std::max(0, y + static_cast<int>(std::floor(minY)) - 1);
    const int bottom = std::min(dest.Height() - 1, y + static_cast<int>(std::ceil(maxY)) + 1);

    // Held in locals: the stores to the surface could otherwise alias them and force a reload.
    const bool keyed = Transparent;
    const std::uint16_t key = colorKey_;
    for (int py = top; py <= bottom; ++py) {
        std::uint16_t* target = dest.Row(py);
        const double dy = py - y;
        // Along the row u and v change linearly: only the columns where both can be inside the
        // picture, a pixel wider against rounding, are looked at one by one.
        double from = left - x;
        double to = right - x;
        // A coordinate along the row is atZero + perColumn * dx; solving it for 0 and limit gives
        // the column span where it can lie inside the picture. A coordinate that stays constant
        // along the row leaves the span alone, and the test per pixel decides.
        const auto narrow = [&](double atZero, double perColumn, double limit) {
            if (perColumn == 0) return;
            const double first = -atZero / perColumn;
            const double last = (limit - atZero) / perColumn;
            from = std::max(from, std::min(first, last) - 1);
            to = std::min(to, std::max(first, last) + 1);
        };
        narrow(originU + scaleX * dy * sine, scaleX * cosine, sourceWidth);
        narrow(originV + scaleY * dy * cosine, -scaleY * sine, sourceHeight);
        // This row of the box misses the picture.
        if (from > to) continue;
        const int rowLeft = x + static_cast<int>(std::floor(from));
        const int rowRight = x + static_cast<int>(std::ceil(to));
        for (int px = rowLeft; px <= rowRight; ++px) {
            const double dx = px - x;
            const double u = originU + scaleX * (dx * cosine + dy * sine);
            const double v = originV + scaleY * (dy * cosine - dx * sine);
            // The exact test; u and v are then not negative, so the casts below truncate like
            // floor.
            if (u < 0 || v < 0 || u >= sourceWidth || v >= sourceHeight) continue;
            const std::uint16_t pixel =
                surface_[static_cast<std::size_t>(static_cast<int>(v) * sourceWidth + static_cast<int>(u))];
            if (!keyed || pixel != key) target[px] = pixel;
        }
    }
}

// Entries are held by pointer, so the reference returned stays valid through later Adds.
TPictureCollectionItem& TPictureCollection::Add() {
    items_.push_back(std::make_unique<TPictureCollectionItem>());
    return *items_.back();
}

// Each distinct colour once, in the order the entries' tables bring them; the rest stays black.
void TPictureCollection::MakeColorTable() {
    // Resets every entry to zero, i.e. black.
    ColorTable = {};
    std::size_t used = 0;
    for (const auto& item : items_) {
        for (const TRGBQuad& color : item->Picture.ColorTable) {
            // The fourth byte is forced to 0, so colours differing only there count as one.
            const TRGBQuad entry{color.rgbBlue, color.rgbGreen, color.rgbRed, 0};
            const auto end = ColorTable.begin() + static_cast<std::ptrdiff_t>(used);
            // Once the table is full later colours are dropped; a colour already present keeps its
            // first position.
            if (used == ColorTable.size() || std::find(ColorTable.begin(), end, entry) != end) continue;
            ColorTable[used++] = entry;
        }
    }
}

void TPictureCollection::Notify(TDXDrawNotifyType notify) {
    for (const auto& item : items_) {
        switch (notify) {
        case dxntInitialize: item->Initialize(); break;
        case dxntRestore: item->Restore(); break;
        case dxntFinalize:
        case dxntDestroying: item->Finalize(); break;
        }
    }
}

TDXImageList::TDXImageList(TObject* /*Owner*/) {}

// Unregisters, so the TDXDraw is left holding no listener to this object.
TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

// Leaves the old TDXDraw before joining the new one; passing the same pointer removes and adds
// again.
void TDXImageList::SetDXDraw(TDXDraw* dxDraw) {
    if (dxDraw_ != nullptr) dxDraw_->RemoveListener(this);
    dxDraw_ = dxDraw;
    if (dxDraw_ != nullptr) dxDraw_->AddListener(this);
}

void TDXImageList::DXDrawNotify(TDXDraw& /*sender*/, TDXDrawNotifyType notify) {
    // The surfaces are dropped, and the pointer is cleared without RemoveListener, so the
    // destructor's SetDXDraw(nullptr) leaves the destroyed TDXDraw untouched.
    if (notify == dxntDestroying) {
        Items.Notify(dxntFinalize);
        dxDraw_ = nullptr;
        return;
    }
    Items.Notify(notify);
}
