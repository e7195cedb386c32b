/*
 * Builds the text lines of the family reports that follow an approximation. Each function joins
 * fixed strings with numbers formatted by the number_text helpers and aligned with padToColumn.
 * The two Tchebyscheff reports share tchebyscheffTermsText, which writes the Tn polynomial, and
 * the numeratorLine and fractionBar helpers, whose widths grow with the length of that text. The
 * functions keep no state, so they can be called in any order.
 */
#include "core/design/approximation_reports.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/design/classical_prototypes.h"

namespace quarnel::core::design {
namespace {

// Width of the print zones in which the "rational" table is laid out.
constexpr std::size_t tableColumn = 14;

}  // namespace

std::vector<std::string> butterReport(int n) {
    // The exponent shown is 2n, so n = 5 prints 10.
    return {
        "  Analog normalized lowpass for w' = 1",
        "  [MAG]^2 = 1/(1+w'^2N) where N is the filter order of the lowpass prototype.",
        "  Magnitude squared equation is ",
        "        1      ",
        "  ______________",
        "    1 + w'^" + printedNumber(2.0 * n),
        "    ",
    };
}

std::string tchebyscheffTermsText(int n, const std::string& powerText) {
    const std::vector<double> tn = tchebyscheffPolynomial(n);
    std::string text;
    // tn is indexed by power and has n + 1 entries. g steps down by two and stops at 1, so only
    // the powers of n's parity are written, and the constant is added separately for even n.
    for (int g = n; g >= 1; g -= 2) {
        text += fieldText(tn[g]) + powerText + fieldText(g) + " ";
        // A negative next coefficient carries its own minus sign, so it gets only a blank. Trace
        // for n = 4, T4 = {1, 0, −8, 0, 8}: "8 * w'^4 ", then " ", then "-8 * w'^2 ", then " + ",
        // then "1".
        if (g > 1) text += tn[g - 2] > 0 ? " + " : " ";
    }
    if (n % 2 == 0) text += fieldText(tn[0]);
    return text;
}

namespace {

// The "1" over the fraction bar, centred over a denominator holding `terms`.
std::string numeratorLine(const std::string& terms) {
    // The "1" is placed after round(len/2 + 12) blanks, with halves rounded away from zero. For a
    // 30-character text that is 27 blanks; for 31 characters (27.5) it is 28.
    return padToColumn("", static_cast<std::size_t>(std::lround(terms.size() / 2.0 + 12))) + "1";
}

std::string fractionBar(const std::string& terms) {
    // The bar is 23 characters longer than the polynomial text, for example 53 for a 30-character
    // text.
    return std::string(23 + terms.size(), '_');
}

}  // namespace

std::vector<std::string> tchebyReport(int n, double epsilonSquared) {
    const std::string terms = tchebyscheffTermsText(n, " * w'^");
    return {
        "  Analog normalized lowpass for w' = 1",
        "  [MAG]^2 = 1/(1+e^2 * [Tn(w')]^2) ",
        "  Magnitude squared equation is ",
        numeratorLine(terms),
        fractionBar(terms),
        " 1 + " + fieldSingle(epsilonSquared) + " * (" + terms + ")^2",
        "  ",
    };
}

std::vector<std::string> tchebyIIReport(int n, double deltaSquared, double stopbandEdge) {
    // Uses the same polynomial as tchebyReport, but with the power text " * (wx/w')^". The
    // numerator and denominator lines therefore show identical terms.
    const std::string terms = tchebyscheffTermsText(n, " * (wx/w')^");
    const std::string delta = fieldSingle(deltaSquared);
    return {
        "  Analog normalized lowpass for bandpass 0 < w' < 1",
        "  [MAG]^2 = (e^2 * [Tn(wx/w')]^2)/(1+e^2 * [Tn(wx/w')]^2) ",
        "  wx =" + fieldSingle(stopbandEdge),
        "  Magnitude squared equation is ",
        delta + " * (" + terms + ")^2",
        fractionBar(terms),
        " 1 + " + delta + " * (" + terms + ")^2",
        "  ",
    };
}

std::vector<std::string> rationalReport(const RationalReportData& data) {
    std::vector<std::string> lines;
    lines.push_back(padToColumn("  wo(i)", tableColumn) + "  wz(i)");
    // The loop stops at the shorter of wo and wz, so lists of unequal length never read past the
    // end of either one.
    for (std::size_t i = 0; i < data.wo.size() && i < data.wz.size(); ++i) {
        lines.push_back(padToColumn(printedSingle(data.wo[i]), tableColumn) +
                        printedSingle(data.wz[i]));
    }
    // The scalar values use printedNumber, while the table rows above use printedSingle.
    lines.push_back("  B=" + printedNumber(data.b));
    lines.push_back("  e^2 =" + printedNumber(data.epsilonSquared));
    lines.push_back("  wx =" + printedNumber(data.selectivity));
    lines.push_back("  Analog normalized lowpass for w' = 1");
    lines.push_back("  [MAG]^2 = 1)/(1+e^2 * [Rn(w')]^2) ");
    lines.push_back("  Magnitude squared equation is ");
    // An odd-order Rn carries an extra factor w'. The odd layout adds a blank line and writes B *
    // w' in the numerator of Rn.
    const bool odd = data.n % 2 == 1;
    if (odd) lines.push_back(" ");
    lines.push_back("                                  1                                   ");
    lines.push_back("   ___________________________________________________________________");
    if (odd) {
        lines.push_back(
            "      1   +    e^2  *  (B * w' * (wo1^2 - w'^2) * (wo2^2 - w'^2) .....)^2");
        lines.push_back("               -------------------------------------------------------");
        lines.push_back("                      (         (wz1^2 - w'^2) * (wz2^2 - w'^2) .....)^2");
    } else {
        lines.push_back("      1   +    e^2  *  (B * (wo1^2 - w'^2) * (wo2^2 - w'^2) .....)^2");
        lines.push_back("               ---------------------------------------------------");
        lines.push_back("                      (     (wz1^2 - w'^2) * (wz2^2 - w'^2) .....)^2");
    }
    lines.push_back("  ");
    // Without the note, the report ends with the trailing "  " line.
    if (!data.inputImpedanceNote) return lines;

    const std::vector<std::string> note = {
        " For a normalized function with 1 ohm load resistance and R1 ohm source resistance,     ",
        " if the Magnitude squared equation is represented as ",
        "                       1           ",
        "   --------------------------------------------",
        "                      F(s) * F(-s)",
        "        1   +  --------------------------------",
        "                  (1/B^2)*(1/e^2)*( P(s) * P(-s) )",
        " where E(s) * E(-s) =  (1/B^2)*(1/e^2)* [ P(s) * P(-s)] + F(S) * F(-S) ; ",
        " and E(s) is the denominator of the transfer function, then the input impedance is "
        "derived from   ",
        "    E(s) * E(-s) - [ 4/(1+R1)^2) ] * P(s) * P(-s)      |  Zin - R1  | ^2   ",
        "    ---------------------------------------------  =   |  --------- |  ",
        "                   E(s) * E(-s)                        |  Zin + R1  |      ",
        "  or   ",
        "          R1*E(s) + R1*M(s)          ",
        "   Zin =  -----------------    where M(s)*M(-s) =  E(s)*E(-s) - [ 4/(1+R1)^2) ] * "
        "P(s)*P(-s)            ",
        "             E(s) - M(s)       ",
        padToColumn("", 17),
        padToColumn("", 17),
    };
    // The input-impedance note is appended after the complete magnitude-squared text.
    lines.insert(lines.end(), note.begin(), note.end());
    return lines;
}

}  // namespace quarnel::core::design
