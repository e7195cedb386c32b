/*
 * Builds netsym's printed text as strings: the banner, the coefficient table, response lines and
 * the timing line. Nothing is written here; callers print what is returned. Numbers go through
 * scientificField or fixedField, both right-aligned by padLeft. scientificField widens the
 * exponent after snprintf, which may give only two exponent digits.
 */
#include "netsym/report.h"

#include <cstdio>
#include <string_view>

namespace quarnel::netsym {

namespace {

std::string padLeft(std::string text, int width) {
    // Text already as wide as `width` or wider is returned whole, never cut; a width of 0, as
    // timingLine passes, leaves the text unchanged.
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string bannerText() {
    return "\n\nLinear Network Analysis Program\n\n"
           "Nodes:       0 (ref node) to " +
           std::to_string(kHighestUserNode) +
           "\n\n"
           "Element Types:\n"
           "Resistors:   R***  n1  n2  val\n"
           "Conductor:   G***  n1  n2  val\n"
           "Capacitors:  C***  n1  n2  val\n"
           "Inductors:   L***  n1  n2  val\n"
           "VCVS:        K***  ni1  ni2  no1  no2  val\n"
           "VCCS:        V***  ni1  ni2  no1  no2  val\n"
           "CCVS:        H***  ni1  ni2  no1  no2  val\n"
           "CCCS:        J***  ni1  ni2  no1  no2  val\n"
           "Op-Amps:     A***  ni1  n12  no1  no2\n"
           "Input:       I     nin\n"
           "Output:      O     nout\n"
           "Frequencies: F     fstart  fend  fadd  fmul\n"
           "End:         END\n\n";
}

std::string scientificField(double value, int digits, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits, value);
    std::string text = buffer;
    const std::size_t e = text.find('e');
    // The check needs at least one digit after the exponent sign. Example: 123456.0 with 6 digits
    // prints "1.234560e+05"; 'e' is at 8, the digits start at 10, count is 2, so one '0' goes in,
    // giving "1.234560e+005". Three-digit exponents stay as they are, and "inf" or "nan" has no
    // 'e' and passes unchanged.
    if (e != std::string::npos && e + 2 < text.size()) {
        // "e+05" -> "e+005": the sign stays, the digits are widened to three.
        const std::size_t digitsAt = e + 2;
        const std::size_t count = text.size() - digitsAt;
        if (count < 3) text.insert(digitsAt, 3 - count, '0');
    }
    return padLeft(std::move(text), width);
}

std::string fixedField(double value, int digits, int width) {
    // 512 bytes hold the widest "%f" text of a double: a magnitude near 1e308 alone prints over
    // 300 digits before the point.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return padLeft(buffer, width);
}

std::string coefficientText(const CoefficientTable& table) {
    // A power past the end of a sum's array reads 0, so the two columns always run to table.order
    // even when one array is shorter.
    const auto at = [](const std::vector<double>& c, int i) {
        return i < static_cast<int>(c.size()) ? c[i] : 0.0;
    };
    std::string text = "Order = " + std::to_string(table.order) + "\n";
    text += "Numerator:            Denominator:\n";
    for (int i = 0; i <= table.order; ++i) {
        const std::string power = std::to_string(i);
        text += "a" + power + " = " + scientificField(at(table.numerator, i), 6, 13) + "    b" +
                power + " = " + scientificField(at(table.denominator, i), 6, 13) + "\n";
    }
    text += "\n";
    return text;
}

std::string responseLine(const ResponsePoint& point) {
    return scientificField(point.frequency, 4, 10) + "  " + fixedField(point.gainDb, 2, 10) + "  " +
           fixedField(point.phaseDegrees, 2, 10) + "\n";
}

std::string timingLine(double seconds) {
    return "Time elapsed = " + fixedField(seconds, 2, 0) + " s\n";
}

}  // namespace quarnel::netsym
