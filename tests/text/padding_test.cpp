/*
 * Checks padding to a fixed width and the UTF-8 helpers for it. Widths and cuts count code points,
 * so an accented letter takes one place whatever its bytes. Padding also shortens: a text longer
 * than the width keeps its start on both sides.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/text/padding.h"
#include "platform/text/utf8.h"

using platform::text::codePointCount;
using platform::text::invalidUtf8Offset;
using platform::text::leftCodePoints;
using platform::text::padLeft;
using platform::text::padRight;
using platform::text::toUtf16;

TEST(Padding, widthsCountCharactersAndLongTextsKeepTheirStart) {
    struct Case {
        bool left;
        const char* text;
        std::size_t width;
        const char* fill;
        const char* expected;
    };
    // left selects padLeft, which puts the fill in front. A fill of several characters may be cut
    // to meet the width: "5" padded right to 4 with "ab" gives 5aba. On the left the first four
    // characters of abab5 remain, so the 5 itself drops out.
    const Case cases[] = {
        {false, "José", 6, " ", "José  "},  {false, "abc", 2, " ", "ab"},
        {false, "", 3, " ", "   "},         {false, "x", 0, " ", ""},
        {false, "S", 1, " ", "S"},          {false, "", 1, " ", " "},
        {false, "a", 3, "ç", "açç"},        {false, "5", 4, "ab", "5aba"},
        {true, "42", 5, " ", "   42"},      {true, "1234567890123456", 15, " ", "123456789012345"},
        {true, "5", 3, "0", "005"},         {true, "Ávila", 3, " ", "Ávi"},
        {true, "Ávila", 7, " ", "  Ávila"}, {true, "São", 3, " ", "São"},
        {true, "5", 4, "ab", "abab"},       {true, "", 2, "0", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left ? "padLeft(" : "padRight(") + c.text + ", " +
                     std::to_string(c.width) + ")");
        const std::string got =
            c.left ? padLeft(c.text, c.width, c.fill) : padRight(c.text, c.width, c.fill);
        EXPECT_EQ(got, c.expected);
        // Counts characters, not bytes: "José" padded to 6 takes 7 bytes.
        EXPECT_EQ(codePointCount(got), c.width);
    }
}

// An empty fill could never bring the text up to the width.
TEST(Padding, emptyFill_isRefused) {
    EXPECT_THROW(padLeft("a", 3, ""), std::invalid_argument);
    EXPECT_THROW(padRight("a", 3, ""), std::invalid_argument);
}

TEST(Utf8, countsCutsAndChecks) {
    EXPECT_EQ(codePointCount("José D'Ávila"), 12u);
    EXPECT_EQ(codePointCount("東京\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(leftCodePoints("Ávila", 2), "Áv");
    EXPECT_EQ(leftCodePoints("Áv", 5), "Áv");
    EXPECT_EQ(leftCodePoints("Áv", 0), "");

    struct Case {
        std::string text;
        std::size_t badAt;
    };
    // badAt is a byte offset from 0 to the start of the faulty sequence, and npos means valid
    // text. In "ab\xC3" it is 2, the place of the lead byte.
    const Case cases[] = {
        {"plain", std::string::npos},
        {"José 東京 \xF0\x9F\x98\x80", std::string::npos},
        {"ab\xC3", 2},            // cut short
        {"a\x80", 1},             // stray continuation
        {"\xC0\x80", 0},          // overlong
        {"x\xE0\x80\x80", 1},     // overlong
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
        {"ok\xC3(", 2},           // lead without continuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(invalidUtf8Offset(c.text), c.badAt);
    }
    // U+1F600 is beyond 16 bits and becomes a surrogate pair: less 0x10000 it is 0xF600, whose
    // upper bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(toUtf16("Aé\xF0\x9F\x98\x80"), (std::u16string{u'A', u'é', 0xD83D, 0xDE00}));
}
