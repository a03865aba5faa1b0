/*
 * Turns date values into text by a mask and reads dates and times back from text. Formatting goes
 * through breakDown(), which splits the value into calendar and clock fields, and
 * appendFormatted(), which walks the mask and calls itself for tokens that stand for another
 * format of the settings. Reading goes through parseDate() and parseTime(), which return false on
 * failure; strToDate() and strToDateTime() turn that into an exception. The overloads without
 * settings use hostFormats() as it stands at the time of the call.
 */
#include "platform/text/dateformat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace platform::text {

namespace {

constexpr long long kMsPerDay = 86400000LL;

struct Broken {
    int year, month, day, hour, minute, second, msec;
    int dayOfWeek;  // 0 = Sunday
};

// Rounds to whole milliseconds before splitting, so a value a hair below midnight becomes 00:00:00
// of the next day. The day is rounded down: -0.25 gives -21600000 ms, which becomes day -1 and
// 64800000 ms, 18:00 on 29/12/1899. In the weekday sum, + 6 makes day 0 a Saturday and + 7 keeps
// negative days in range: day -1 gives (-1 + 13) % 7 = 5, Friday.
Broken breakDown(DateTime value) {
    const long long totalMs = std::llround(value.days() * static_cast<double>(kMsPerDay));
    long long day = totalMs / kMsPerDay;
    long long ms = totalMs % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    const DateTime::Parts p = DateTime(static_cast<double>(day)).parts();
    Broken b{};
    b.year = p.year;
    b.month = p.month;
    b.day = p.day;
    b.hour = static_cast<int>(ms / 3600000);
    b.minute = static_cast<int>(ms / 60000 % 60);
    b.second = static_cast<int>(ms / 1000 % 60);
    b.msec = static_cast<int>(ms % 1000);
    // Day 0, 30/12/1899, was a Saturday.
    b.dayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7);
    return b;
}

// width is a minimum: 5 with width 2 gives "05", and 12 with width 1 stays "12".
void appendNumber(std::string& out, int n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    out += buf;
}

char upper(char c) {
    // The cast is needed because toupper() is undefined for negative values, which a plain char
    // may hold.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Compares with the ASCII ranges directly, so the bytes of a UTF-8 letter such as "ç" aren't taken
// for tokens, whatever the locale.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void appendFormatted(std::string& out, std::string_view mask, const Broken& b,
                     const FormatSettings& s, int depth) {
    // Remembers the last run of letters, not the last character. Separators and quoted text leave
    // it alone, so the mm in "hh:mm" means minutes, while in "hh:nn dd/mm" the day in between
    // makes it the month.
    char lastToken = ' ';
    for (size_t i = 0; i < mask.size();) {
        const char c = mask[i];
        if (c == '"' || c == '\'') {
            // Without a closing quote the literal runs to the end of the mask, and i = stop + 1
            // then ends the loop.
            const size_t end = mask.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? mask.size() : end;
            out += mask.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == '/') {
            out += s.dateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += s.timeSeparator;
            ++i;
            continue;
        }
        if (!isAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        char token = upper(c);
        size_t count = 1;
        while (i + count < mask.size() && upper(mask[i + count]) == token) {
            ++count;
        }
        i += count;
        if (token == 'M' && lastToken == 'H') {
            token = 'N';
        }
        // Stored after the change to N, so in "hh:mm mm" the second mm is the month again.
        lastToken = token;
        switch (token) {
            case 'Y':
                if (count <= 2) {
                    appendNumber(out, b.year % 100, 2);
                } else {
                    appendNumber(out, b.year, 4);
                }
                break;
            case 'M':
                if (count <= 2) {
                    appendNumber(out, b.month, static_cast<int>(count));
                } else if (count == 3) {
                    out += s.shortMonthNames[b.month - 1];
                } else {
                    out += s.longMonthNames[b.month - 1];
                }
                break;
            case 'D':
                if (count <= 2) {
                    appendNumber(out, b.day, static_cast<int>(count));
                } else if (count == 3) {
                    out += s.shortDayNames[b.dayOfWeek];
                } else if (count == 4) {
                    out += s.longDayNames[b.dayOfWeek];
                } else if (depth < 2) {
                    // The depth limit ends formats that refer to themselves, such as a
                    // shortDateFormat containing "ddddd": at depth 2 such a token writes nothing.
                    appendFormatted(out, count == 5 ? s.shortDateFormat : s.longDateFormat, b, s,
                                    depth + 1);
                }
                break;
            case 'H':
                appendNumber(out, b.hour, count == 1 ? 1 : 2);
                break;
            case 'N':
                appendNumber(out, b.minute, count == 1 ? 1 : 2);
                break;
            case 'S':
                appendNumber(out, b.second, count == 1 ? 1 : 2);
                break;
            case 'Z':
                appendNumber(out, b.msec, count == 1 ? 1 : 3);
                break;
            case 'T':
                if (depth < 2) {
                    appendFormatted(out, count == 1 ? s.shortTimeFormat : s.longTimeFormat, b, s,
                                    depth + 1);
                }
                break;
            case 'C':
                if (depth < 2) {
                    appendFormatted(out, s.shortDateFormat, b, s, depth + 1);
                    if (b.hour != 0 || b.minute != 0 || b.second != 0) {
                        out += ' ';
                        appendFormatted(out, s.longTimeFormat, b, s, depth + 1);
                    }
                }
                break;
            default:
                out.append(count, c);
                break;
        }
    }
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// Digits only, between minLen and maxLen of them.
bool readNumber(std::string_view s, size_t minLen, size_t maxLen, int& out) {
    // The upper limit also keeps n from overflowing, as the callers allow four digits at most.
    // Signs and spaces fail the digit test below.
    if (s.size() < minLen || s.size() > maxLen) {
        return false;
    }
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// Keeps empty parts: "1//2025" gives three, of which readNumber() later refuses the middle one,
// and an empty text gives one.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool parseDate(std::string_view text, const FormatSettings& s, DateTime& out) {
    // The order of day, month and year follows the short date format.
    std::string order;
    // Takes the first appearance of each letter: "dd/mm/yyyy" gives DMY and "yyyy-mm-dd" gives
    // YMD. A format that lacks one of the three falls back to DMY.
    for (char c : s.shortDateFormat) {
        const char u = upper(c);
        if ((u == 'D' || u == 'M' || u == 'Y') && order.find(u) == std::string::npos) {
            order += u;
        }
    }
    if (order.size() != 3) {
        order = "DMY";
    }
    const auto parts = split(text, s.dateSeparator);
    if (parts.size() != 3) {
        return false;
    }
    int day = 0, month = 0, year = 0;
    for (size_t i = 0; i < 3; ++i) {
        const bool ok = order[i] == 'Y'   ? readNumber(parts[i], 4, 4, year)
                        : order[i] == 'M' ? readNumber(parts[i], 1, 2, month)
                                          : readNumber(parts[i], 1, 2, day);
        if (!ok) {
            return false;
        }
    }
    // The order of the tests matters: month must be known to lie in 1 to 12 before daysInMonth()
    // indexes its table with it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return false;
    }
    out = DateTime::fromParts(year, month, day);
    return true;
}

bool parseTime(std::string_view text, const FormatSettings& s, double& fraction) {
    const auto parts = split(text, s.timeSeparator);
    if (parts.size() < 2 || parts.size() > 3) {
        return false;
    }
    int h = 0, m = 0, sec = 0;
    if (!readNumber(parts[0], 1, 2, h) || !readNumber(parts[1], 1, 2, m) ||
        (parts.size() == 3 && !readNumber(parts[2], 1, 2, sec))) {
        return false;
    }
    if (h > 23 || m > 59 || sec > 59) {
        return false;
    }
    // A fraction of a day: 6:00 gives 21600 / 86400 = 0.25.
    fraction = (h * 3600.0 + m * 60.0 + sec) / 86400.0;
    return true;
}

}  // namespace

