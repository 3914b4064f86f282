/*
 * Tests ReadDib. A hand-built 4-bit bitmap checks pixel order and colour-table decoding, and
 * spoiled copies of that bitmap must each raise Exception. The embedded pictures are checked for
 * their byte sizes, dimensions, depths and shared colours. SmallDib is the single source of the
 * test bitmap, and every malformed case starts from a fresh copy of it.
 */
#include "MainUnit.h"
#include "platform/Dib.h"
#include "os/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Writes little-endian, lowest byte first; for example, 40 becomes 28 00 00 00.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A 3 x 2 picture, 4 bits per pixel, 16 colours: colour i is (i, 2i, 3i) in red, green, blue.
// Top row 1 2 3, bottom row 4 5 6; rows stored bottom-up, each padded to 4 bytes.
Bytes SmallDib() {
    // A 40-byte header, 16 four-byte colour entries and two pixel rows of 4 bytes each: 112 bytes.
    Bytes b(40 + 64 + 2 * 4);
    Put32(b, 0, 40);
    Put32(b, 4, 3);
    Put32(b, 8, 2);
    Put16(b, 12, 1);
    Put16(b, 14, 4);
    for (std::uint8_t i = 0; i < 16; ++i) {
        // Colour entries are stored blue, green, red, reserved, so blue gets 3i and red gets i,
        // giving RGB (i, 2i, 3i).
        b[40 + 4u * i] = static_cast<std::uint8_t>(3 * i);
        b[41 + 4u * i] = static_cast<std::uint8_t>(2 * i);
        b[42 + 4u * i] = i;
    }
    // The bottom row comes first: 0x45 0x60 packs pixels 4, 5, 6 and a spare nibble. The top row
    // 0x12 0x30 packs 1, 2, 3.
    const std::uint8_t rows[] = {0x45, 0x60, 0xEE, 0xEE, 0x12, 0x30, 0xEE, 0xEE};  // padding bytes ignored
    // Offset 104 is 40 + 64, where the pixel rows begin after the colour table.
    std::copy(std::begin(rows), std::end(rows), b.begin() + 104);
    return b;
}

TEST(DibTest, DecodesNibblesBottomUpRowsAndColourTable) {
    const Bytes dib = SmallDib();
    const TBitmap bitmap = ReadDib(dib);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    const auto colour = [](int i) {
        return RGB(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(3 * i));
    };
    // Row 0 is the top, which is the second stored row, so the decoder must flip the bottom-up
    // storage to give colour 1 here.
    EXPECT_EQ(bitmap.Pixel(0, 0), colour(1));
    EXPECT_EQ(bitmap.Pixel(2, 0), colour(3));
    EXPECT_EQ(bitmap.Pixel(0, 1), colour(4));
    EXPECT_EQ(bitmap.Pixel(2, 1), colour(6));
    ASSERT_EQ(bitmap.ColorTable.size(), 16u);
    // Entry 5 is compared with the raw bytes SmallDib wrote for it: 15, 10, 5 and 0.
    EXPECT_EQ(bitmap.ColorTable[5], (TRGBQuad{15, 10, 5, 0}));
}

