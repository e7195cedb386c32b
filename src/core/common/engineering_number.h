// Engineering numbers: what a user may type into a numeric field or a numeric option.
//
// A number in decimal or exponent form ("1000", ".5", "-2.5E-3", "2D3"), optionally followed
// by one multiplier as engineers write component values and frequencies:
//
//   p  1E-12   n  1E-09   u or µ  1E-06   m  1E-03   k  1E+03   M or Meg  1E+06   G  1E+09
//
// "m" is milli and "M" is mega. (Circuit simulators read "M" as milli and need "Meg" for
// mega; here a frequency typed as "2M" means what its writer meant, and "Meg" is mega too.)
// "Meg" is accepted in any case; p, n, u, k and G are accepted in either case. Blanks (spaces
// and tabs) are ignored anywhere, as for every numeric field: "4.7 k" is 4700.
//
// An empty (or all-blank) text reads as 0. Anything else that is not one such number, such
// as "1x", "1kHz", "abc" or "1e999", is refused.
#pragma once

#include <string>
#include <string_view>

namespace quarnel::core {

struct EngineeringNumber {
    enum class Form { Empty, Number, Refused };
    Form form = Form::Empty;
    // Empty: 0. Number: its value (always finite). Refused: the value of the number at the
    // start of the text as numericValue reads it (0 without one), so that a field which is
    // hidden or not used keeps the value it always had.
    double value = 0.0;

    bool refused() const { return form == Form::Refused; }
};

EngineeringNumber parseEngineeringNumber(std::string_view text);

// The value of a field's text: parseEngineeringNumber(text).value.
double engineeringValue(std::string_view text);

// True for a number with an optional multiplier, false for empty or refused text.
bool readEngineeringNumber(std::string_view text, double& value);

// The message shown when a field's text is refused, naming the field by its label:
//   Passband Edge Cutoff Frequency In Hz: "1x" is not a number. Type a number with an
//   optional multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.
std::string refusedNumberMessage(std::string_view fieldName, std::string_view text);

}  // namespace quarnel::core
