// Turning UTF-16 text, as Windows' "Unicode" text files hold it, into UTF-8 piece by piece, so a
// reader that goes by UTF-8 bytes reads it with the same rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Utf16Decoder {
public:
    static constexpr std::size_t ByteOrderMarkSize = 2;

    // The decoder the byte-order mark at the start of bytes asks for (FF FE little-endian, FE FF
    // big-endian); nothing without one.
    static std::optional<Utf16Decoder> ForByteOrderMark(std::string_view start);

    // The UTF-8 of the next bytes. A code unit or a surrogate pair split between two pieces is
    // completed by the next piece; a surrogate without its other half is one U+FFFD.
    std::string Decode(std::string_view bytes);
    // The character left unfinished at the end: dropped when the text was cut there (its rest was
    // never looked at), one U+FFFD when the text really ends there.
    std::string Finish(bool cut);

private:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    void Take(char16_t unit, std::string& utf8);

    bool bigEndian_;
    std::optional<unsigned char> oddByte_;  // the first byte of a code unit still to come
    char16_t highSurrogate_ = 0;            // waiting for its low half
};
