#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// Padding helpers of the fixed-width files. Widths count characters (UTF-8
// code points), not bytes, so "José" is four wide.
//
// padRight appends `fill` while the text is shorter than `width`; padLeft
// prepends it. Both then keep the FIRST `width` characters: a text longer
// than its field loses its end on either side ("1234567890123456" padded left
// to 15 keeps "123456789012345"), which is how the files have always been cut.
// `fill` is usually one character; a longer fill is repeated whole and the
// result cut the same way. An empty fill throws std::invalid_argument.
std::string padRight(std::string_view text, std::size_t width, std::string_view fill = " ");
std::string padLeft(std::string_view text, std::size_t width, std::string_view fill = " ");

}  // namespace platform::text
