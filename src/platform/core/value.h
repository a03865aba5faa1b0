#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// A field or parameter value: Null, integer, float, text, date-time or bytes.
// This is what the original platform's variants carried between the database,
// the grids and the files.
class Value {
public:
    enum class Kind { Null, Integer, Double, Text, DateTime, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    // Text of a known length, built in place: a large result holds many.
    Value(const char* text, std::size_t length)
        : v_(std::in_place_type<std::string>, text, length) {}
    Value(DateTime v) : v_(v) {}
    Value(Bytes v) : v_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Double; }

    // Conversions in the forgiving manner of the original platform: Null gives
    // 0, "" or the zero date; text holding a number converts; anything else
    // that cannot convert throws std::invalid_argument.
    std::int64_t toInt() const;
    double toDouble() const;
    // Text form: integers plainly, floats with '.' and no trailing zeros,
    // date-times as "YYYY-MM-DD HH:MM:SS", Null as "".
    std::string toString() const;
    DateTime toDateTime() const;
    const Bytes& bytes() const;

    // Same kind and same content.
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string, DateTime, Bytes> v_;
};

}  // namespace platform
