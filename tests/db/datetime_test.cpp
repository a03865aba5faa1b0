/*
 * Checks DateTime and Value in memory, with no server. DateTime is a count of days from 1899-12-30
 * with the time of day as the fraction, so the tests go from calendar parts or ISO text to that
 * number and back. Value holds one typed datum and converts it on request, using the same ISO form
 * for dates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/datetime.h"
#include "platform/core/value.h"

using platform::DateTime;
using platform::Value;

TEST(DateTime, dayArithmetic_threeHoursIsAnEighthOfADay) {
    const DateTime ten = DateTime::fromParts(2026, 12, 15, 10, 0, 0);
    // 0.125 * 24 is 3 hours. 10/24 has no exact binary form, so toIso() must still come out at the
    // whole second.
    EXPECT_EQ(ten.addDays(0.125).toIso(), "2026-12-15 13:00:00");
    EXPECT_EQ(ten.addDays(-0.125).toIso(), "2026-12-15 07:00:00");
    EXPECT_EQ(ten.addDays(1).toIso(), "2026-12-16 10:00:00");
    EXPECT_EQ(ten.datePart().toIso(), "2026-12-15 00:00:00");
    EXPECT_NEAR(ten.timePart(), 10.0 / 24.0, 1e-9);
}

TEST(DateTime, epochAndCalendarEdges) {
    struct Case {
        int y, m, d;
        double days;
    };
    // 1900-03-01 is day 61: 2 days to January 1, 31 for January and 28 for February, as 1900 was
    // no leap year. 2000 was one, so its February 29 exists. The last case goes below zero, before
    // the epoch.
    const Case cases[] = {{1899, 12, 30, 0},
                          {1899, 12, 31, 1},
                          {1900, 3, 1, 61},
                          {2000, 2, 29, 36585},
                          {1899, 12, 29, -1}};
    for (const auto& c : cases) {
        const DateTime dt = DateTime::fromParts(c.y, c.m, c.d);
        EXPECT_DOUBLE_EQ(dt.days(), c.days) << c.y << "-" << c.m << "-" << c.d;
        const auto p = dt.parts();
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
    }
}

TEST(DateTime, fromIsoAcceptsDateAndDateTimeAndRejectsGarbage) {
    EXPECT_EQ(DateTime::fromIso("2026-01-31")->toIso(), "2026-01-31 00:00:00");
    EXPECT_EQ(DateTime::fromIso("2026-01-31 23:59:59")->toIso(), "2026-01-31 23:59:59");
    // The fraction is cut, not rounded: 01.75 seconds prints as 01. The T separator reads like a
    // space.
    EXPECT_EQ(DateTime::fromIso("2026-01-31T08:05:01.75")->toIso(), "2026-01-31 08:05:01");
    EXPECT_FALSE(DateTime::fromIso("31/01/2026").has_value());
    EXPECT_FALSE(DateTime::fromIso("2026-13-01").has_value());
    EXPECT_FALSE(DateTime::fromIso("").has_value());
}

// The reader of result cells takes the server's shapes directly and
// everything else through the general reader: both must agree on every text.
TEST(DateTime, fromIsoOfACellAgreesWithTheGeneralReader) {
    // The table gives no expected results, only texts on which both readers must agree: offsets,
    // BC, five-digit years, missing zeros, values out of range, and trailing or missing
    // characters.
    const char* const casos[] = {"2026-01-31",
                                 "2026-01-31 23:59:59",
                                 "2026-01-31T08:05:01.75",
                                 "2026-12-01 00:00:00+00",
                                 "1899-12-30 00:00:00",
                                 "0044-03-15 12:00:00 BC",
                                 "12026-01-01 00:00:00",
                                 "2026-1-5",
                                 "2026-01-31 7:05:01",
                                 "2026-01-31 24:00:00",
                                 "2026-13-01",
                                 "2026-00-10",
                                 "2026-01-32 10:00:00",
                                 "2026-01-31 10:60:00",
                                 "2026-01-31 10:00:61",
                                 "2026-01-31 10:00",
                                 "2026-01-3a",
                                 "abcd-ef-gh",
                                 "2026-01-31x10:00:00",
                                 "2026-01-31 10:00:001",
                                 ""};
    for (const char* texto : casos) {
        SCOPED_TRACE(texto);
        const auto geral = DateTime::fromIso(std::string(texto));
        // The overload taking a pointer and a length is the cell reader; the std::string one above
        // is the general reader.
        const auto celula = DateTime::fromIso(texto, std::strlen(texto));
        // ASSERT rather than EXPECT, because the block below dereferences celula after testing
        // only geral.
        ASSERT_EQ(celula.has_value(), geral.has_value());
        if (geral) {
            EXPECT_EQ(celula->toIso(), geral->toIso());
        }
    }
    // 21 is the full length of the text: 10 for the date, 1 for the space, 8 for the time and 2
    // for ".5".
    EXPECT_EQ(DateTime::fromIso("2026-12-01 07:08:09.5", 21)->toIso(), "2026-12-01 07:08:09");
}

TEST(Value, conversionsFollowTheKind) {
    EXPECT_EQ(Value().toString(), "");
    EXPECT_EQ(Value(42).toString(), "42");
    EXPECT_EQ(Value(1520.5).toString(), "1520.5");
    EXPECT_EQ(Value(" 17 ").toInt(), 17);
    EXPECT_DOUBLE_EQ(Value("0.125").toDouble(), 0.125);
    EXPECT_THROW(Value("abc").toDouble(), std::invalid_argument);
    EXPECT_EQ(Value("2026-02-01 10:00:00").toDateTime().toIso(), "2026-02-01 10:00:00");
    // Equality looks at the kind first, so an integer 1 differs from a double 1.0.
    // Query::locate(), by contrast, matches numbers by value.
    EXPECT_FALSE(Value(1) == Value(1.0));
}
