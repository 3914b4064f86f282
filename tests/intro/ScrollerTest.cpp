/*
 * Tests the scroller: how its text comes from a text file in the working directory or from a
 * built-in head, how characters become glyph records, how the 42-record window moves, and how read
 * failures are handled. ScopedWorkingDirectory is the first base, so the fresh directory exists
 * before IntroFixture is built, and form creation is held back so a test can write the file first.
 * The scroll text is Pad, then the head, then Credits, then Pad. Head cuts the pads and the
 * credits back out. RunToNextPass steps the scroller alone, without ticks, through the form's
 * StepScroller.
 */
#include "IntroFixture.h"
#include "TestDirectories.h"
#include "effects/Glyphs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// 48 spaces sit on each side of the text. The capacity test checks that the last 48 records stay
// blank.
const std::string Pad(48, ' ');
const std::string BuiltInHead = "OOPS WE DID IT AGAIN! Velmora present you the best stuff on earth";
const std::string Credits =
    "             Credits: code by *tessaron.velmora*, original intro on psx by *jekko.velmora*, "
    "graphics by *gravilune*, tune by *vantrel.quorvane*";
const std::string DefaultTitle =
    "   is pleased to present you:               another stunning release            ";

// The form, created in a fresh working directory that a test may fill first.
class ScrollerTest : protected ScopedWorkingDirectory, public IntroFixture {
protected:
    ScrollerTest() : IntroFixture(DeferForm{}) {}

    std::vector<int> Window() const {
        std::vector<int> records;
        // The window is the 42 records after ScrollFirst, that is ScrollFirst + 1 to ScrollFirst +
        // 42.
        for (int i = 1; i <= 42; ++i) records.push_back(frmMain->ScrollFirst + i);
        return records;
    }
    // Records of the window that show a character on the surface now.
    std::vector<int> VisibleCharacters() const {
        std::vector<int> visible;
        for (const int k : Window()) {
            const TSprite& glyph = frmMain->ScrollGlyphs[static_cast<std::size_t>(k)];
            // A record counts as visible if it is not a space and at least one of its columns lies
            // on the 320-pixel-wide screen.
            if (glyph.Ch != ' ' && glyph.X > -GlyphWidth && glyph.X < 320) visible.push_back(k);
        }
        return visible;
    }
    // Steps the scroller on its own until the next pass has begun.
    void RunToNextPass() {
        // The bound of 200,000 steps makes a pass that never ends fail the test instead of hanging
        // it. A new pass shows as a rise in ScrollerPassesBegun.
        for (int frames = 0; frames < 200'000; ++frames) {
            const int before = frmMain->ScrollerPassesBegun();
            frmMain->StepScroller();
            if (frmMain->ScrollerPassesBegun() > before) return;
        }
        FAIL() << "no new pass";
    }
    std::string Head() const {
        const std::string& text = frmMain->ScrollText;
        // The text's length is 48 + head + credits + 48. Starting at 48 and taking the length
        // minus 96 minus the credits leaves exactly the head.
        return text.substr(Pad.size(), text.size() - 2 * Pad.size() - Credits.size());
    }
    int GlyphCount(const std::string& text) const {
        return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return GlyphEntry(c) >= 0; }));
    }
};

TEST_F(ScrollerTest, WithoutAFileTheBuiltInHeadAndTheCreditsRunBetweenThePads) {
    CreateForm();
    EXPECT_EQ(frmMain->ScrollText, Pad + BuiltInHead + Credits + Pad);
    EXPECT_EQ(frmMain->ScrollCount, static_cast<int>(frmMain->ScrollText.size())) << "every character has a glyph";
    EXPECT_EQ(frmMain->TitleText, DefaultTitle);
    // Record 48 is the first after the leading pad and holds the head's first character.
    EXPECT_EQ(frmMain->ScrollGlyphs[48].Ch, 'O');
    EXPECT_EQ(frmMain->ScrollGlyphs[48].ImageIndex, GlyphEntry('O'));
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::string title;
    std::string head;
};

