/*
 * Formats floating-point numbers as text, either by a mask with up to three sections (positive,
 * negative, zero) or in a short general form. Both ways start in decompose(), which turns the
 * magnitude into decimal digits and a point position, so later rounding works on decimal digits
 * rather than on the binary value. For a mask, formatFloat() chooses the section, parseSection()
 * breaks it into elements, shape() rounds the number to fit them and render() writes the elements
 * in order. The separators come from the settings passed in, or from hostFormats().
 */
#include "platform/text/numberformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform::text {

namespace {

// Significant decimal digits taken from a double. 0.1 comes out as the single digit 1, because its
// binary error lies beyond the fifteenth digit.
constexpr int kPrecision = 15;

// |value| as 0.d1d2d3... x 10^pointPos; digits has no leading or trailing
// zeros and is empty for zero.
struct Decimal {
    // 1234.5 is digits "12345" with pointPos 4; 0.05 is "5" with pointPos -1.
    std::string digits;
    int pointPos = 0;

    bool isZero() const { return digits.empty(); }

    void trim() {
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.empty()) {
            pointPos = 0;
        }
    }

    // Rounds half away from zero to `decimals` places after the point.
    void roundTo(int decimals) {
        // The number of leading digits that survive. Below 0 the value is less than half of the
        // last place: 0.05 to no decimals has keep = -1 and becomes zero. With keep = 0 the first
        // digit still decides, so 0.5 becomes 1.
        const int keep = pointPos + decimals;
        if (keep >= static_cast<int>(digits.size())) {
            return;
        }
        if (keep < 0) {
            digits.clear();
            pointPos = 0;
            return;
        }
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            // Carries through nines: 9.995 to two decimals keeps "999", which turns into "000" and
            // gets a 1 in front. pointPos grows from 1 to 2 and trim() leaves "1", that is 10.
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
        trim();
    }

    std::string integerDigits() const {
        if (pointPos <= 0) {
            return {};
        }
        std::string out = digits.substr(0, static_cast<size_t>(pointPos));
        // Puts back the zeros that trim() removed: "12" with pointPos 4 gives "1200".
        out.resize(static_cast<size_t>(pointPos), '0');
        return out;
    }

    std::string fractionDigits(int count) const {
        std::string out;
        // Places before the first digit or past the last one read as 0, so 0.05 gives "05" for two
        // places.
        for (int i = 0; i < count; ++i) {
            const int pos = pointPos + i;
            out += (pos >= 0 && pos < static_cast<int>(digits.size()))
                       ? digits[static_cast<size_t>(pos)]
                       : '0';
        }
        return out;
    }
};

// value must be finite, or the text has no exponent to find; formatFloat() and floatToStr() return
// early for NaN and infinities.
Decimal decompose(double value) {
    Decimal d;
    if (value == 0.0) {
        return d;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kPrecision - 1, std::fabs(value));
    // buf: "d.dddddddddddddde+XX"
    const std::string text(buf);
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // The printed exponent has the point after the first digit, pointPos has it before, hence the
    // + 1: 1234.5 prints with e+03 and gets pointPos 4.
    d.pointPos = std::atoi(text.c_str() + e + 1) + 1;
    d.trim();
    return d;
}

enum class Tok { Literal, Zero, Hash, Point, Exponent };

struct Element {
    Tok kind;
    std::string text;  // literal text, or the exponent letter
    bool plusSign = false;
    int expDigits = 0;
    bool inFraction = false;
};

struct Section {
    std::vector<Element> elements;
    bool thousands = false;
    bool scientific = false;
    bool hasPoint = false;
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int minIntDigits = 0;
    int minFracDigits = 0;
};

