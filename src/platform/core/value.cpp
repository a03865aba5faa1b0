/*
 * Converts a Value to an integer, a double, text, a date and time or raw bytes. The conversions
 * switch on kind() and then take that alternative out of the variant, so the order of Kind must
 * match that of the variant's types. Text is trimmed before it is parsed, and a number must then
 * match to its last character.
 */
#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::int64_t Value::toInt() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return std::get<std::int64_t>(v_);
        case Kind::Double:
            // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            return static_cast<std::int64_t>(std::llround(std::get<double>(v_)));
        case Kind::Text: {
            const std::string t = trimmed(std::get<std::string>(v_));
            std::int64_t out = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
            // from_chars stops at the first character it cannot use, so the end pointer is
            // checked: "12.5" parses as 12 with ".5" left over and goes on to the rounding below,
            // which gives 13. Whole numbers are taken here because a double would lose digits
            // beyond 2^53.
            if (ec == std::errc() && p == t.data() + t.size() && !t.empty()) {
                return out;
            }
            return static_cast<std::int64_t>(std::llround(toDouble()));
        }
        case Kind::DateTime:
            // The cast drops the time of day instead of rounding, so 45000.75 stays day 45000.
            return static_cast<std::int64_t>(std::get<DateTime>(v_).days());
        case Kind::Bytes:
            break;
    }
    throw std::invalid_argument("value is not a number");
}

double Value::toDouble() const {
    switch (kind()) {
        case Kind::Null:
            return 0.0;
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Double:
            return std::get<double>(v_);
        case Kind::Text: {
            const std::string t = trimmed(std::get<std::string>(v_));
            double out = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
            if (ec == std::errc() && p == t.data() + t.size() && !t.empty()) {
                return out;
            }
            throw std::invalid_argument("'" + t + "' is not a valid number");
        }
        case Kind::DateTime:
            return std::get<DateTime>(v_).days();
        case Kind::Bytes:
            break;
    }
    throw std::invalid_argument("value is not a number");
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double: {
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, such as "0.1" or "3"; 64 bytes hold any of them, so ec needs no check.
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
            (void)ec;
            return std::string(buf, p);
        }
        case Kind::Text:
            return std::get<std::string>(v_);
        case Kind::DateTime:
            return std::get<DateTime>(v_).toIso();
        case Kind::Bytes: {
            const Bytes& b = std::get<Bytes>(v_);
            return std::string(b.begin(), b.end());
        }
    }
    return {};
}

DateTime Value::toDateTime() const {
    switch (kind()) {
        case Kind::Null:
            return DateTime();
        case Kind::DateTime:
            return std::get<DateTime>(v_);
        case Kind::Integer:
        case Kind::Double:
            // The number is the day count itself: 1.5 is noon on 31/12/1899.
            return DateTime(toDouble());
        case Kind::Text: {
            if (auto d = DateTime::fromIso(trimmed(std::get<std::string>(v_)))) {
                return *d;
            }
            throw std::invalid_argument("'" + std::get<std::string>(v_) +
                                        "' is not a valid date and time");
        }
        case Kind::Bytes:
            break;
    }
    throw std::invalid_argument("value is not a date and time");
}

const Bytes& Value::bytes() const {
    if (kind() != Kind::Bytes) {
        throw std::invalid_argument("value is not binary data");
    }
    return std::get<Bytes>(v_);
}

}  // namespace platform
