#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// Small helpers over UTF-8 text. "Characters" are code points.

// Length of the sequence that starts with this lead byte (1 for a stray
// continuation byte or an invalid lead, so that scans always advance).
std::size_t utf8SequenceLength(unsigned char lead);

// Number of characters: every byte that is not a continuation byte starts one.
std::size_t codePointCount(std::string_view utf8);

// The first `count` characters (all of the text when it is shorter).
std::string_view leftCodePoints(std::string_view utf8, std::size_t count);

// Byte offset of the first byte that breaks UTF-8 (bad lead, missing or
// stray continuation, overlong form, surrogate, beyond U+10FFFF), or npos.
std::size_t invalidUtf8Offset(std::string_view utf8);
bool isValidUtf8(std::string_view utf8);

// The code point of the first character; the text must be valid UTF-8.
char32_t decodeCodePoint(std::string_view utf8);

// Valid UTF-8 to UTF-16 code units (surrogate pairs above U+FFFF).
std::u16string toUtf16(std::string_view utf8);

}  // namespace platform::text