std::string formatDateTime(std::string_view mask, DateTime value, const FormatSettings& settings) {
    std::string out;
    appendFormatted(out, mask, breakDown(value), settings, 0);
    return out;
}

std::string formatDateTime(std::string_view mask, DateTime value) {
    return formatDateTime(mask, value, hostFormats());
}

std::string dateToStr(DateTime value, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string dateToStr(DateTime value) {
    return dateToStr(value, hostFormats());
}

std::string timeToStr(DateTime value, const FormatSettings& settings) {
    return formatDateTime(settings.longTimeFormat, value, settings);
}

std::string timeToStr(DateTime value) {
    return timeToStr(value, hostFormats());
}

std::string dateTimeToStr(DateTime value, const FormatSettings& settings) {
    return formatDateTime("c", value, settings);
}

std::string dateTimeToStr(DateTime value) {
    return dateTimeToStr(value, hostFormats());
}

DateTime strToDate(std::string_view text, const FormatSettings& settings) {
    DateTime out;
    if (!parseDate(trim(text), settings, out)) {
        // The message quotes the text as it was passed in, with its outer spaces.
        throw std::invalid_argument("'" + std::string(text) + "' is not a valid date");
    }
    return out;
}

DateTime strToDate(std::string_view text) {
    return strToDate(text, hostFormats());
}

DateTime strToDateTime(std::string_view text, const FormatSettings& settings) {
    const std::string_view t = trim(text);
    const size_t space = t.find(' ');
    DateTime date;
    double fraction = 0.0;
    // Without a space, substr(0, npos) is the whole text and fraction stays 0. Otherwise the date
    // ends at the first space, and trim() drops further spaces before the time.
    const bool ok =
        parseDate(t.substr(0, space), settings, date) &&
        (space == std::string_view::npos || parseTime(trim(t.substr(space)), settings, fraction));
    if (!ok) {
        throw std::invalid_argument("'" + std::string(text) + "' is not a valid date and time");
    }
    // The sum also holds before day 0, because breakDown() rounds the day down: -1 + 0.75 = -0.25
    // is shown as 18:00 of day -1.
    return DateTime(date.days() + fraction);
}

DateTime strToDateTime(std::string_view text) {
    return strToDateTime(text, hostFormats());
}

}  // namespace platform::text
