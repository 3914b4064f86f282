// Converting UTF-8 text to the single-byte Windows-1252 code page the intro's text is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The byte that stands for a character Windows-1252 lacks: a code point the code page leaves
// undefined, so the character keeps its place but no font has a glyph for it.
constexpr char MissingCharacter = '\x81';

// Where UTF-8 text comes from, which decides how sure its reading is.
enum class Utf8Source {
    // Marked as UTF-8 (a byte-order mark): an invalid sequence becomes one MissingCharacter and
    // the rest is read all the same.
    Marked,
    // Unmarked: only valid UTF-8 counts, and only without the characters that Windows-1252 text
    // decodes to when its high bytes form valid UTF-8 by chance ("\xDF\x85" of "Gru\xDF\x85" is
    // U+07C5): C1 controls (U+0080 to U+009F) and U+0250 to U+07FF, but for the two Windows-1252
    // has there (U+02C6, U+02DC). No Western text holds these.
    Unmarked,
};

// The Windows-1252 text of UTF-8, one byte per character; a character the code page lacks (an
// arrow, a check mark, an emoji) becomes MissingCharacter. Nothing when unmarked text is not
// UTF-8 by the rule above (overlong forms, surrogates and truncated sequences are invalid).
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8, Utf8Source source);
