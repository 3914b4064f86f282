// make_icon: the program's icon, the logo on the open band as the intro shows it, drawn by the
// intro's own image list and written as PNG files of the sizes a desktop asks for.
//   make_icon OUTPUT_DIR        writes OUTPUT_DIR/SIZExSIZE/apps/velmora.png for each size
#include "MainUnit.h"
#include "PngWriter.h"
#include "effects/Band.h"
#include "headless/HeadlessIntro.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {
constexpr int Full = 256;
constexpr int BandHeight = 100;
constexpr int Sizes[] = {256, 128, 64, 48, 32, 16};

using Rgb = std::vector<std::uint8_t>;

// The full-size icon: black, the band across its middle, the logo (256 wide) centred on it.
Rgb DrawIcon(const TPictureCollectionItem& logo) {
    TDirectDrawSurface surface(Full, Full);
    surface.Fill(TDirectDrawSurface::ColorMatch(clBlack));
    const int bandTop = (Full - BandHeight) / 2;
    surface.FillRect({0, bandTop, Full, bandTop + BandHeight}, TDirectDrawSurface::ColorMatch(BandColor));
    logo.Draw(surface, (Full - logo.Picture.Width()) / 2, (Full - logo.Picture.Height()) / 2, 0);

    Rgb rgb;
    rgb.reserve(Full * Full * 3);
    for (int y = 0; y < Full; ++y) {
        for (int x = 0; x < Full; ++x) {
            const TColor c = TDirectDrawSurface::ColorOf(surface.Pixel(x, y));
            rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
        }
    }
    return rgb;
}

// Each target pixel is the mean of the source pixels whose centres fall inside it: smooth
// enough for a picture this plain, and the same bytes on every run.
Rgb Shrink(const Rgb& full, int size) {
    Rgb out;
    out.reserve(static_cast<std::size_t>(size * size * 3));
    const auto from = [size](int i) { return i * Full / size; };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int sy = from(y); sy < from(y + 1); ++sy) {
                for (int sx = from(x); sx < from(x + 1); ++sx) {
                    for (int c = 0; c < 3; ++c) sum[c] += full[static_cast<std::size_t>((sy * Full + sx) * 3 + c)];
                    ++count;
                }
            }
            for (const int s : sum) out.push_back(static_cast<std::uint8_t>((s + count / 2) / count));
        }
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_icon OUTPUT_DIR\n";
        return 2;
    }
    try {
        // The form as it stands after start-up holds the logo as the intro draws it.
        HeadlessIntro intro(StepPace::PerSecond(60));
        intro.Application().Title = "make_icon";
        const Rgb full = DrawIcon(intro.Start().ImageList->Items[LogoEntry]);
        for (const int size : Sizes) {
            const std::filesystem::path dir = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(dir);
            WritePng((dir / "velmora.png").string(), size, size, size == Full ? full : Shrink(full, size));
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_icon: " << error.what() << "\n";
        return 1;
    }
}
