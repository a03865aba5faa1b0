/*
 * Converts text between UTF-8 and one code page with iconv. A CodePage opens one descriptor per
 * direction and keeps both until it is destroyed; encode and decode each pass theirs to convert,
 * which reports the input offset where it stopped, and turn that offset into a CodePageError with
 * a 1-based position. The descriptors carry conversion state from call to call, even through the
 * const methods, so convert resets them before each run.
 */
#include "platform/text/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text/utf8.h"

namespace platform::text {

namespace {

// iconv_open signals failure with this value, not with null.
const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

// The page name comes separately because it may be either the source or the target, and the error
// must name the page, not UTF-8.
iconv_t openConverter(const std::string& to, const std::string& from, const std::string& page) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == kInvalid) {
        throw CodePageError("unknown code page '" + page + "': " + std::strerror(errno), page, 0,
                            {});
    }
    return cd;
}

std::string hexByte(unsigned char b) {
    // Takes an unsigned char because a negative char would be widened and print extra F digits.
    // Byte 129 gives "0x81".
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// Runs iconv over the whole input. On failure returns false and sets
// `failedAt` to the input offset where conversion stopped.
bool convert(iconv_t cd, std::string_view in, std::string& out, std::size_t& failedAt) {
    // Returns the descriptor to its initial state, which an earlier conversion that failed midway
    // may have left changed.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    // The extra 16 bytes keep the buffer usable for empty input. The size is no hard limit, since
    // the loop drains the buffer and goes on.
    std::string buffer(in.size() * 4 + 16, '\0');
    while (true) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<std::size_t>(-1)) {
            break;
        }
        // E2BIG just means the buffer is full: iconv has moved inPtr and inLeft past what it
        // converted, so the next round resumes there. Other errors stop at the offending input.
        if (errno != E2BIG) {
            failedAt = in.size() - inLeft;
            return false;
        }
    }
    // Flush any shift state.
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    // With no input, iconv writes the bytes that return a stateful encoding to its initial state;
    // a stateless page adds nothing.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return true;
}

}  // namespace

CodePage::CodePage(std::string_view name) : name_(name), toPage_(nullptr), fromPage_(nullptr) {
    iconv_t to = openConverter(name_, "UTF-8", name_);
    iconv_t from = kInvalid;
    // The destructor does not run when a constructor throws, so the first descriptor must be
    // closed by hand if the second cannot be opened.
    try {
        from = openConverter("UTF-8", name_, name_);
    } catch (...) {
        iconv_close(to);
        throw;
    }
    toPage_ = to;
    fromPage_ = from;
    std::string ascii(0x80, '\0');
    for (std::size_t c = 0; c < ascii.size(); ++c) {
        ascii[c] = static_cast<char>(c);
    }
    std::string encoded;
    std::size_t failedAt = 0;
    // All 128 ASCII values, NUL included, must come back unchanged; a failed conversion also
    // counts as not keeping ASCII.
    keepsAscii_ = convert(to, ascii, encoded, failedAt) && encoded == ascii;
}

CodePage::~CodePage() {
    iconv_close(static_cast<iconv_t>(toPage_));
    iconv_close(static_cast<iconv_t>(fromPage_));
}

bool isAscii(std::string_view text) {
    // The cast matters where char is signed: 0xE9 would be negative and pass as below 0x80. Empty
    // text counts as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string CodePage::encode(std::string_view utf8) const {
    // Checking first separates malformed input from characters the page lacks, and lets the error
    // path below cut out a whole sequence at failedAt.
    if (const std::size_t bad = invalidUtf8Offset(utf8); bad != std::string_view::npos) {
        const std::size_t position = codePointCount(utf8.substr(0, bad)) + 1;
        throw CodePageError("invalid UTF-8 byte " + hexByte(static_cast<unsigned char>(utf8[bad])) +
                                " at position " + std::to_string(position),
                            name_, position, std::string(1, utf8[bad]));
    }
    std::string out;
    std::size_t failedAt = 0;
    if (!convert(static_cast<iconv_t>(toPage_), utf8, out, failedAt)) {
        // Turns a byte offset into a character position. If iconv stops at the euro sign in "é€",
        // failedAt is 2, one code point precedes it, and the position is 2.
        const std::size_t position = codePointCount(utf8.substr(0, failedAt)) + 1;
        const std::string character(
            utf8.substr(failedAt, utf8SequenceLength(static_cast<unsigned char>(utf8[failedAt]))));
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", decodeCodePoint(character));
        throw CodePageError("character '" + character + "' (" + code + ") at position " +
                                std::to_string(position) + " cannot be written in code page " +
                                name_,
                            name_, position, character);
    }
    return out;
}

std::string CodePage::decode(std::string_view bytes) const {
    std::string out;
    std::size_t failedAt = 0;
    if (!convert(static_cast<iconv_t>(fromPage_), bytes, out, failedAt)) {
        const std::string character(1, bytes[failedAt]);
        // Positions count bytes here: a bad byte at offset 2 is reported as position 3.
        throw CodePageError("byte " + hexByte(static_cast<unsigned char>(bytes[failedAt])) +
                                " at position " + std::to_string(failedAt + 1) +
                                " is not defined in code page " + name_,
                            name_, failedAt + 1, character);
    }
    return out;
}

std::string toCodePage(std::string_view utf8, std::string_view codePage) {
    // The temporary opens both directions and closes them after the call, so a page must be
    // convertible both ways even for a single encode.
    return CodePage(codePage).encode(utf8);
}

std::string fromCodePage(std::string_view bytes, std::string_view codePage) {
    return CodePage(codePage).decode(bytes);
}

}  // namespace platform::text