TEST_F(ScrollerTest, TheTextFileGivesTitleAndHead) {
    const std::vector<FileCase> cases = {
        {"empty", "", "", ""},
        {"fewer than four lines", "x\r\nTITLE", "TITLE", ""},
        {"CR only", "x\rab\rcd\rHead\rfifth", "abcd", "Head"},
        {"LF only", "x\nab\ncd\nHead\n", "abcd", "Head"},
        {"CR LF", "x\r\nab\r\ncd\r\nHead\r\n", "abcd", "Head"},
        {"mixed", "x\nab\r\ncd\rHead\n", "abcd", "Head"},
        {"0x1A inside line 2", "x\r\na\x1A" "b\r\ncd\r\nHead", "a", ""},
        {"NUL bytes", "x\n\0\n\0\nH\0i"s, "\0\0"s, "H\0i"s},
        {"UTF-8", "\xEF\xBB\xBFx\n\xC3\x96\n\n\xC3\x84rger \xE2\x86\x92 gut", "\xD6", "\xC4rger \x81 gut"},
    };
    for (const auto& c : cases) {
        Write("velmora.dll", c.bytes);
        // The first case creates the form. Later cases rebuild on the same form, so each one reads
        // the newly written file.
        frmMain == nullptr ? CreateForm() : frmMain->BuildScroller();
        EXPECT_EQ(frmMain->TitleText, c.title) << c.name;
        EXPECT_EQ(Head(), c.head) << c.name;
        EXPECT_EQ(frmMain->ScrollCount, GlyphCount(frmMain->ScrollText)) << c.name;
    }
}

TEST_F(ScrollerTest, CharactersWithoutAGlyphVanishAndTheirNeighboursCloseUp) {
    // Seven of these bytes have no glyph entry. A, B, C and D end up in records 48 to 51 back to
    // back, and ScrollCount is the text length minus 7.
    Write("velmora.dll", "\n\n\nA\tB\xE9[C\x80\xFF\x81\0D"s);
    CreateForm();
    std::string shown;
    for (int k = 48; k < 52; ++k) shown += frmMain->ScrollGlyphs[static_cast<std::size_t>(k)].Ch;
    EXPECT_EQ(shown, "ABCD");
    EXPECT_EQ(frmMain->ScrollCount, static_cast<int>(frmMain->ScrollText.size()) - 7);
}

