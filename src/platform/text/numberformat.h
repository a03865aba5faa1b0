#pragma once

#include <string>
#include <string_view>

#include "platform/text/formatsettings.h"

namespace platform::text {

// Formats a number with a mask in the host's manner:
//   0       digit placeholder, writes a zero where the number has no digit;
//   #       optional digit placeholder;
//   .       the first one places the decimal separator (settings.decimalSeparator);
//           it is written only when decimals follow;
//   ,       anywhere in the mask: group the integer digits by three with
//           settings.thousandSeparator (its position does not matter);
//   E+ E- e+ e-  scientific notation, followed by the exponent's minimum
//           number of digits as zeros ("0.00E+00"); E+ always writes the sign;
//   "x" 'x' quoted literal text; every other character is written as it is.
// Integer digits beyond the placeholders are all written, before the first
// placeholder ("Total:,0" writes "Total:1.234"). The value is taken to 15
// significant digits, the precision of a double, and rounded half away from
// zero to the number of decimal placeholders, so 1.005 with "0.00" gives "1,01".
// Up to three sections separated by ';': positive;negative;zero. The negative
// section is written without a sign; when it is missing or empty the first
// section is used with a leading '-'. The zero section serves a value that is
// zero or that rounds to zero; a value that rounds to zero never gets a '-'.
// An empty mask writes the number as floatToStr does. Infinity and NaN are
// written "INF", "-INF" and "NAN".
std::string formatFloat(std::string_view mask, double value, const FormatSettings& settings);
// The same with the host's settings.
std::string formatFloat(std::string_view mask, double value);

// The general text form of a number: at most 15 significant digits with
// trailing zeros dropped, settings.decimalSeparator, no thousands separators
// ("1520,5", "-0,25", "12"); scientific notation ("1E20", "1,5E-7") when the
// number has more than 15 integer digits or is smaller than 0.00001.
std::string floatToStr(double value, const FormatSettings& settings);
std::string floatToStr(double value);

}  // namespace platform::text
