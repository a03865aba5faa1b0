#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::text {

// The single-byte code page of the text files when no setting names another.
inline constexpr std::string_view kDefaultCodePage = "WINDOWS-1252";

// A text that cannot pass between UTF-8 and a code page, or a code page that
// the system does not know. what() says which character (or byte) and where.
class CodePageError : public std::runtime_error {
public:
    CodePageError(const std::string& message, std::string codePage, std::size_t position,
                  std::string character)
        : std::runtime_error(message),
          codePage_(std::move(codePage)),
          position_(position),
          character_(std::move(character)) {}

    const std::string& codePage() const { return codePage_; }
    // 1-based position of the offending character in the text, counted in
    // characters (UTF-8 code points when encoding, bytes when decoding);
    // 0 when the error is about the code page itself.
    std::size_t position() const { return position_; }
    // The offending character as it appeared in the input (UTF-8 when
    // encoding, the single byte when decoding); empty for an unknown code page.
    const std::string& character() const { return character_; }

private:
    std::string codePage_;
    std::size_t position_;
    std::string character_;
};

// A converter between UTF-8 and one code page (any name iconv knows, such as
// "WINDOWS-1252", "ISO-8859-1", "CP850"). Keep one for a whole file to avoid
// setting up the conversion per line. Not for use by two threads at once.
class CodePage {
public:
    // Throws CodePageError when the name is unknown.
    explicit CodePage(std::string_view name = kDefaultCodePage);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    const std::string& name() const { return name_; }
    // ASCII text is its own encoding in this code page (as in the Windows and
    // ISO-8859 pages, unlike EBCDIC), so a writer may pass it on unconverted.
    bool keepsAscii() const { return keepsAscii_; }
    // UTF-8 text to the code page's bytes. Throws CodePageError for invalid
    // UTF-8 and for a character that the code page cannot represent.
    std::string encode(std::string_view utf8) const;
    // The code page's bytes to UTF-8. Throws CodePageError for a byte that the
    // code page leaves undefined (0x81 in WINDOWS-1252, for instance).
    std::string decode(std::string_view bytes) const;

private:
    std::string name_;
    void* toPage_;
    void* fromPage_;
    bool keepsAscii_ = false;
};

// Every byte of the text is ASCII (below 0x80).
bool isAscii(std::string_view text);

std::string toCodePage(std::string_view utf8, std::string_view codePage = kDefaultCodePage);
std::string fromCodePage(std::string_view bytes, std::string_view codePage = kDefaultCodePage);

}  // namespace platform::text
