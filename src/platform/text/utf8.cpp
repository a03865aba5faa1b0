/*
 * Walks UTF-8 bytes to count, cut, check, decode and convert text. Counting and cutting look only
 * at which bytes are continuations, so they accept malformed input too. Decoding and the UTF-16
 * conversion do not check continuation bytes and need text that isValidUtf8 accepts.
 */
#include "platform/text/utf8.h"

namespace platform::text {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // C0 and C1 could only start overlong forms, so they fall through to 1, as do F5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    return 1;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c))) {
            ++n;
        }
    }
    return n;
}

std::string_view leftCodePoints(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(utf8[i]))) {
            // Tested at the start of the next character, so the last one kept stays whole: "José!"
            // cut to 4 ends at byte 5, after both bytes of "é".
            if (seen == count) {
                return utf8.substr(0, i);
            }
            ++seen;
        }
    }
    return utf8;
}

std::size_t invalidUtf8Offset(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = utf8SequenceLength(b0);
        // ASCII was handled above, so a length of 1 means a bad lead here. The size test keeps the
        // loop below inside the text.
        if (len == 1 || i + len > utf8.size()) {
            return i;
        }
        char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if (!isContinuation(b)) {
                return i;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // E0 80 80 decodes to 0 and is overlong. Two-byte forms need no test, since a lead of C2
        // already gives at least 0x80.
        const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

bool isValidUtf8(std::string_view utf8) {
    return invalidUtf8Offset(utf8) == std::string_view::npos;
}

char32_t decodeCodePoint(std::string_view utf8) {
    if (utf8.empty()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    const std::size_t len = utf8SequenceLength(b0);
    if (len == 1 || len > utf8.size()) {
        return b0;
    }
    char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    }
    return cp;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t len = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        const char32_t cp = decodeCodePoint(utf8.substr(i, len));
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

}  // namespace platform::text
