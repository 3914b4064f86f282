/*
 * Tests ReadTextLines. It covers how lines split, how the text's encoding is chosen and converted
 * to Windows-1252 (0x81 stands for a character the code page lacks), the limits on line and file
 * size, and the refusal of anything but a readable regular file. Each TextFileTest runs in a
 * ScopedWorkingDirectory, and Read rewrites the file "text" there for every case. Reads that might
 * block run in a child process under EXPECT_EXIT with an alarm, so a hang fails the test instead
 * of stopping the suite.
 */
#include "TestDirectories.h"
#include "os/Exception.h"
#include "platform/TextFile.h"
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

struct LinesCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

class TextFileTest : public ::testing::Test {
protected:
    static Lines Read(const std::string& bytes) {
        ScopedWorkingDirectory::Write("text", bytes);
        // Four lines are asked for; every case expects exactly four entries, with empty strings
        // where the text runs out.
        return ReadTextLines("text", 4);
    }
    ScopedWorkingDirectory directory;
};

TEST_F(TextFileTest, SplitsLinesByEveryLineEndAndStopsAtTheEndOfText) {
    // In the mixed case, LF then CR counts as two line ends, so "c" is followed by an empty fourth
    // line and "d" would be the fifth.
    const std::vector<LinesCase> cases = {
        {"empty", "", {"", "", "", ""}},
        {"fewer than four lines", "one\r\ntwo", {"one", "two", "", ""}},
        {"CR only", "a\rb\rc\rd\re\r", {"a", "b", "c", "d"}},
        {"LF only", "a\nb\nc\nd\n", {"a", "b", "c", "d"}},
        {"CR LF", "a\r\nb\r\nc\r\nd\r\n", {"a", "b", "c", "d"}},
        {"mixed, LF CR is two line ends", "a\nb\r\nc\n\rd", {"a", "b", "c", ""}},
        {"empty lines kept", "\r\n\r\n\r\nhead", {"", "", "", "head"}},
        {"0x1A inside line 2 ends the text", "one\r\ntw\x1Ao\r\nthree\r\nfour", {"one", "tw", "", ""}},
        {"NUL bytes are characters", "x\r\n\0a\0\r\nb\r\n\0"s, {"x", "\0a\0"s, "b", "\0"s}},
        {"lines after the fourth are not read", "1\n2\n3\n4\n5\n", {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

TEST_F(TextFileTest, Utf8BecomesWindows1252AndEverythingElseStaysByteForByte) {
    // As these cases show, unmarked text is decoded only when all of it is valid UTF-8 and it
    // passes the chance-range checks. Otherwise its bytes pass through unchanged. Text behind a
    // byte-order mark is decoded even when damaged.
    const std::vector<LinesCase> cases = {
        {"UTF-8 umlauts", "x\n\xC3\x96l\n\xC3\xBC\n\xE2\x82\xAC 5", {"x", "\xD6l", "\xFC", "\x80 5"}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBFx\nA\xC3\x84", {"x", "A\xC4", "", ""}},
        {"byte-order mark, ASCII only", "\xEF\xBB\xBF" "1\n2", {"1", "2", "", ""}},
        {"after a byte-order mark, characters Windows-1252 lacks keep their place",
         "\xEF\xBB\xBF\n\xE2\x86\x92x\xF0\x9F\x98\x80", {"", "\x81x\x81", "", ""}},
        {"Windows-1252 file", "x\r\n\xD6sterreich \xE9\r\n\x80\x81\xFF", {"x", "\xD6sterreich \xE9", "\x80\x81\xFF", ""}},
        {"one invalid byte keeps the whole file in Windows-1252", "\xC3\x96\n\xD6", {"\xC3\x96", "\xD6", "", ""}},
        {"Windows-1252 that is valid UTF-8 by chance", "x\nGru\xDF\x85\n\xC3\xA4", {"x", "Gru\xDF\x85", "\xC3\xA4", ""}},
        {"unmarked UTF-8 with umlauts, an arrow and a check mark", "x\n\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x86\x92 \xE2\x9C\x93",
         {"x", "\xE4\xF6\xFC \x81 \x81", "", ""}},
        {"unmarked UTF-8 of C1 controls", "\xC2\x81\xC2\x9F", {"\xC2\x81\xC2\x9F", "", "", ""}},
        {"Windows-1252 that is Cyrillic in UTF-8 by chance", "\xD0\xB0", {"\xD0\xB0", "", "", ""}},
        {"unmarked UTF-8 of the two modifier letters Windows-1252 has", "\xCB\x86\xCB\x9C", {"\x88\x98", "", "", ""}},
        {"unmarked UTF-8 just outside the chance range", "\xC9\x8F\xE0\xA0\x80", {"\x81\x81", "", "", ""}},
        {"after a byte-order mark, each invalid sequence is one missing character",
         "\xEF\xBB\xBFnote \xFF\n\xC3\x84 \xC0\x80x \x80\x80 \xE2\x82", {"note \x81", "\xC4 \x81x \x81 \x81", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

// Text as Windows writes it in "Unicode": a byte-order mark, then UTF-16 code units.
std::string Utf16(std::u16string_view text, bool bigEndian = false) {
    std::string bytes;
    // U+FEFF comes first, so little-endian text starts FF FE and big-endian text starts FE FF.
    for (const char16_t unit : u"\uFEFF" + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(TextFileTest, Utf16WithAByteOrderMarkIsDecodedUnderTheSameRules) {
    const std::u16string powerShell = u"note\r\n\u00D6sterreich \u20AC\r\nline 3\r\nhead\r\n";
    const Lines expected = {"note", "\xD6sterreich \x80", "line 3", "head"};
    const std::vector<LinesCase> cases = {
        {"little-endian with CR LF, as PowerShell 5.1 and Notepad write it", Utf16(powerShell), expected},
        {"big-endian", Utf16(powerShell, true), expected},
        {"CR, LF and CR LF", Utf16(u"a\rb\nc\r\nd"), {"a", "b", "c", "d"}},
        {"0x1A ends the text", Utf16(u"a\nb\x1A\nc"), {"a", "b", "", ""}},
        {"characters the code page lacks keep their place, a surrogate pair as one",
         Utf16(u"\u2192x\U0001F600y"), {"\x81x\x81y", "", "", ""}},
        {"an unpaired surrogate is one damaged character", Utf16(u"a\xD800" u"b\nc\xDC00\nd\xD800"),
         {"a\x81" "b", "c\x81", "d\x81", ""}},
        {"an odd byte at the end is a damaged character", Utf16(u"a\nb") + "c", {"a", "b\x81", "", ""}},
        {"byte-order mark alone", Utf16(u""), {"", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

TEST(Windows1252Test, InvalidUtf8IsRefusedUnmarkedAndOneMissingCharacterMarked) {
    for (const std::string bad : {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80",
                                  "\xE2\x82", "\xFF"}) {
        // Unmarked input returns nullopt, leaving the caller to keep the bytes as Windows-1252.
        // Marked input turns each bad sequence into a single 0x81 and goes on decoding.
        EXPECT_EQ(Utf8ToWindows1252(bad, Utf8Source::Unmarked), std::nullopt) << ::testing::PrintToString(bad);
        EXPECT_EQ(Utf8ToWindows1252(bad + "A", Utf8Source::Marked), "\x81" "A") << ::testing::PrintToString(bad);
    }
    EXPECT_EQ(Utf8ToWindows1252("\xC5\xB8\xC2\x81\xC2\xA0", Utf8Source::Marked), "\x9F\x81\xA0");
}

TEST_F(TextFileTest, LongLinesAreCutAndHugeFilesReadOnlyInPart) {
    const std::string longLine(MaxLineBytes + 100, 'a');
    // The first line keeps exactly MaxLineBytes bytes, and the rest of it is dropped, not carried
    // into the next line.
    EXPECT_EQ(Read(longLine + "\nb\nc\nd"), (Lines{std::string(MaxLineBytes, 'a'), "b", "c", "d"}));

    // A cut never splits a UTF-8 character, so the file stays UTF-8.
    std::string umlauts;
    while (umlauts.size() < MaxLineBytes + 10) umlauts += "\xC3\x96";
    const Lines cut = Read("x\na" + umlauts);
    // After the leading 'a', every byte is the converted character, so no half sequence reached
    // the conversion.
    EXPECT_EQ(cut[1].find_first_not_of('\xD6', 1), std::string::npos);
    EXPECT_EQ(cut[1].size(), 1 + MaxLineBytes / 2);

    // A character cut in half by the end of what is looked at is dropped, the rest decoded.
    const std::string uptoLimit = "\xEF\xBB\xBF" + std::string(MaxTextBytes - 10, 'x') + "\n\n\nA\xC3\x96\xC3";
    ASSERT_EQ(uptoLimit.size(), MaxTextBytes);
    EXPECT_EQ(Read(uptoLimit + "\x96 and more").back(), "A\xD6");
    // In a Windows-1252 file the same place holds a character of its own: it stays.
    const std::string windows1252 = std::string(MaxTextBytes - 5, 'x') + "\n\n\nA\xE9";
    ASSERT_EQ(windows1252.size(), MaxTextBytes);
    EXPECT_EQ(Read(windows1252 + " and more").back(), "A\xE9");

    // UTF-16 is cut at the same limit; a surrogate pair cut in half there is dropped, not damaged.
    std::u16string wide(MaxTextBytes / 2 - 6, u'x');
    wide += u"\n\n\nA\U0001F600";
    // The 2-byte mark plus MaxTextBytes / 2 code units make MaxTextBytes + 2 bytes, so the limit
    // falls between the two halves of the surrogate pair.
    ASSERT_EQ(Utf16(wide).size(), MaxTextBytes + 2);
    EXPECT_EQ(Read(Utf16(wide)).back(), "A");
    EXPECT_EQ(Read(Utf16(std::u16string(MaxLineBytes + 10, u'\u00E9')))[0], std::string(MaxLineBytes / 2, '\xE9'));

    // Far more than is ever looked at, without any line end.
    const Lines huge = Read(std::string(3 * MaxTextBytes, 'z'));
    EXPECT_EQ(huge, (Lines{std::string(MaxLineBytes, 'z'), "", "", ""}));
}

// Reads the file in a child process with a deadline, so a read that blocks fails the test instead
// of hanging it. The child passes when the read raises an error that names the file.
void ExpectReadRaises(const std::string& name, const std::function<void()>& firstInChild = [] {}) {
    EXPECT_EXIT(
        {
            alarm(20);
            firstInChild();
            try {
                // The child exits 0 only after an Exception and exits 1 if the read returns. A
                // read that blocks is ended by the alarm's signal after 20 seconds.
                ReadTextLines(name, 4);
            } catch (const Exception& error) {
                // The message goes to standard error, where EXPECT_EXIT matches it against "file
                // \"<name>\": ".
                std::fprintf(stderr, "%s\n", error.what());
                // _Exit ends the forked child without running destructors or exit handlers.
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "file \"" + name + "\": ")
        << name;
}

void MakeSocket(const char* name) {
    // A bound Unix socket leaves a socket file under its name even after it is closed, which is
    // all the test needs.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts the name to fit sun_path and always terminates it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    close(listening);
}

TEST_F(TextFileTest, AnythingButARegularFileRaisesWithoutWaiting) {
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    MakeSocket("socket");
    // Reading /dev/zero never reaches an end, "loop" points to itself, and "dangling" points to a
    // missing target.
    ASSERT_EQ(symlink("/dev/zero", "device"), 0);
    ASSERT_EQ(symlink("loop", "loop"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    for (const char* name : {"folder", "pipe", "socket", "device", "loop", "dangling"}) {
        // FileExists is true for every one of these names, even the two broken links, yet reading
        // each must raise.
        EXPECT_TRUE(FileExists(name)) << name;
        ExpectReadRaises(name);
    }

    // A named pipe with a writer and text waiting is refused all the same.
    ExpectReadRaises("pipe", [] {
        // Opening the FIFO read-write gives the child a writer without waiting for a reader, so
        // the 15 bytes are already in the pipe when the read starts.
        const int writer = open("pipe", O_RDWR | O_NONBLOCK);
        if (writer < 0 || write(writer, "x\ntitle\n\nhead\n", 15) != 15) std::abort();
    });

    EXPECT_FALSE(FileExists("nothing"));
    // A missing file cannot block, so it is tested in this process.
    EXPECT_THROW(ReadTextLines("nothing", 4), Exception);
}

// Root reads any file, so as root the child reads as an unprivileged user.
void DropRootPrivileges() {
    if (geteuid() != 0) return;
    const passwd* nobody = getpwnam("nobody");
    // If there is no "nobody" entry, 65534 is used for both the user and the group.
    const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
    // Groups and gid are changed before setuid, because after setuid the process may no longer
    // change them; any failure aborts the child.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) std::abort();
}

TEST_F(TextFileTest, AFileWithoutReadPermissionRaises) {
    ScopedWorkingDirectory::Write("readable", "x\ntitle");
    ScopedWorkingDirectory::Write("locked", "secret");
    ASSERT_EQ(chmod("locked", 0), 0);
    ASSERT_EQ(chmod("readable", 0644), 0);
    // With mode 0711 on the folder, another user can reach the files by name without listing them.
    ASSERT_EQ(chmod(".", 0711), 0);  // another user may look up names here, as in any shared folder
    ExpectReadRaises("locked", [] {
        DropRootPrivileges();
        // Reading the open file first shows the dropped user can use the folder, so the error for
        // "locked" comes from the file's own permissions.
        if (ReadTextLines("readable", 2)[1] != "title") std::abort();  // the user reads what it may
    });
}

}  // namespace
