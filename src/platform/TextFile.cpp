#include "TextFile.h"

#include "os/Exception.h"
#include "Utf16.h"
#include "Windows1252.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr char CarriageReturn = '\x0D';
constexpr char LineFeed = '\x0A';
constexpr char EndOfText = '\x1A';
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Splits bytes into lines as they arrive, keeping the first `count` and at most MaxLineBytes
// of each.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t count) : count_(count) {}

    // Takes the next bytes; false once the lines are complete or the text has ended.
    bool Feed(std::string_view bytes) {
        for (const char byte : bytes) {
            if (Done()) return false;
            if (skipLineFeed_) {
                skipLineFeed_ = false;
                if (byte == LineFeed) continue;
            }
            if (byte == EndOfText) {
                ended_ = true;
            } else if (byte == CarriageReturn || byte == LineFeed) {
                EndLine();
                skipLineFeed_ = byte == CarriageReturn;
            } else {
                Append(byte);
            }
        }
        return !Done();
    }

    // The index the line in progress will have, if there is one the lines still need.
    std::optional<std::size_t> LineInProgress() const {
        return Done() || line_.empty() ? std::nullopt : std::optional(lines_.size());
    }

    // The lines read, a line in progress included, padded with empty ones.
    std::vector<std::string> Finish() {
        if (lines_.size() < count_ && !line_.empty()) EndLine();
        lines_.resize(count_);
        return std::move(lines_);
    }

private:
    bool Done() const { return ended_ || lines_.size() >= count_; }

    // A line cut at the limit keeps up to three more continuation bytes, so a UTF-8
    // character is never split and a UTF-8 file stays valid.
    void Append(char byte) {
        if (line_.size() < MaxLineBytes) {
            line_ += byte;
        } else if (!cut_ && IsUtf8Continuation(byte) && line_.size() < MaxLineBytes + 3) {
            line_ += byte;
        } else {
            cut_ = true;
        }
    }

    void EndLine() {
        lines_.push_back(std::move(line_));
        line_.clear();
        cut_ = false;
    }

    std::size_t count_;
    std::vector<std::string> lines_;
    std::string line_;
    bool cut_ = false;
    bool skipLineFeed_ = false;
    bool ended_ = false;
};

// A character cut in half by the end of what is read is dropped: its rest was never looked at.
std::string_view WithoutCutCharacter(std::string_view line) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, line.size()); ++back) {
        const auto byte = static_cast<unsigned char>(line[line.size() - back]);
        if (IsUtf8Continuation(static_cast<char>(byte))) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? line.substr(0, line.size() - back) : line;
    }
    return line;
}

bool HasHighByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// Ours: a UTF-8 file becomes Windows-1252: one with a byte-order mark (or decoded from UTF-16,
// which only a mark tells) always, one without when it is UTF-8 by Utf8Source::Unmarked's rule.
// Any other file stays as it is: Windows-1252.
void DecodeUtf8(std::vector<std::string>& lines, std::optional<std::size_t> cutLine, bool fromUtf16) {
    const bool markedUtf8 = !lines.empty() && lines.front().starts_with(ByteOrderMark);
    const bool marked = markedUtf8 || fromUtf16;
    const Utf8Source source = marked ? Utf8Source::Marked : Utf8Source::Unmarked;
    std::vector<std::string_view> text(lines.begin(), lines.end());
    if (markedUtf8) text.front().remove_prefix(ByteOrderMark.size());
    if (cutLine) text[*cutLine] = WithoutCutCharacter(text[*cutLine]);
    // Unmarked ASCII reads the same either way; a high byte at the very end of what is looked at
    // is then a Windows-1252 character, not the start of a UTF-8 one cut in half.
    if (!marked && std::none_of(text.begin(), text.end(), HasHighByte)) return;
    std::vector<std::string> decoded;
    for (const std::string_view line : text) {
        auto converted = Utf8ToWindows1252(line, source);
        if (!converted) return;
        decoded.push_back(std::move(*converted));
    }
    lines = std::move(decoded);
}

std::string Describe(const char* what, const std::string& path, const std::string& reason) {
    return std::string(what) + " \"" + path + "\": " + reason;
}

}  // namespace

std::vector<std::string> ReadTextLines(const std::string& path, std::size_t count) {
    RegularFile file(path);
    if (file.Failed() != RegularFile::Failure::None) {
        const bool opened = file.Failed() == RegularFile::Failure::CannotRead;
        throw Exception(Describe(opened ? "Cannot read file" : "Cannot open file", path, file.Reason()));
    }
    LineSplitter splitter(count);
    // Ours: Windows' "Unicode" text (Notepad, PowerShell 5.1's ">") is UTF-16 behind a byte-order
    // mark; it is read as the UTF-8 it stands for, under the same limits and line ends.
    std::optional<Utf16Decoder> utf16;
    std::string chunk(64 * 1024, '\0');
    std::size_t total = 0;
    bool more = true;
    while (more && total < MaxTextBytes) {
        const auto got = file.ReadAt(total, chunk.data(), std::min(chunk.size(), MaxTextBytes - total));
        if (!got) throw Exception(Describe("Cannot read file", path, file.Reason()));
        if (*got == 0) break;
        std::string_view bytes(chunk.data(), *got);
        if (total == 0 && (utf16 = Utf16Decoder::ForByteOrderMark(bytes))) bytes.remove_prefix(Utf16Decoder::ByteOrderMarkSize);
        total += *got;
        more = utf16 ? splitter.Feed(utf16->Decode(bytes)) : splitter.Feed(bytes);
    }
    const bool cut = total == MaxTextBytes;
    if (utf16 && more) splitter.Feed(utf16->Finish(cut));
    // UTF-16 never leaves a UTF-8 character cut in half: its decoder drops an unfinished one.
    const std::optional<std::size_t> cutLine = cut && !utf16 ? splitter.LineInProgress() : std::nullopt;
    std::vector<std::string> lines = splitter.Finish();
    DecodeUtf8(lines, cutLine, utf16.has_value());
    return lines;
}
