/*
 * Checks the conversion between UTF-8 and single-byte code pages, through the free functions and
 * through a reusable CodePage object; both use WINDOWS-1252 unless told otherwise. Successful
 * conversions are compared byte for byte. Failures must arrive as CodePageError, whose position
 * counts characters from 1, with 0 when the page itself is unknown.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/codepage.h"

using platform::text::CodePage;
using platform::text::CodePageError;
using platform::text::fromCodePage;
using platform::text::toCodePage;

namespace {

// Taking unsigned values lets bytes above 0x7F be written as they are, without a cast, next to
// plain characters.
std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

}  // namespace

TEST(CodePage, companyName_becomesWindows1252ByteForByte) {
    const std::string encoded = toCodePage("José D'Ávila & Cia.");
    // Each accented letter takes two bytes in UTF-8 and one here: é becomes 0xE9 and Á becomes
    // 0xC1.
    EXPECT_EQ(encoded, bytes({'J', 'o', 's', 0xE9, ' ', 'D', '\'', 0xC1, 'v', 'i', 'l', 'a', ' ',
                              '&', ' ', 'C', 'i', 'a', '.'}));
}

TEST(CodePage, charactersOfThePage_mapToTheirBytes) {
    struct Case {
        const char* utf8;
        std::string expected;
    };
    // The euro sign, the dash and the curly quotes sit between 0x80 and 0x9F, where this page
    // differs from ISO-8859-1. Line ends pass through unchanged.
    const Case cases[] = {
        {"", ""},
        {"ABC 123;\r\n", "ABC 123;\r\n"},
        {"€", bytes({0x80})},
        {"ç Ç ã Õ", bytes({0xE7, ' ', 0xC7, ' ', 0xE3, ' ', 0xD5})},
        {"ê ñ ü ß", bytes({0xEA, ' ', 0xF1, ' ', 0xFC, ' ', 0xDF})},
        {"º ª ´ ¨", bytes({0xBA, ' ', 0xAA, ' ', 0xB4, ' ', 0xA8})},
        {"“–”", bytes({0x93, 0x96, 0x94})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCodePage(c.utf8), c.expected);
        EXPECT_EQ(fromCodePage(c.expected), c.utf8);
    }
}

TEST(CodePage, everyDefinedByte_roundTrips) {
    const CodePage page("WINDOWS-1252");
    // Going through every byte value finds a wrong table entry that the chosen samples above would
    // miss.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            continue;  // not defined in this page
        }
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = page.decode(one);
        EXPECT_EQ(page.encode(utf8), one);
    }
}

TEST(CodePage, characterOutsideThePage_isReportedWithItsPosition) {
    struct Case {
        const char* text;
        const char* character;
        std::size_t position;
        const char* code;
    };
    // Positions count characters, not bytes: in "açúcar e ł" the last letter is character 10 but
    // starts at byte 12, since ç and ú take two bytes each. The emoji takes four bytes and is
    // still one character with one code.
    const Case cases[] = {
        {"Rua Łódź, 12", "Ł", 5, "U+0141"},
        {"東京", "東", 1, "U+6771"},
        {"açúcar e ł", "ł", 10, "U+0142"},
        {"ok \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 4, "U+1F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            toCodePage(c.text);
            // Reached only when no exception was thrown; without it a conversion that wrongly
            // succeeds would pass unnoticed.
            ADD_FAILURE() << "encoded";
        } catch (const CodePageError& e) {
            EXPECT_EQ(e.position(), c.position);
            EXPECT_EQ(e.character(), c.character);
            EXPECT_EQ(e.codePage(), "WINDOWS-1252");
            const std::string message = e.what();
            EXPECT_NE(message.find(c.character), std::string::npos) << message;
            EXPECT_NE(message.find(c.code), std::string::npos) << message;
            EXPECT_NE(message.find("position " + std::to_string(c.position)), std::string::npos)
                << message;
            EXPECT_NE(message.find("WINDOWS-1252"), std::string::npos) << message;
        }
    }
}

TEST(CodePage, invalidUtf8_isReportedWithItsPosition) {
    try {
        // 0xC3 opens a two-byte sequence that the text never completes. The message gives the byte
        // in hex because it forms no character to show.
        toCodePage("ab\xC3");
        ADD_FAILURE() << "encoded";
    } catch (const CodePageError& e) {
        EXPECT_EQ(e.position(), 3u);
        EXPECT_NE(std::string(e.what()).find("0xC3"), std::string::npos) << e.what();
    }
}

TEST(CodePage, undefinedByte_isReportedWhenDecoding) {
    try {
        fromCodePage(bytes({'a', 'b', 0x81}));
        ADD_FAILURE() << "decoded";
    } catch (const CodePageError& e) {
        EXPECT_EQ(e.position(), 3u);
        // When decoding, the offending character is the raw input byte, since it has no UTF-8
        // form.
        EXPECT_EQ(e.character(), bytes({0x81}));
        EXPECT_NE(std::string(e.what()).find("0x81"), std::string::npos) << e.what();
    }
}

TEST(CodePage, unknownPage_isReportedByName) {
    try {
        toCodePage("abc", "NO-SUCH-PAGE");
        ADD_FAILURE() << "encoded";
    } catch (const CodePageError& e) {
        // No part of the text is at fault, so the position is 0 and the error carries the
        // requested name.
        EXPECT_EQ(e.position(), 0u);
        EXPECT_EQ(e.codePage(), "NO-SUCH-PAGE");
        EXPECT_NE(std::string(e.what()).find("NO-SUCH-PAGE"), std::string::npos) << e.what();
    }
    EXPECT_THROW(CodePage("NO-SUCH-PAGE"), CodePageError);
}

TEST(CodePage, otherPages_areASetting) {
    EXPECT_EQ(toCodePage("Ávila", "CP850"), bytes({0xB5, 'v', 'i', 'l', 'a'}));
    // Byte 0x80 is Ç in this page but the euro sign in WINDOWS-1252, so the page argument must
    // reach the decoder too.
    EXPECT_EQ(fromCodePage(bytes({0xB5, 0x80}), "CP850"), "ÁÇ");
    EXPECT_EQ(toCodePage("Ávila", "ISO-8859-1"), bytes({0xC1, 'v', 'i', 'l', 'a'}));
    EXPECT_THROW(toCodePage("€", "ISO-8859-1"), CodePageError);
}

// Whether ASCII text may go to a file unconverted: in the Windows, DOS and
// ISO-8859 pages it is its own encoding, in EBCDIC it is not ("A" is 0xC1).
TEST(CodePage, keepsAscii_onlyWhereAsciiIsItsOwnEncoding) {
    const struct {
        const char* pagina;
        bool guarda;
    } casos[] = {{"WINDOWS-1252", true}, {"CP850", true}, {"ISO-8859-1", true}, {"IBM037", false}};
    for (const auto& c : casos) {
        EXPECT_EQ(CodePage(c.pagina).keepsAscii(), c.guarda) << c.pagina;
    }
    EXPECT_EQ(toCodePage("A", "IBM037"), bytes({0xC1}));
    EXPECT_TRUE(platform::text::isAscii("Rua 1, n. 2 ~"));
    EXPECT_FALSE(platform::text::isAscii("S\xC3\xA3o"));
    // A lone 0x80 is not valid UTF-8, yet the answer is a plain false and no exception: only the
    // byte values count.
    EXPECT_FALSE(platform::text::isAscii("\x80"));
}

TEST(CodePage, converter_staysUsableAfterAFailure) {
    const CodePage page;
    EXPECT_EQ(page.name(), "WINDOWS-1252");
    // A failed conversion must leave nothing behind in the object, or the next call would start in
    // the middle of a character. Both directions are tried.
    EXPECT_THROW(page.encode("Łódź"), CodePageError);
    EXPECT_EQ(page.encode("José"), bytes({'J', 'o', 's', 0xE9}));
    EXPECT_THROW(page.decode(bytes({0x9D})), CodePageError);
    EXPECT_EQ(page.decode(bytes({'J', 'o', 's', 0xE9})), "José");
    // A long text passes through more than one round of the converter.
    std::string longText;
    std::string expected;
    // "ação " is 7 bytes in UTF-8 and 5 in the page, so 35000 bytes go in and 25000 come out. With
    // that length a two-byte letter can fall across the edge of a round.
    for (int i = 0; i < 5000; ++i) {
        longText += "ação ";
        expected += bytes({'a', 0xE7, 0xE3, 'o', ' '});
    }
    EXPECT_EQ(page.encode(longText), expected);
    EXPECT_EQ(page.decode(expected), longText);
}