TEST(DibTest, RejectsMalformedBitmapsWithAClearError) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // The header offsets that get spoiled are 0 for the header size, 4 for width, 8 for height, 12
    // for planes, 14 for bits per pixel, 16 for compression and 32 for colours used. With height 3
    // the rows need 12 bytes but only 8 exist. With 4 colours used, pixels 4 to 6 index beyond the
    // table.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut short", [](Bytes& b) { b.resize(39); }},
        {"older 12-byte header", [](Bytes& b) { Put32(b, 0, 12); }},
        {"zero width", [](Bytes& b) { Put32(b, 4, 0); }},
        {"negative width", [](Bytes& b) { Put32(b, 4, static_cast<std::uint32_t>(-3)); }},
        {"negative height", [](Bytes& b) { Put32(b, 8, static_cast<std::uint32_t>(-2)); }},
        {"huge width", [](Bytes& b) { Put32(b, 4, 0x7FFFFFFF); }},
        {"huge height", [](Bytes& b) { Put32(b, 8, 0x40000000); }},
        {"two planes", [](Bytes& b) { Put16(b, 12, 2); }},
        {"1 bit per pixel", [](Bytes& b) { Put16(b, 14, 1); }},
        {"24 bits per pixel", [](Bytes& b) { Put16(b, 14, 24); }},
        {"run-length compressed", [](Bytes& b) { Put32(b, 16, 2); }},
        {"more colours than the depth allows", [](Bytes& b) { Put32(b, 32, 17); }},
        {"colour table cut short", [](Bytes& b) { b.resize(40 + 63); }},
        {"last row one byte short", [](Bytes& b) { b.pop_back(); }},
        {"rows for a taller picture", [](Bytes& b) { Put32(b, 8, 3); }},
        {"pixel past a short colour table", [](Bytes& b) { Put32(b, 32, 4); }},
    };
    for (const Case& c : cases) {
        Bytes dib = SmallDib();
        c.spoil(dib);
        // The case name is streamed into the failure message, so a failing case is named.
        EXPECT_THROW(ReadDib(dib), Exception) << c.name;
    }
}

TEST(DibTest, ThePicturesHaveTheirSizesDepthsAndColours) {
    struct Picture {
        const char* name;
        std::span<const std::uint8_t> dib;
        int width, height, bits;
        std::size_t bytes;
    };
    // The byte sizes follow from the header, the table and the padded rows. For example, the star
    // is 40 + 16 × 4 + 20 rows × 12 bytes (10 bytes padded) = 344. The logo is 40 + 1024 + 256 ×
    // 53 = 14,632.
    const Picture pictures[] = {
        {"logo", LogoPicture, 256, 53, 8, 14'632},
        {"star", StarPicture, 20, 20, 4, 344},
        {"signature", SignaturePicture, 50, 9, 8, 1'532},
        {"glyph sheet", GlyphSheetPicture, 256, 40, 8, 11'304},
    };
    for (const Picture& p : pictures) {
        EXPECT_EQ(p.dib.size(), p.bytes) << p.name;
        const TBitmap bitmap = ReadDib(p.dib);
        EXPECT_EQ(bitmap.Width(), p.width) << p.name;
        EXPECT_EQ(bitmap.Height(), p.height) << p.name;
        // The table always has the full 2^bits entries; for example, 8 bits gives 256.
        EXPECT_EQ(bitmap.ColorTable.size(), std::size_t{1} << p.bits) << p.name;
    }

    const std::vector<TRGBQuad> logoColours{
        {198, 99, 214},  {181, 66, 181}, {231, 165, 214}, {247, 82, 165},  {198, 66, 132},  {82, 16, 33},
        {115, 66, 66},   {165, 99, 49},  {198, 132, 49},  {214, 181, 16},  {247, 247, 0},   {247, 247, 132},
        {247, 247, 198}, {16, 231, 231}, {16, 148, 165}, {0, 0, 0}};
    const TBitmap logo = ReadDib(LogoPicture);
    EXPECT_TRUE(std::equal(logoColours.begin(), logoColours.end(), logo.ColorTable.begin()));
    // The logo uses only the first 16 entries; all 240 entries after them are zero.
    EXPECT_TRUE(std::all_of(logo.ColorTable.begin() + 16, logo.ColorTable.end(),
                            [](const TRGBQuad& q) { return q == TRGBQuad{}; }));

    const TBitmap star = ReadDib(StarPicture);
    // The star's 16 colours are the logo's colours in a different order.
    EXPECT_TRUE(std::is_permutation(star.ColorTable.begin(), star.ColorTable.end(), logoColours.begin()));

    const TBitmap sheet = ReadDib(GlyphSheetPicture);
    // The glyph sheet shares the logo's first 13 colours, then has a near-white entry and a zero
    // entry.
    EXPECT_TRUE(std::equal(logoColours.begin(), logoColours.begin() + 13, sheet.ColorTable.begin()));
    EXPECT_EQ(sheet.ColorTable[13], (TRGBQuad{248, 248, 248, 0}));
    EXPECT_EQ(sheet.ColorTable[14], TRGBQuad{});
}

}  // namespace
