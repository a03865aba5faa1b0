/*
 * Converts between calendar dates and a DateTime's single number, which counts days from
 * 30/12/1899 with the time of day as a fraction. Parsing and the system clock both go through
 * fromParts, which builds that number with daysFromCivil; parts undoes it with civilFromDays, and
 * the midnight test and the text output rest on parts. Text is range-checked before it reaches
 * fromParts, which checks nothing itself.
 */
#include "platform/core/datetime.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days from 0000-03-01 based civil calendar (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so the leap day falls at the very
    // end of a year and needs no special case.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to get the floor: year
    // -1 belongs to era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, for days counted from 1970-01-01, negative ones included.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. The last term matters on the final day of an era:
    // 146096 gives 145999 / 365 = 399, where without it the result would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March: day 365 gives 11, which becomes 29 February of the following
    // civil year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 30/12/1899 in days since 1970-01-01.
const long long kEpochOffset = daysFromCivil(1899, 12, 30);

}  // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    const long long d =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kEpochOffset;
    // 03:00:00 becomes 0.125. A second of 60 simply carries into the next minute.
    const double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return DateTime(static_cast<double>(d) + frac);
}

DateTime DateTime::now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec);
}

namespace {

// Reads exactly n digits at p; -1 when one of them is not a digit.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return -1;
        }
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

bool inRange(int mo, int d, int h, int mi, int s) {
    return mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 && mi >= 0 && mi <= 59 &&
           s >= 0 && s <= 60;
}

}  // namespace

std::optional<DateTime> DateTime::fromIso(const char* text, size_t length) {
    // The server's own shapes, "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" with
    // any fraction or zone after them, are read directly: a large result
    // holds hundreds of thousands of them.
    if (length >= 10 && text[4] == '-' && text[7] == '-') {
        // A non-digit here doesn't reject the text; it falls through to the tolerant parser below.
        const int y = digits(text, 4);
        const int mo = digits(text + 5, 2);
        const int d = digits(text + 8, 2);
        if (y >= 0 && mo >= 0 && d >= 0) {
            if (length == 10) {
                if (inRange(mo, d, 0, 0, 0)) {
                    return fromParts(y, mo, d, 0, 0, 0);
                }
                return std::nullopt;
            }
            // A digit right after the seconds, as in "10:20:300", is left to the sscanf path,
            // which reads 300 and refuses it.
            if (length >= 19 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' &&
                text[16] == ':' && (length == 19 || text[19] < '0' || text[19] > '9')) {
                const int h = digits(text + 11, 2);
                const int mi = digits(text + 14, 2);
                const int s = digits(text + 17, 2);
                if (h >= 0 && mi >= 0 && s >= 0) {
                    if (inRange(mo, d, h, mi, s)) {
                        return fromParts(y, mo, d, h, mi, s);
                    }
                    return std::nullopt;
                }
            }
        }
    }
    // The copy ends the text at length, which sscanf needs.
    return fromIso(std::string(text, length));
}

std::optional<DateTime> DateTime::fromIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = ' ';
    const int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d", &y, &mo, &d, &sep, &h, &mi, &s);
    // Three fields are a bare date, six lack only the seconds, which stay 0; "2024-01-05 10"
    // yields five and is refused.
    if (n != 3 && n < 6) {
        return std::nullopt;
    }
    if (n == 3) {
        h = mi = s = 0;
    } else if (sep != ' ' && sep != 'T') {
        return std::nullopt;
    }
    if (!inRange(mo, d, h, mi, s)) {
        return std::nullopt;
    }
    return fromParts(y, mo, d, h, mi, s);
}

DateTime::Parts DateTime::parts() const {
    // Round to the nearest second so that 0.125 is exactly 03:00:00.
    const double totalSeconds = std::round(days_ * 86400.0);
    // Floor keeps the seconds non-negative before the base date: -0.25 gives day -1 and 64800
    // seconds, 29/12/1899 18:00.
    long long whole = static_cast<long long>(std::floor(totalSeconds / 86400.0));
    long long secs = static_cast<long long>(totalSeconds - static_cast<double>(whole) * 86400.0);
    Parts p{};
    civilFromDays(whole + kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>((secs % 3600) / 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

// Judged on the rounded second, so a value within half a second of midnight counts too.
bool DateTime::isMidnight() const {
    const Parts p = parts();
    return p.hour == 0 && p.minute == 0 && p.second == 0;
}

// The time is written even at midnight, and fractions of a second are rounded away.
std::string DateTime::toIso() const {
    const Parts p = parts();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

}  // namespace platform
