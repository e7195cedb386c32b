// Pieces the FIR design reports share: the line break of the report texts and the
// fixed-point column that lists each tap as a controller word.
#pragma once

#include <string>

namespace quarnel::core::fir {

// Line break of the report texts (the text box shows CR LF line ends).
inline constexpr const char* reportLineBreak = "\r\n";

// The tap as a 32-bit fixed-point word: value * 2^16 * scale rounded to the nearest integer,
// in upper-case hexadecimal without leading zeros (negative words as the eight digits of
// their two's complement). A word beyond the 32-bit range is held at its end, so a tap above
// the scale's unit shows 7FFFFFFF rather than a wrapped word.
std::string tapHexWord(double value, double scale);

}  // namespace quarnel::core::fir
