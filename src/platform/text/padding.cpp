/*
 * Pads or cuts text to a field width counted in code points. Both public functions share one
 * helper and differ only in the side on which the fill goes.
 */
#include "platform/text/padding.h"

#include <stdexcept>

#include "platform/text/utf8.h"

namespace platform::text {

namespace {

std::string pad(std::string_view text, std::size_t width, std::string_view fill, bool left) {
    const std::size_t fillLength = codePointCount(fill);
    if (fillLength == 0) {
        throw std::invalid_argument("padding needs a fill character");
    }
    std::size_t length = codePointCount(text);
    std::string padding;
    // A two-character fill for a gap of three is added twice, one character too many; the cut
    // below takes the excess off the end.
    while (length < width) {
        padding += fill;
        length += fillLength;
    }
    const std::string whole = left ? padding + std::string(text) : std::string(text) + padding;
    return std::string(leftCodePoints(whole, width));
}

}  // namespace

std::string padRight(std::string_view text, std::size_t width, std::string_view fill) {
    return pad(text, width, fill, false);
}

std::string padLeft(std::string_view text, std::size_t width, std::string_view fill) {
    return pad(text, width, fill, true);
}

}  // namespace platform::text
