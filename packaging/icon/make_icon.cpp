// make_icon: the program's icon, drawn by the intro's own image list and written as PNG files of
// the sizes a desktop asks for. From 64 pixels up it is the logo on the band as the intro shows
// it, clear above and below; below that the word would be a blur, so the small sizes show the
// star alone on a rounded square of the band.
//   make_icon OUTPUT_DIR        writes OUTPUT_DIR/SIZExSIZE/apps/velmora.png for each size
//   make_icon --web OUTPUT_DIR  writes OUTPUT_DIR/icon-SIZE.png, the page's launcher icons
#include "MainUnit.h"
#include "PngWriter.h"
#include "effects/Band.h"
#include "headless/HeadlessIntro.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string_view>
#include <vector>

namespace {
constexpr int Full = 256;
constexpr int BandHeight = 100;
constexpr int LogoSizes[] = {256, 128, 64};
constexpr int StarSizes[] = {48, 32, 24, 16};
// A launcher crops the page's icon to a shape of its own, keeping at least the central circle of
// 80% of its width. The icon is drawn large, the logo twice its size, and shrunk for each size.
constexpr int LauncherFull = 720;
constexpr int LauncherScale = 2;
constexpr int LauncherSizes[] = {512, 192};
// The star's square: its corners' radius, and the band left around the star.
constexpr int CornerRadius = 48;
constexpr int StarMargin = 24;

using Rgba = std::vector<std::uint8_t>;

// The square surface as RGBA, each pixel kept where `opaque` says so and clear elsewhere.
Rgba ToRgba(const TDirectDrawSurface& surface, const std::function<bool(int, int)>& opaque) {
    const int full = surface.Width();
    Rgba rgba;
    rgba.reserve(static_cast<std::size_t>(full * full * 4));
    for (int y = 0; y < full; ++y) {
        for (int x = 0; x < full; ++x) {
            const TColor c = TDirectDrawSurface::ColorOf(surface.Pixel(x, y));
            const std::uint8_t alpha = opaque(x, y) ? 255 : 0;
            rgba.insert(rgba.end(), {RedOf(c), GreenOf(c), BlueOf(c), alpha});
        }
    }
    return rgba;
}

// The band across the middle, the logo (256 wide) centred on it.
Rgba DrawLogoIcon(const TPictureCollectionItem& logo) {
    TDirectDrawSurface surface(Full, Full);
    surface.Fill(TDirectDrawSurface::ColorMatch(BandColor));
    logo.Draw(surface, (Full - logo.Picture.Width()) / 2, (Full - logo.Picture.Height()) / 2, 0);
    const int bandTop = (Full - BandHeight) / 2;
    return ToRgba(surface, [bandTop](int, int y) { return y >= bandTop && y < bandTop + BandHeight; });
}

// Opaque edge to edge, as a launcher's crop may reach any edge: the band across black, as the
// intro shows it, and the logo on it, inside the circle every crop keeps.
Rgba DrawLauncherIcon(const TPictureCollectionItem& logo) {
    TDirectDrawSurface surface(LauncherFull, LauncherFull);
    surface.Fill(TDirectDrawSurface::ColorMatch(RGB(0, 0, 0)));
    const int bandHeight = BandHeight * LauncherScale;
    const int bandTop = (LauncherFull - bandHeight) / 2;
    surface.FillRect({0, bandTop, LauncherFull, bandTop + bandHeight}, TDirectDrawSurface::ColorMatch(BandColor));
    logo.DrawRotate(surface, LauncherFull / 2, LauncherFull / 2, logo.Picture.Width() * LauncherScale,
                    logo.Picture.Height() * LauncherScale, 0, 0.5, 0.5, 0);
    return ToRgba(surface, [](int, int) { return true; });
}

// The box around the picture's drawn pixels, found by drawing it on its own colour key.
TRect DrawnBox(const TPictureCollectionItem& picture) {
    const int width = picture.Picture.Width();
    const int height = picture.Picture.Height();
    TDirectDrawSurface surface(width, height);
    const std::uint32_t key = TDirectDrawSurface::ColorMatch(picture.TransparentColor);
    surface.Fill(key);
    picture.Draw(surface, 0, 0, 0);
    TRect box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (surface.Pixel(x, y) == key) continue;
            box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
        }
    }
    return box;
}

