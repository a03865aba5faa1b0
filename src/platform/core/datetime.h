#pragma once

#include <cmath>
#include <compare>
#include <optional>
#include <string>

namespace platform {

// A date and time as a count of days since 30/12/1899 with the time of day as
// the fraction, as the ERP keeps them: one day is 1.0, three hours are 0.125.
// Values are kept to the second when built from parts or from the database
// (PostgreSQL timestamp(0)).
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    // The machine's local time now, to the second.
    static DateTime now();
    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (also with 'T'); fractions of a second are dropped.
    static std::optional<DateTime> fromIso(const std::string& text);
    static std::optional<DateTime> fromIso(const char* text, size_t length);

    constexpr double days() const { return days_; }
    DateTime datePart() const { return DateTime(std::floor(days_ + kHalfSecond)); }
    double timePart() const { return days_ - datePart().days_; }
    DateTime addDays(double n) const { return DateTime(days_ + n); }

    struct Parts {
        int year, month, day, hour, minute, second;
    };
    Parts parts() const;
    int year() const { return parts().year; }
    int month() const { return parts().month; }
    int day() const { return parts().day; }
    bool isMidnight() const;

    // "YYYY-MM-DD HH:MM:SS", the text PostgreSQL reads as timestamp(0).
    std::string toIso() const;

    friend constexpr auto operator<=>(DateTime a, DateTime b) = default;
    friend constexpr bool operator==(DateTime a, DateTime b) = default;

private:
    static constexpr double kHalfSecond = 0.5 / 86400.0;
    double days_ = 0.0;
};

}  // namespace platform
