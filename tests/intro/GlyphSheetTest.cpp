/*
 * Checks the glyph sheet picture, the mapping from characters to image-list entries, and
 * SliceGlyphSheet, which cuts a sheet into equal cells row by row and appends them to a list. The
 * sheet is a grid 32 cells wide of GlyphWidth by GlyphHeight pixels; cell c lies at column c % 32,
 * row c / 32. StartUpTest then checks that the form's list holds the three pictures and the 96
 * cells cut from its font sheet, comparing them with literal cell sizes 8 and 10.
 */
#include "IntroFixture.h"
#include "Tessaron_Functions.h"
#include "effects/Glyphs.h"
#include "platform/Dib.h"
#include "os/Exception.h"

#include <gtest/gtest.h>

namespace {
constexpr TColor NearWhite = RGB(248, 248, 248);

// Counts near-white pixels in rows fromRow to toRow of one cell. Cell 40, for example, starts at x
// = 8 * GlyphWidth, y = GlyphHeight. Any pixel that is neither near-white nor black fails the
// test.
int LitPixels(const TBitmap& sheet, int cell, int fromRow, int toRow) {
    int lit = 0;
    for (int y = fromRow; y <= toRow; ++y) {
        for (int x = 0; x < GlyphWidth; ++x) {
            const TColor c = sheet.Pixel(cell % 32 * GlyphWidth + x, cell / 32 * GlyphHeight + y);
            EXPECT_TRUE(c == NearWhite || c == clBlack) << "cell " << cell << " holds another colour";
            lit += c == NearWhite;
        }
    }
    return lit;
}

TEST(GlyphSheetTest, EveryVisibleCharacterHasAGlyphWithinCellRowsOneToEight) {
    const TBitmap sheet = ReadDib(GlyphSheetPicture);
    for (int cell = 0; cell < 96; ++cell) {
        const bool visible = cell < static_cast<int>(GlyphSet.size()) && GlyphSet[static_cast<std::size_t>(cell)] != ' ';
        // Rows 0 and 9 of every cell must be blank. Rows 1 to 8 hold pixels only for characters in
        // GlyphSet other than space.
        EXPECT_EQ(LitPixels(sheet, cell, 0, 0) + LitPixels(sheet, cell, 9, 9), 0) << "cell " << cell;
        EXPECT_EQ(LitPixels(sheet, cell, 1, 8) > 0, visible) << "cell " << cell;
    }
}

TEST(GlyphSheetTest, CharactersMapToTheirEntries) {
    // Glyph entries are offset by 3 from their cells, after the three picture entries. 'A' is cell
    // 0, 'a' cell 26 and '0' cell 52. A character outside the set gives -1.
    EXPECT_EQ(GlyphEntry('A'), 3);
    EXPECT_EQ(GlyphEntry('a'), 29);
    EXPECT_EQ(GlyphEntry('0'), 55);
    EXPECT_EQ(GlyphEntry('\xDF'), 88);
    EXPECT_EQ(GlyphEntry(' '), 89);
    EXPECT_EQ(GlyphEntry('\xE9'), -1) << "e acute";
    EXPECT_EQ(GlyphEntry('['), -1);
    EXPECT_EQ(GlyphEntry('\t'), -1);
}

TEST(SliceTest, FirstIndexAtTheEndAppendsCellsRowByRowWithoutGaps) {
    TDXImageList list(nullptr);
    list.Items.Add().Name = "keep";
    TDXDIB sheet(nullptr);
    sheet.DIB = TBitmap(6, 4);
    for (int y = 0; y < 4; ++y) {
        // Each 2x2 cell is filled with a red value numbered row by row from 1. Pixel (4,3), for
        // example, gets 1 * 3 + 2 + 1 = 6.
        for (int x = 0; x < 6; ++x) sheet.DIB.SetPixel(x, y, RGB(static_cast<std::uint8_t>(y / 2 * 3 + x / 2 + 1), 0, 0));
    }
    // Two rows of three 2x2 cells are appended at index 1, which is the end of the one-entry list.
    SliceGlyphSheet(sheet, list, 2, 2, 2, 3, 1, RGB(1, 0, 0), false);
    ASSERT_EQ(list.Items.Count(), 7);
    EXPECT_EQ(list.Items[0].Name, "keep");
    for (int i = 1; i < 7; ++i) {
        const TPictureCollectionItem& item = list.Items[i];
        ASSERT_EQ(item.Picture.Width(), 2);
        ASSERT_EQ(item.Picture.Height(), 2);
        EXPECT_EQ(item.Picture.Pixel(1, 1), RGB(static_cast<std::uint8_t>(i), 0, 0)) << "entry " << i;
        EXPECT_FALSE(item.Transparent);
        EXPECT_EQ(item.TransparentColor, RGB(1, 0, 0));
    }
}

TEST(SliceTest, RefusesAGapInTheListOrAGridBeyondTheSheet) {
    TDXImageList list(nullptr);
    TDXDIB sheet(nullptr);
    sheet.DIB = TBitmap(6, 4);
    // Each refused call throws before adding anything, so the list is still empty afterwards.
    EXPECT_THROW(SliceGlyphSheet(sheet, list, 2, 2, 1, 1, 1, clBlack, true), Exception) << "index past the end";
    EXPECT_THROW(SliceGlyphSheet(sheet, list, 2, 2, 3, 3, 0, clBlack, true), Exception) << "rows past the sheet";
    EXPECT_THROW(SliceGlyphSheet(sheet, list, 2, 2, 2, 4, 0, clBlack, true), Exception) << "columns past the sheet";
    EXPECT_EQ(list.Items.Count(), 0);
    // A grid with zero rows is accepted and adds no entries.
    SliceGlyphSheet(sheet, list, 2, 2, 0, 3, 0, clBlack, true);
    EXPECT_EQ(list.Items.Count(), 0) << "no rows, no entries";
}

class StartUpTest : public IntroFixture {};

TEST_F(StartUpTest, TheListHoldsThePicturesAndNinetySixGlyphCells) {
    const TPictureCollection& items = frmMain->ImageList->Items;
    // 99 entries: three named pictures followed by 96 glyph cells, each with a surface. No sheet
    // entry named font is kept in the list.
    ASSERT_EQ(items.Count(), 99);
    EXPECT_EQ(items[0].Name, "logo");
    EXPECT_EQ(items[1].Name, "star");
    EXPECT_EQ(items[2].Name, "ossrin");
    EXPECT_FALSE(items[2].Transparent);
    for (int i = 0; i < items.Count(); ++i) {
        EXPECT_NE(items[i].Name, "font") << "entry " << i;
        EXPECT_TRUE(items[i].HasSurface()) << "entry " << i;
    }
    const TBitmap& sheet = frmMain->dxFont->DIB;
    // The first, a middle and the last cell are compared pixel for pixel with the sheet, at entry
    // 3 + cell.
    for (const int cell : {0, 55, 95}) {
        const TPictureCollectionItem& item = items[3 + cell];
        EXPECT_TRUE(item.Transparent);
        EXPECT_EQ(item.Name, "");
        for (int y = 0; y < GlyphHeight; ++y) {
            for (int x = 0; x < GlyphWidth; ++x) {
                ASSERT_EQ(item.Picture.Pixel(x, y), sheet.Pixel(cell % 32 * 8 + x, cell / 32 * 10 + y)) << "cell " << cell;
            }
        }
    }
}

}  // namespace
