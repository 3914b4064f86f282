// contact-sheet: draws every image-list entry of the intro, as it stands after start-up,
// magnified on the band colour with its index, into one PNG for a person to look at.
//   contact-sheet OUTPUT.png
#include "MainUnit.h"
#include "PngWriter.h"
#include "headless/HeadlessIntro.h"
#include "effects/Band.h"
#include "effects/Glyphs.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {
// Starts the intro headlessly, takes its image list as it stands after start-up, and draws every
// entry with its index into one PNG: the logo at the top, the star and the signature in a second
// row, then the remaining entries from FirstGlyphEntry on in a grid of GlyphColumns columns. Sheet
// holds the RGB buffer, filled with Ground; Entry draws an item onto a patch of a given colour and
// magnifies it into the buffer; Label spells an index with the intro's own glyph entries. With
// Zoom 3 the sheet is 256*3 + 2*16 = 800 pixels wide, and each grid cell is (800 - 32) / 16 = 48
// wide.
constexpr int Zoom = 3;
constexpr int LabelZoom = 2;
constexpr int Margin = 16;
constexpr int SheetWidth = 256 * Zoom + 2 * Margin;
constexpr int GlyphColumns = 16;
constexpr int GlyphPitch = (SheetWidth - 2 * Margin) / GlyphColumns;
constexpr TColor Ground = RGB(24, 24, 28);

class Sheet {
public:
    explicit Sheet(int height) : height_(height), rgb_(static_cast<std::size_t>(SheetWidth * height) * 3) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < SheetWidth; ++x) Put(x, y, Ground);
        }
    }

    // The entry drawn the way the intro draws it, onto a patch of the given colour, then magnified.
    void Entry(const TPictureCollectionItem& item, int left, int top, int zoom, TColor ground) {
        // An entry with an empty picture still gets a glyph-sized patch, so it shows as a plain
        // square of the ground colour.
        const int width = item.Picture.Empty() ? GlyphWidth : item.Picture.Width();
        const int height = item.Picture.Empty() ? GlyphHeight : item.Picture.Height();
        TDirectDrawSurface patch(width, height);
        patch.Fill(TDirectDrawSurface::ColorMatch(ground));
        item.Draw(patch, 0, 0, 0);
        // Nearest-neighbour magnification: with zoom 3, sheet pixels 0 to 2 all read patch pixel
        // 0, and pixels 3 to 5 read patch pixel 1.
        for (int y = 0; y < height * zoom; ++y) {
            for (int x = 0; x < width * zoom; ++x) Put(left + x, top + y, TDirectDrawSurface::ColorOf(patch.Pixel(x / zoom, y / zoom)));
        }
    }

    // The index, set in the intro's own glyphs.
    void Label(const TPictureCollection& items, int index, int left, int top) {
        for (const char digit : std::to_string(index)) {
            Entry(items[GlyphEntry(digit)], left, top, LabelZoom, Ground);
            // Each digit is drawn at LabelZoom and moves the next one right by a glyph width at
            // that zoom.
            left += GlyphWidth * LabelZoom;
        }
    }

    void Save(const std::string& fileName) const { WritePng(fileName, SheetWidth, height_, rgb_); }

private:
    void Put(int x, int y, TColor c) {
        // Pixels outside the sheet are dropped, so an entry wider than the sheet is cut off
        // instead of writing past the buffer.
        if (x < 0 || y < 0 || x >= SheetWidth || y >= height_) return;
        // Three bytes per pixel, row after row, in the order WritePng is given them.
        std::uint8_t* pixel = &rgb_[static_cast<std::size_t>(y * SheetWidth + x) * 3];
        pixel[0] = RedOf(c);
        pixel[1] = GreenOf(c);
        pixel[2] = BlueOf(c);
    }

    int height_;
    std::vector<std::uint8_t> rgb_;
};
}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2; a failure while drawing or saving exits with 1.
    if (argc != 2) {
        std::cerr << "usage: contact-sheet OUTPUT.png\n";
        return 2;
    }
    try {
        // The form as it stands after start-up; no tick is needed.
        HeadlessIntro intro(StepPace::PerSecond(60));
        intro.Application().Title = "contact-sheet";
        const TPictureCollection& items = intro.Start().ImageList->Items;

        const int labelHeight = GlyphHeight * LabelZoom + 4;
        // Rounds up: 40 grid entries give (40 + 15) / 16 = 3 rows.
        const int glyphRows = (items.Count() - FirstGlyphEntry + GlyphColumns - 1) / GlyphColumns;
        const TBitmap& logo = items[LogoEntry].Picture;
        const TBitmap& star = items[StarEntry].Picture;
        const int secondRowHeight = std::max(star.Height(), items[SignatureEntry].Picture.Height());
        // The grid starts below the top margin, both zoomed rows, their two labels and a further
        // margin.
        const int glyphTop = Margin + (logo.Height() + secondRowHeight) * Zoom + 2 * labelHeight + Margin;
        const int glyphRowPitch = GlyphHeight * Zoom + labelHeight + 8;
        Sheet sheet(glyphTop + glyphRows * glyphRowPitch + Margin);

        // The logo across the top, the star and the signature below it.
        sheet.Label(items, LogoEntry, Margin, Margin);
        sheet.Entry(items[LogoEntry], Margin, Margin + labelHeight, Zoom, BandColor);
        // The second row leaves an 8-pixel gap below the zoomed logo.
        const int secondRow = Margin + labelHeight + logo.Height() * Zoom + 8;
        // The signature starts a margin to the right of the zoomed star.
        const int signatureLeft = Margin + star.Width() * Zoom + Margin;
        sheet.Label(items, StarEntry, Margin, secondRow);
        sheet.Entry(items[StarEntry], Margin, secondRow + labelHeight, Zoom, BandColor);
        sheet.Label(items, SignatureEntry, signatureLeft, secondRow);
        sheet.Entry(items[SignatureEntry], signatureLeft, secondRow + labelHeight, Zoom, BandColor);

        for (int index = FirstGlyphEntry; index < items.Count(); ++index) {
            const int n = index - FirstGlyphEntry;
            // Entry n = 17 lands in column 1 of row 1, so left = 16 + 48 = 64.
            const int left = Margin + (n % GlyphColumns) * GlyphPitch;
            const int top = glyphTop + (n / GlyphColumns) * glyphRowPitch;
            sheet.Label(items, index, left, top);
            sheet.Entry(items[index], left, top + labelHeight, Zoom, BandColor);
        }
        sheet.Save(argv[1]);
        std::cout << "contact sheet: " << argv[1] << " (" << items.Count() << " entries)\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "contact-sheet: " << error.what() << "\n";
        return 1;
    }
}
