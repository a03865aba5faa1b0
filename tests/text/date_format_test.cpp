/*
 * Checks that dates and times are written by mask and read back from text. A DateTime is a count
 * of days whose fraction is the time of day, and FormatSettings supplies the separators, the short
 * date order and the Portuguese names. Most calls pass the Brazilian settings; those without
 * settings use the shared object that hostFormats() returns by reference, so a change there
 * affects later calls in the process. Writing and reading are tied together by round trips, and
 * unreadable text must raise std::invalid_argument with a message that quotes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/text/dateformat.h"

using platform::DateTime;
using platform::text::dateTimeToStr;
using platform::text::dateToStr;
using platform::text::formatDateTime;
using platform::text::FormatSettings;
using platform::text::hostFormats;
using platform::text::strToDate;
using platform::text::strToDateTime;
using platform::text::timeToStr;

namespace {

const FormatSettings kBrazil = FormatSettings::brazilian();

// A day is 1.0, so one millisecond is 1/86400000 of it.
DateTime withMilliseconds(DateTime t, int ms) {
    return DateTime(t.days() + ms / 86400000.0);
}

}  // namespace

TEST(FormatDateTime, tokensOfTheSystemsMasks) {
    // 14/12/2025, a Sunday, at 09:05:03.
    const DateTime t = DateTime::fromParts(2025, 12, 14, 9, 5, 3);
    struct Case {
        const char* mask;
        const char* expected;
    };
    // Letter case does not matter in a mask. An m is the month in dd/mm but the minute after an
    // hour, even with quoted text between them, so hh"h"mm gives 09h05. Runs of d change meaning
    // with their length: day number, short name, full name, then the short and long date.
    const Case cases[] = {
        {"dd/mm/yyyy", "14/12/2025"},
        {"d/m/yy", "14/12/25"},
        {"yyyymmdd", "20251214"},
        {"hhnnss", "090503"},
        {"h:n:s", "9:5:3"},
        {"dd/mm/yyyy hh:nn:ss", "14/12/2025 09:05:03"},
        {"DDMMYYYY", "14122025"},
        {"hh:mm", "09:05"},  // m right after an hour is the minute
        {"hh\"h\"mm", "09h05"},
        {"yyyy-mm-dd\"T\"hh:nn:ss.zzz\"Z\"", "2025-12-14T09:05:03.000Z"},
        {"ddd dddd", "dom domingo"},
        {"mmm mmmm", "dez dezembro"},
        {"ddddd", "14/12/2025"},
        {"dddddd", "domingo, 14 de dezembro de 2025"},
        {"c", "14/12/2025 09:05:03"},
        {"t", "09:05"},
        {"tt", "09:05:03"},
        {"'dia' d", "dia 14"},
        {"[dd]", "[14]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(formatDateTime(c.mask, t, kBrazil), c.expected);
    }
}

TEST(FormatDateTime, separatorsAndMillisecondsComeFromTheSettings) {
    FormatSettings dashes = kBrazil;
    // The / and : of a mask stand for the separators in the settings, so these two changes turn
    // 02/01/2025 03:04:05 into 02-01-2025 03.04.05.
    dashes.dateSeparator = '-';
    dashes.timeSeparator = '.';
    const DateTime t = withMilliseconds(DateTime::fromParts(2025, 1, 2, 3, 4, 5), 7);
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss", t, dashes), "02-01-2025 03.04.05");
    EXPECT_EQ(formatDateTime("z zzz", t, kBrazil), "7 007");
    // t already carries 7 ms, so adding 116 gives .123.
    EXPECT_EQ(formatDateTime("hh:nn:ss.zzz", withMilliseconds(t, 116), kBrazil), "03:04:05.123");
    // 999.6 ms before midnight rounds into the next day.
    const DateTime late(DateTime::fromParts(2025, 12, 31).days() + (86400000 - 0.4) / 86400000.0);
    // The carry has to run from the milliseconds up to the year. Rounding the time apart from the
    // date would leave 31/12/2025 here.
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss.zzz", late, kBrazil), "01/01/2026 00:00:00.000");
}

TEST(FormatDateTime, calendarEdges) {
    struct Case {
        DateTime value;
        const char* expected;
    };
    // Day 0 is 30/12/1899, a Saturday. 1900 was not a leap year, so 1 March follows 28 February
    // directly. In 45000.75 the fraction is three quarters of a day, or 18:00.
    const Case cases[] = {
        {DateTime(0), "30/12/1899 00:00:00 sáb"},
        {DateTime::fromParts(1900, 3, 1), "01/03/1900 00:00:00 qui"},
        {DateTime::fromParts(2024, 2, 29, 23, 59, 59), "29/02/2024 23:59:59 qui"},
        {DateTime::fromParts(2000, 1, 1, 12), "01/01/2000 12:00:00 sáb"},
        {DateTime(45000.75), "15/03/2023 18:00:00 qua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss ddd", c.value, kBrazil), c.expected);
    }
}

TEST(DateTimeToStr, showsTheTimeUnlessMidnight) {
    EXPECT_EQ(dateTimeToStr(DateTime::fromParts(2025, 12, 14, 9, 5, 3), kBrazil),
              "14/12/2025 09:05:03");
    EXPECT_EQ(dateTimeToStr(DateTime::fromParts(2025, 12, 14), kBrazil), "14/12/2025");
    // One second past midnight is enough to bring the time back, so a text without a time means
    // exactly 00:00:00.
    EXPECT_EQ(dateTimeToStr(DateTime::fromParts(2025, 12, 14, 0, 0, 1), kBrazil),
              "14/12/2025 00:00:01");
    EXPECT_EQ(dateToStr(DateTime::fromParts(2025, 12, 14, 9, 5, 3), kBrazil), "14/12/2025");
    EXPECT_EQ(timeToStr(DateTime::fromParts(2025, 12, 14, 9, 5, 3), kBrazil), "09:05:03");
}

TEST(DateTimeToStr, withoutSettings_followsTheHostsFormats) {
    const DateTime t = DateTime::fromParts(2025, 12, 14, 9, 5, 3);
    // The reference changes the settings for the whole process, so a copy is kept and put back
    // before the test ends.
    FormatSettings& host = hostFormats();
    const FormatSettings saved = host;
    host.shortDateFormat = "yyyy-mm-dd";
    host.dateSeparator = '-';
    EXPECT_EQ(dateTimeToStr(t), "2025-12-14 09:05:03");
    EXPECT_EQ(dateToStr(t), "2025-12-14");
    // Reading follows the same host settings as writing; with the year first, the text is taken as
    // year, month, day.
    EXPECT_EQ(strToDate("2025-12-14"), t.datePart());
    host = saved;
    // After the restore the host is expected to have the Brazilian forms, which other tests
    // calling without settings also depend on.
    EXPECT_EQ(dateTimeToStr(t), "14/12/2025 09:05:03");
    EXPECT_EQ(timeToStr(t), "09:05:03");
    EXPECT_EQ(strToDateTime("14/12/2025 09:05:03"), t);
}

TEST(StrToDate, readsWhatDateToStrWrites) {
    const DateTime dates[] = {
        DateTime::fromParts(2025, 12, 14), DateTime::fromParts(2024, 2, 29),
        DateTime::fromParts(1899, 12, 30), DateTime::fromParts(1, 1, 1),
        DateTime::fromParts(9999, 12, 31), DateTime::fromParts(2000, 1, 1),
    };
    for (const DateTime d : dates) {
        SCOPED_TRACE(d.toIso());
        EXPECT_EQ(strToDate(dateToStr(d, kBrazil), kBrazil), d);
        // Adds 13:45:07, which is 49507 of the day's 86400 seconds. The texts carry whole seconds,
        // so a time with milliseconds would not survive this round trip.
        const DateTime withTime(d.days() + (13 * 3600 + 45 * 60 + 7) / 86400.0);
        EXPECT_EQ(strToDateTime(dateTimeToStr(withTime, kBrazil), kBrazil), withTime);
        // At midnight dateTimeToStr writes the date alone, so strToDateTime must accept text
        // without a time.
        EXPECT_EQ(strToDateTime(dateTimeToStr(d, kBrazil), kBrazil), d);
    }
}

TEST(StrToDate, acceptsShortPartsAndSurroundingSpaces) {
    // The short date format sets the order: day first here, so 1/2/2025 is 1 February.
    EXPECT_EQ(strToDate("1/2/2025", kBrazil), DateTime::fromParts(2025, 2, 1));
    EXPECT_EQ(strToDate("  14/12/2025 ", kBrazil), DateTime::fromParts(2025, 12, 14));
    EXPECT_EQ(strToDateTime("14/12/2025 9:05", kBrazil),
              DateTime::fromParts(2025, 12, 14, 9, 5, 0));
    EXPECT_EQ(strToDateTime("14/12/2025   23:59:59", kBrazil),
              DateTime::fromParts(2025, 12, 14, 23, 59, 59));
    EXPECT_EQ(strToDateTime("14/12/2025", kBrazil), DateTime::fromParts(2025, 12, 14));

    FormatSettings us = kBrazil;
    us.shortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(strToDate("12/14/2025", us), DateTime::fromParts(2025, 12, 14));
    // With the month first, 14 is read as a month and refused; the parts are not swapped to make
    // the date fit.
    EXPECT_THROW(strToDate("14/12/2025", us), std::invalid_argument);
}

TEST(StrToDate, badText_isRefusedNamingIt) {
    // The limits shown here are strict: the year needs exactly four digits, 29/02 needs a leap
    // year, the separator must be the one in the settings, and a time after the date is refused
    // although strToDateTime takes it.
    const char* dates[] = {
        "",
        "14/12",
        "14/12/25",
        "31/02/2025",
        "29/02/2025",
        "00/01/2025",
        "14/13/2025",
        "14/00/2025",
        "14-12-2025",
        "aa/bb/cccc",
        "14/12/2025x",
        "1/2/2025/3",
        "14/12/2025 10:00",
        "-1/12/2025",
        "14/12/02025",
    };
    for (const char* text : dates) {
        SCOPED_TRACE(text);
        try {
            strToDate(text, kBrazil);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid date");
        }
    }
}

TEST(StrToDateTime, badText_isRefusedNamingIt) {
    // The time may be left out, but once started it needs hour and minute, with seconds optional.
    // 23:59:59 is the latest accepted, so 24:00 is refused and does not become the next day. A
    // time without a date is refused too.
    const char* texts[] = {
        "14/12/2025 24:00",
        "14/12/2025 10:60",
        "14/12/2025 10",
        "14/12/2025 10:00:60",
        "14/12/2025 10:00:00:00",
        "14/12/2025 ab:cd",
        "14/12/2025 10:00 x",
        "31/04/2025 10:00",
        "10:00",
        "14/12/2025 10:000",
        "",
        "14/12/2025 -1:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            strToDateTime(text, kBrazil);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid date and time");
        }
    }
}