TEST_F(ScrollerTest, AHeadLongerThanTheRecordsIsCutAndThePassStillEndsOnSpaces) {
    // 40,000 letters exceed ScrollCapacity, so the records are capped. The last 48 records stay
    // spaces so a pass still ends blank, and ScrollText still ends with the credits and the pad.
    Write("velmora.dll", "\n\n\n" + std::string(40'000, 'A'));
    CreateForm();
    EXPECT_EQ(frmMain->ScrollCount, TfrmMain::ScrollCapacity);
    for (int k = TfrmMain::ScrollCapacity - 48; k < TfrmMain::ScrollCapacity; ++k) {
        ASSERT_EQ(frmMain->ScrollGlyphs[static_cast<std::size_t>(k)].Ch, ' ') << k;
    }
    EXPECT_EQ(frmMain->ScrollText.substr(frmMain->ScrollText.size() - 48 - Credits.size()), Credits + Pad);
    RunToNextPass();
    EXPECT_EQ(frmMain->ScrollCount, TfrmMain::ScrollCapacity);
}

TEST_F(ScrollerTest, TheFirstCharacterComesIntoViewOnFrame41AndPassesAre81EmptyFramesApart) {
    CreateForm();
    // Open-band frame n is tick 149 + n. TickUntil(190) has run up to frame 40, and the next tick
    // is frame 41, where record 48 shows its first column at X 319.
    TickUntil(150 + 40);
    EXPECT_TRUE(VisibleCharacters().empty());
    Tick();  // open-band frame 41
    ASSERT_EQ(VisibleCharacters(), std::vector<int>{48});
    EXPECT_EQ(frmMain->ScrollGlyphs[48].X, 319);
    EXPECT_EQ(frmMain->ScrollGlyphs[48].Y, 161 - 8) << "frame 41 bounces at table entry 41 mod 25";

    while (!VisibleCharacters().empty()) Tick();
    int emptyFrames = 0;
    for (; VisibleCharacters().empty(); Tick()) ++emptyFrames;
    EXPECT_EQ(emptyFrames, 81);
    EXPECT_EQ(VisibleCharacters(), std::vector<int>{48});
    EXPECT_EQ(frmMain->ScrollGlyphs[48].X, 319);
}

TEST_F(ScrollerTest, EveryPassReadsTheFileAgain) {
    CreateForm();
    // A file written after creation is read at the next pass, but the title keeps its creation
    // layout. Position 3 of the default title is 'i'.
    Write("velmora.dll", "\n\n\nSecond pass");
    RunToNextPass();
    EXPECT_EQ(Head(), "Second pass");
    EXPECT_EQ(frmMain->TitleGlyphs[3].ImageIndex, GlyphEntry('i')) << "the title is laid out once";

    // Once the file is gone, the next pass falls back to the built-in head.
    std::filesystem::remove("velmora.dll");
    RunToNextPass();
    EXPECT_EQ(Head(), BuiltInHead);
}

TEST_F(ScrollerTest, AFileThatCannotBeReadLaterRunsTheBuiltInHeadAndIsToldOnce) {
    Write("velmora.dll", "\n\n\nFrom the file");
    CreateForm();
    // A named pipe must not freeze the show at the end of a pass, with or without a writer.
    for (const auto& [name, unreadable] : std::vector<std::pair<const char*, int (*)(const char*)>>{
             {"a directory", [](const char* path) { return mkdir(path, 0755); }},
             {"a named pipe", [](const char* path) { return mkfifo(path, 0644); }},
         }) {
        SCOPED_TRACE(name);
        std::filesystem::remove("velmora.dll");
        // The file is replaced by a directory or a named pipe. Both calls return 0 on success.
        ASSERT_EQ(unreadable("velmora.dll"), 0);

        ::testing::internal::CaptureStderr();
        // Over two passes only one line reaches stderr, and it names the file. Screen.Errors stays
        // empty, so no message box interrupts the show.
        RunToNextPass();
        EXPECT_EQ(Head(), BuiltInHead);
        RunToNextPass();
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find("velmora.dll"), std::string::npos) << told;
        EXPECT_TRUE(screen.Errors().empty()) << "no message box stops the show";

        std::filesystem::remove("velmora.dll");
        // A readable file put back in place is read again at the next pass.
        Write("velmora.dll", "\n\n\nBack again");
        RunToNextPass();
        EXPECT_EQ(Head(), "Back again");
    }
}

TEST_F(ScrollerTest, AFileThatCannotBeReadAtStartUpLeavesTheWindowInert) {
    ASSERT_EQ(mkfifo("velmora.dll", 0644), 0);  // opening it for reading would wait for a writer
    ::testing::internal::CaptureStderr();
    CreateForm();
    ::testing::internal::GetCapturedStderr();
    // At start-up the failure becomes one screen error naming the file, and 200 ticks afterwards
    // count and present nothing.
    ASSERT_EQ(screen.Errors().size(), 1u);
    EXPECT_NE(screen.Errors()[0].find("velmora.dll"), std::string::npos);
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(frmMain->TickCount, 0);
    EXPECT_EQ(screen.PresentCount(), 0);
}

TEST_F(ScrollerTest, OnExitTheLineTakesNoNewCharactersAndRunsOutAtTripleSpeed) {
    CreateForm();
    // 500 steps fill the line before Quitting is set directly. Over 108 more steps ScrollFirst
    // stays put while the last window record moves 3 * 108 = 324 pixels left. One further step
    // leaves every window record off the left edge.
    for (int i = 0; i < 500; ++i) frmMain->StepScroller();
    frmMain->Quitting = 1;
    const int first = frmMain->ScrollFirst;
    const std::int32_t lastX = frmMain->ScrollX[static_cast<std::size_t>(first + 42)];
    for (int i = 0; i < 108; ++i) frmMain->StepScroller();
    EXPECT_EQ(frmMain->ScrollFirst, first);
    EXPECT_EQ(frmMain->ScrollX[static_cast<std::size_t>(first + 42)], lastX - 3 * 108);
    frmMain->StepScroller();
    for (const int k : Window()) EXPECT_LE(frmMain->ScrollGlyphs[static_cast<std::size_t>(k)].X, -GlyphWidth) << k;
}

}  // namespace
