// Number text form: how every number the program writes to a window or a file looks.
//
// A number is written with a leading blank when not negative (a minus sign otherwise),
// at most 15 significant digits (7 for single-precision values), no trailing zeros and no
// zero before the decimal point (" .5", "-.25"). Values from 1E-04 up to below 1E+15
// (1E+07 for single precision) are written in fixed form; others in exponent form with
// a mantissa, "E", a sign and at least two exponent digits (" 1E-05",
// " 1.23456789012346E+15").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel::core {

// Double precision, 15 significant digits: " 6.283185308", "-1.5E-12", " 0".
std::string numberText(double value);

// Single precision: the value is first reduced to float, then written with 7 significant
// digits (" .3333333"). Used for values shown in fields and written to netlists.
std::string singleText(double value);

// The form of a line-printing statement: numberText followed by one blank.
std::string printedNumber(double value);
std::string printedSingle(double value);

// The form shown in a text field: the same digits without the leading blank.
std::string fieldText(double value);
std::string fieldSingle(double value);

// A value with at most `maxDecimals` decimals, as a field formatted for a fixed number of
// places shows it: rounded half away from zero, no trailing zeros (nor a trailing point), no
// zero before the decimal point, no thousands separator, a minus sign but no leading blank:
// 76.1577 with 2 decimals is "76.16", 0.5 is ".5", 76.0 is "76".
std::string decimalText(double value, int maxDecimals);

// Numeric value of a text field: the number at the start of the text, blanks (spaces and
// tabs) ignored anywhere; text that does not begin with a number is 0. Accepts decimal and
// exponent forms ("1.5E-3", ".5", "-2d3"). "12abc" is 12, "abc" and "" are 0.
double numericValue(std::string_view text);

// The text with every blank (space, tab, line break) removed, as numeric fields read it.
std::string withoutBlanks(std::string_view text);

// The number at the start of a text without blanks: how many characters it takes (0 when
// the text does not begin with a number) and its value (possibly infinite on overflow).
struct LeadingNumber {
    std::size_t length = 0;
    double value = 0.0;
};
LeadingNumber leadingNumber(std::string_view compact);

// The first line (1-based) of a written text that carries a number written from a value that
// is not finite: the "NaN" and "Inf" of the number text form, or the "nan"/"inf" of the C
// library, as a word of its own (in any case). Words that merely begin with those letters
// ("INFINITE", "INFINITY") do not count. 0 when every number in the text is finite.
std::size_t nonFiniteNumberLine(std::string_view text);

}  // namespace quarnel::core