Section parseSection(std::string_view s) {
    Section sec;
    bool afterPoint = false;
    bool afterExponent = false;
    int firstIntZero = -1;
    auto addLiteral = [&](std::string_view t) {
        if (!sec.elements.empty() && sec.elements.back().kind == Tok::Literal) {
            sec.elements.back().text += t;
        } else {
            sec.elements.push_back({Tok::Literal, std::string(t)});
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            const size_t end = s.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? s.size() : end;
            addLiteral(s.substr(i + 1, stop - i - 1));
            i = stop;
        } else if ((c == '0' || c == '#') && !afterExponent) {
            Element el{c == '0' ? Tok::Zero : Tok::Hash, {}};
            el.inFraction = afterPoint;
            if (afterPoint) {
                if (c == '0') {
                    // The last 0 after the point sets the minimum: "0.0#" has one required decimal
                    // and two possible ones.
                    sec.minFracDigits = sec.fracPlaceholders + 1;
                }
                ++sec.fracPlaceholders;
            } else {
                if (c == '0' && firstIntZero < 0) {
                    firstIntZero = sec.intPlaceholders;
                }
                ++sec.intPlaceholders;
            }
            sec.elements.push_back(el);
        } else if (c == '.' && !afterExponent) {
            if (!afterPoint) {
                afterPoint = true;
                sec.hasPoint = true;
                sec.elements.push_back({Tok::Point, {}});
            }
        } else if (c == ',' && !afterExponent) {
            // The comma's place doesn't matter: one before the exponent turns on grouping for the
            // whole integer part.
            sec.thousands = true;
        } else if ((c == 'E' || c == 'e') && !afterExponent && i + 1 < s.size() &&
                   (s[i + 1] == '+' || s[i + 1] == '-')) {
            Element el{Tok::Exponent, std::string(1, c)};
            el.plusSign = s[i + 1] == '+';
            i += 2;
            // Counts up to four zeros; i is then stepped back because the for loop adds one. After
            // the exponent, further 0, #, point and comma characters become literals.
            while (i < s.size() && s[i] == '0' && el.expDigits < 4) {
                ++el.expDigits;
                ++i;
            }
            --i;
            sec.scientific = true;
            afterExponent = true;
            sec.elements.push_back(el);
        } else {
            addLiteral(std::string_view(&s[i], 1));
        }
    }
    // Integer places are required from the first 0 on: "#,##0" has four places with the first 0 at
    // index 3, so at least 4 - 3 = 1 digit is written.
    sec.minIntDigits = firstIntZero < 0 ? 0 : sec.intPlaceholders - firstIntZero;
    return sec;
}

// Semicolons inside quotes don't split. Even an empty mask gives one entry, so formatFloat() can
// read sections[0] without a test.
std::vector<std::string_view> splitSections(std::string_view mask) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(mask.substr(start));
    return out;
}

// The number as the section shows it: its digits rounded to the section's
// decimals, and for scientific sections the exponent.
struct Shaped {
    Decimal number;
    int exponent = 0;
};

Shaped shape(const Section& sec, double magnitude) {
    Shaped out;
    out.number = decompose(magnitude);
    if (!sec.scientific) {
        out.number.roundTo(sec.fracPlaceholders);
        return out;
    }
    if (out.number.isZero()) {
        return out;
    }
    // The mask's integer places fix where the point goes: 12345 under "##0.0E+0" gets exponent 5 -
    // 3 = 2 and, with a decimal point, is written 123.5E+2.
    const int intDigits = sec.intPlaceholders;
    out.exponent = out.number.pointPos - intDigits;
    out.number.pointPos = intDigits;
    out.number.roundTo(sec.fracPlaceholders);
    if (!out.number.isZero() && out.number.pointPos > intDigits) {
        // Rounding carried into a new digit (9.99 -> 10.0).
        out.exponent += out.number.pointPos - intDigits;
        out.number.pointPos = intDigits;
    }
    return out;
}

