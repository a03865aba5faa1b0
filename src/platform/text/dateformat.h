#pragma once

#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/text/formatsettings.h"

namespace platform::text {

// Formats a date and time with a mask of the host's tokens (letters in either case):
//   d dd       day (1, 01)            ddd dddd  short and long day name
//   ddddd      short date format      dddddd    long date format
//   m mm       month (1, 01); right after an hour token (h, hh) they mean minutes
//   mmm mmmm   short and long month name
//   yy yyyy    year (25, 2025)
//   h hh       hour 0-23 (9, 09)      n nn      minute (5, 05)
//   s ss       second (3, 03)         z zzz     millisecond (7, 007)
//   t tt       short and long time format
//   c          short date, then a space and the long time format unless midnight
//   /  :       settings.dateSeparator and settings.timeSeparator
//   "x" 'x'    literal text; every other character is written as it is.
// Letters that are tokens must be quoted to be written as letters, e.g. the
// "T" and "Z" of 'yyyy-mm-dd"T"hh:nn:ss.zzz"Z"'.
std::string formatDateTime(std::string_view mask, DateTime value, const FormatSettings& settings);
std::string formatDateTime(std::string_view mask, DateTime value);

// settings.shortDateFormat ("14/12/2025").
std::string dateToStr(DateTime value, const FormatSettings& settings);
std::string dateToStr(DateTime value);
// settings.longTimeFormat ("09:05:03").
std::string timeToStr(DateTime value, const FormatSettings& settings);
std::string timeToStr(DateTime value);
// The short date, then a space and the long time format unless the value is
// exactly midnight ("14/12/2025 09:05:03", "14/12/2025").
std::string dateTimeToStr(DateTime value, const FormatSettings& settings);
std::string dateTimeToStr(DateTime value);

// Reads a date written in the order of settings.shortDateFormat (day, month,
// year for "dd/mm/yyyy") with settings.dateSeparator between the parts: day
// and month of one or two digits, a four-digit year; spaces around the text
// are ignored. Throws std::invalid_argument("'<text>' is not a valid date")
// for anything else, including days that the calendar does not have.
DateTime strToDate(std::string_view text, const FormatSettings& settings);
DateTime strToDate(std::string_view text);
// A date as strToDate reads it, optionally followed by spaces and a time
// "h:nn" or "h:nn:ss" (hours of one or two digits, 0-23, with
// settings.timeSeparator). Throws std::invalid_argument("'<text>' is not a
// valid date and time") otherwise.
DateTime strToDateTime(std::string_view text, const FormatSettings& settings);
DateTime strToDateTime(std::string_view text);

}  // namespace platform::text
