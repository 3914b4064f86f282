/*
 * Decodes UTF-16 bytes to UTF-8 piece by piece. Decode pairs bytes into code units in the order
 * the byte-order mark chose, and hands each to Take, which joins surrogate pairs and encodes code
 * points with AppendUtf8. A pending odd byte and a pending high surrogate carry over between
 * calls, so a split unit or pair is completed by the next piece. Finish settles whatever is still
 * pending and clears both.
 */
#include "Utf16.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& utf8, char32_t codePoint) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80) {
        utf8 += byte(codePoint);
    } else if (codePoint < 0x800) {
        utf8 += byte(0xC0 | codePoint >> 6);
        utf8 += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        utf8 += byte(0xE0 | codePoint >> 12);
        utf8 += byte(0x80 | (codePoint >> 6 & 0x3F));
        utf8 += byte(0x80 | (codePoint & 0x3F));
    } else {
        utf8 += byte(0xF0 | codePoint >> 18);
        utf8 += byte(0x80 | (codePoint >> 12 & 0x3F));
        utf8 += byte(0x80 | (codePoint >> 6 & 0x3F));
        utf8 += byte(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

std::optional<Utf16Decoder> Utf16Decoder::ForByteOrderMark(std::string_view start) {
    if (start.starts_with("\xFF\xFE")) return Utf16Decoder(false);
    if (start.starts_with("\xFE\xFF")) return Utf16Decoder(true);
    return std::nullopt;
}

std::string Utf16Decoder::Decode(std::string_view bytes) {
    std::string utf8;
    // Each two-byte unit gives at most three UTF-8 bytes, and a four-byte pair gives four, so 3/2
    // of the input is the most any piece needs.
    utf8.reserve(bytes.size() * 3 / 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (!oddByte_) {
            oddByte_ = value;
            continue;
        }
        const unsigned first = *oddByte_;
        oddByte_.reset();
        // For little-endian, the later byte is the high one: bytes 41 00 give unit 0x0041.
        Take(static_cast<char16_t>(bigEndian_ ? first << 8 | value : value << 8 | first), utf8);
    }
    return utf8;
}

void Utf16Decoder::Take(char16_t unit, std::string& utf8) {
    if (highSurrogate_ != 0) {
        const char16_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (IsLowSurrogate(unit)) {
            // D83D then DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600.
            AppendUtf8(utf8, 0x10000 + ((char32_t{high} - 0xD800) << 10 | (char32_t{unit} - 0xDC00)));
            return;
        }
        // The unit after an unpaired high surrogate is still handled below, and it may itself
        // begin a new pair.
        AppendUtf8(utf8, Replacement);
    }
    if (IsHighSurrogate(unit)) {
        highSurrogate_ = unit;
    } else {
        AppendUtf8(utf8, IsLowSurrogate(unit) ? Replacement : char32_t{unit});
    }
}

std::string Utf16Decoder::Finish(bool cut) {
    std::string utf8;
    // The pending surrogate comes before the odd byte in the text, so its U+FFFD is written first.
    if (!cut && highSurrogate_ != 0) AppendUtf8(utf8, Replacement);
    if (!cut && oddByte_) AppendUtf8(utf8, Replacement);
    oddByte_.reset();
    highSurrogate_ = 0;
    return utf8;
}