std::string render(const Section& sec, const Shaped& shaped, bool minus,
                   const FormatSettings& settings) {
    std::string intStr = shaped.number.integerDigits();
    if (static_cast<int>(intStr.size()) < sec.minIntDigits) {
        intStr.insert(0, static_cast<size_t>(sec.minIntDigits) - intStr.size(), '0');
    }
    std::string fracStr = shaped.number.fractionDigits(sec.fracPlaceholders);
    // Optional decimals lose their trailing zeros: 1.5 under "0.0##" starts as "500" and ends as
    // "5".
    while (static_cast<int>(fracStr.size()) > sec.minFracDigits && fracStr.back() == '0') {
        fracStr.pop_back();
    }
    const bool grouping = sec.thousands && !sec.scientific && settings.thousandSeparator != '\0';
    const int intLen = static_cast<int>(intStr.size());
    std::string out;
    // The sign goes before the whole section, its literal text included.
    if (minus) {
        out += '-';
    }
    auto putIntDigit = [&](int j) {
        out += intStr[static_cast<size_t>(j)];
        // Digits still to come. A separator follows when they are a multiple of three, which
        // counts the groups from the right.
        const int remaining = intLen - 1 - j;
        if (grouping && remaining > 0 && remaining % 3 == 0) {
            out += settings.thousandSeparator;
        }
    };
    // Integer digits beyond the mask's places. 1234567 under "#,##0" has 7 - 4 = 3, and the first
    // placeholder writes those three before its own. For the number 5 it is 1 - 4 = -3, so the
    // first three placeholders write nothing.
    const int excess = intLen - sec.intPlaceholders;
    int intIndex = 0;
    int fracIndex = 0;
    for (const Element& el : sec.elements) {
        switch (el.kind) {
            case Tok::Literal:
                out += el.text;
                break;
            case Tok::Zero:
            case Tok::Hash:
                if (el.inFraction) {
                    if (fracIndex < static_cast<int>(fracStr.size())) {
                        out += fracStr[static_cast<size_t>(fracIndex)];
                    }
                    ++fracIndex;
                } else {
                    if (intIndex == 0) {
                        for (int j = 0; j < excess; ++j) {
                            putIntDigit(j);
                        }
                    }
                    const int j = intIndex + excess;
                    if (j >= 0) {
                        putIntDigit(j);
                    }
                    ++intIndex;
                }
                break;
            case Tok::Point:
                // With no integer placeholder to write them, the integer digits go out here: 12.3
                // under ".00" gives 12 and then its decimals.
                if (sec.intPlaceholders == 0) {
                    for (int j = 0; j < intLen; ++j) {
                        putIntDigit(j);
                    }
                }
                // The separator is dropped with the last decimal, so 5 under "0.##" is just "5".
                if (!fracStr.empty()) {
                    out += settings.decimalSeparator;
                }
                break;
            case Tok::Exponent: {
                out += el.text;
                const int e = shaped.exponent;
                if (e < 0) {
                    out += '-';
                } else if (el.plusSign) {
                    out += '+';
                }
                std::string digits = std::to_string(std::abs(e));
                if (static_cast<int>(digits.size()) < el.expDigits) {
                    digits.insert(0, static_cast<size_t>(el.expDigits) - digits.size(), '0');
                }
                out += digits;
                break;
            }
        }
    }
    return out;
}

}  // namespace

std::string formatFloat(std::string_view mask, double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const std::vector<std::string_view> sections = splitSections(mask);
    if (sections[0].empty()) {
        return floatToStr(value, settings);
    }
    auto sectionAt = [&](size_t i) -> std::string_view {
        return i < sections.size() && i < 3 ? sections[i] : std::string_view();
    };
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    const std::string_view zeroText = sectionAt(2);

    // An empty or absent section falls back to the first one. A negative section has to show the
    // sign itself: -5 under "0;(0)" gives "(5)".
    size_t index = value == 0.0 ? 2 : (negative ? 1 : 0);
    if (sectionAt(index).empty()) {
        index = 0;
    }
    Section sec = parseSection(sections[index]);
    Shaped shaped = shape(sec, magnitude);
    // A value that only becomes zero by rounding takes the zero section too: 0.001 under
    // 0.00;(0.00);"zero" gives "zero".
    if (shaped.number.isZero() && index != 2 && !zeroText.empty()) {
        sec = parseSection(zeroText);
        return render(sec, shape(sec, 0.0), false, settings);
    }
    // A negative number rounded to zero gets no sign: -0.001 under "0.00" looks the same as 0.
    const bool minus = negative && index == 0 && !shaped.number.isZero();
    return render(sec, shaped, minus, settings);
}

std::string formatFloat(std::string_view mask, double value) {
    return formatFloat(mask, value, hostFormats());
}

std::string floatToStr(double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const Decimal d = decompose(value);
    if (d.isZero()) {
        return "0";
    }
    std::string out = value < 0 ? "-" : "";
    const std::string& digits = d.digits;
    // pointPos 15 and -4 are the last ones written in full: 0.00001 stays as it is, 0.000001
    // becomes 1E-6, and 1e15, with pointPos 16, becomes 1E15.
    if (d.pointPos > kPrecision || d.pointPos < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += settings.decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(d.pointPos - 1);
        return out;
    }
    const std::string intPart = d.integerDigits();
    out += intPart.empty() ? "0" : intPart;
    // 0.05 needs 1 - (-1) = 2 decimals, "05"; 1200 gives 2 - 4 = -2 and so has none.
    const int fracCount = static_cast<int>(digits.size()) - d.pointPos;
    if (fracCount > 0) {
        out += settings.decimalSeparator;
        out += d.fractionDigits(fracCount);
    }
    return out;
}

std::string floatToStr(double value) {
    return floatToStr(value, hostFormats());
}

}  // namespace platform::text