// The star, enlarged by the largest whole factor that fits, centred on a rounded band square.
Rgba DrawStarIcon(const TPictureCollectionItem& star) {
    const TRect box = DrawnBox(star);
    const int factor = (Full - 2 * StarMargin) / std::max(box.Right - box.Left, box.Bottom - box.Top);
    const int width = star.Picture.Width();
    const int height = star.Picture.Height();
    TDirectDrawSurface surface(Full, Full);
    surface.Fill(TDirectDrawSurface::ColorMatch(BandColor));
    star.DrawRotate(surface, Full / 2, Full / 2, width * factor, height * factor, 0,
                    (box.Left + box.Right) / (2.0 * width), (box.Top + box.Bottom) / (2.0 * height), 0);
    return ToRgba(surface, [](int x, int y) {
        // Distance from the nearest corner's centre, in doubled units to stay on whole numbers.
        const int dx = std::max(0, std::abs(2 * x + 1 - Full) - (Full - 2 * CornerRadius));
        const int dy = std::max(0, std::abs(2 * y + 1 - Full) - (Full - 2 * CornerRadius));
        return dx * dx + dy * dy <= 4 * CornerRadius * CornerRadius;
    });
}

// Each target pixel is the mean of the source pixels whose centres fall inside it, the colours
// weighted by their opacity: smooth enough for pictures this plain, the same bytes on every run.
Rgba Shrink(const Rgba& full, int fullSize, int size) {
    if (size == fullSize) return full;
    Rgba out;
    out.reserve(static_cast<std::size_t>(size * size * 4));
    const auto from = [fullSize, size](int i) { return i * fullSize / size; };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int colour[3] = {0, 0, 0};
            int alpha = 0;
            int count = 0;
            for (int sy = from(y); sy < from(y + 1); ++sy) {
                for (int sx = from(x); sx < from(x + 1); ++sx) {
                    const std::uint8_t* pixel = &full[static_cast<std::size_t>((sy * fullSize + sx) * 4)];
                    for (int c = 0; c < 3; ++c) colour[c] += pixel[c] * pixel[3];
                    alpha += pixel[3];
                    ++count;
                }
            }
            for (const int sum : colour) out.push_back(static_cast<std::uint8_t>(alpha ? (sum + alpha / 2) / alpha : 0));
            out.push_back(static_cast<std::uint8_t>((alpha + count / 2) / count));
        }
    }
    return out;
}

void Write(const std::filesystem::path& file, const Rgba& full, int fullSize, int size) {
    std::filesystem::create_directories(file.parent_path());
    WritePngWithAlpha(file.string(), size, size, Shrink(full, fullSize, size));
}

void WriteDesktopIcons(const std::filesystem::path& root, const TPictureCollection& items) {
    const auto file = [&root](int size) {
        return root / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "velmora.png";
    };
    const Rgba logo = DrawLogoIcon(items[LogoEntry]);
    for (const int size : LogoSizes) Write(file(size), logo, Full, size);
    const Rgba star = DrawStarIcon(items[StarEntry]);
    for (const int size : StarSizes) Write(file(size), star, Full, size);
}

void WriteLauncherIcons(const std::filesystem::path& root, const TPictureCollection& items) {
    const Rgba icon = DrawLauncherIcon(items[LogoEntry]);
    for (const int size : LauncherSizes) {
        Write(root / ("icon-" + std::to_string(size) + ".png"), icon, LauncherFull, size);
    }
}
}  // namespace

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::string_view(argv[1]) == "--web";
    if (argc != 2 && !web) {
        std::cerr << "usage: make_icon [--web] OUTPUT_DIR\n";
        return 2;
    }
    try {
        // The form as it stands after start-up holds the pictures as the intro draws them.
        HeadlessIntro intro(StepPace::PerSecond(60));
        intro.Application().Title = "make_icon";
        const TPictureCollection& items = intro.Start().ImageList->Items;
        if (web) WriteLauncherIcons(argv[2], items);
        else WriteDesktopIcons(argv[1], items);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_icon: " << error.what() << "\n";
        return 1;
    }
}
