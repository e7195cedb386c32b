// The explanatory text files that accompany an approximation: the magnitude-squared function
// of the normalised lowpass prototype, one report per family ("butter", "tcheby", "tchebyII",
// "rational"). Each function returns the report's lines (without line terminators).
#pragma once

#include <string>
#include <vector>

namespace quarnel::core::design {

// "butter": |H|² = 1/(1 + w'^2n), n the prototype order.
std::vector<std::string> butterReport(int n);

// The polynomial text of Tn used by the Tchebyscheff reports: for g = n, n − 2, ... >= 1 the
// coefficient, `powerText` (" * w'^" or " * (wx/w')^") and g, a blank, then " + " before a
// positive next coefficient or a blank otherwise; even n ends with the constant. Numbers
// without a leading blank. n = 3: "4 * w'^3  -3 * w'^1 ".
std::string tchebyscheffTermsText(int n, const std::string& powerText);

// "tcheby": |H|² = 1/(1 + ε²·Tn(w')²); epsilonSquared written in single precision.
std::vector<std::string> tchebyReport(int n, double epsilonSquared);

// "tchebyII": |H|² = δ²Tn(wx/w')²/(1 + δ²Tn(wx/w')²), wx = L the stopband edge; δ² and L
// written in single precision.
std::vector<std::string> tchebyIIReport(int n, double deltaSquared, double stopbandEdge);

struct RationalReportData {
    int n = 0;
    std::vector<double> wo;  // zero-loss frequencies, one per pole pair
    std::vector<double> wz;  // transmission-zero frequencies, same count
    double b = 0;            // scale of Rn
    double epsilonSquared = 0;
    double selectivity = 0;           // wx
    bool inputImpedanceNote = false;  // passive designs: how the ladder's Zin follows
};

// "rational": |H|² = 1/(1 + ε²·Rn(w')²) with the table of wo(i), wz(i).
std::vector<std::string> rationalReport(const RationalReportData& data);

}  // namespace quarnel::core::design
