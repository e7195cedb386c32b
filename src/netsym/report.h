// netsym's standard output: the banner, the prompts, the coefficient table, the frequency
// response table and the timing line. Numbers in scientific form always carry a signed
// exponent of at least three digits ("1.000000e+000"), so the columns line up the same way
// on every platform.
#pragma once

#include <string>

#include "netsym/frequency_response.h"
#include "netsym/transfer_function.h"

namespace quarnel::netsym {

inline constexpr const char* kPromptAccepted = "Enter > ";
inline constexpr const char* kPromptRejected = "      > \a";  // ends with a bell (code 7)

// The program banner with the card summary, ending with an empty line.
std::string bannerText();

// `value` with `digits` digits after the point and a three-digit signed exponent
// ("-1.2346e-005"), right-aligned in `width` characters.
std::string scientificField(double value, int digits, int width);

// `value` with `digits` digits after the point, right-aligned in `width` characters.
std::string fixedField(double value, int digits, int width);

// "Order = M", the column heading and one line "aI = ...    bI = ..." per power 0..M, each
// coefficient scientific with 6 digits in 13 characters, then an empty line.
std::string coefficientText(const CoefficientTable& table);

// One line of the response table: f (scientific, 4 digits, 10 wide), gain and phase
// (fixed, 2 digits, 10 wide), separated by two blanks.
std::string responseLine(const ResponsePoint& point);

// "Time elapsed = 0.12 s\n".
std::string timingLine(double seconds);

}  // namespace quarnel::netsym
