/*
 * Designs an L-section match between two resistances at one frequency. designLcMatch checks the
 * inputs first and stops with messages if any fail. It then orders the two resistances, derives Q
 * and the two reactances, and turns them into nanohenries and picofarads for both sections.
 * computeLcMatch feeds the form's three values into it and lays the results out in the form's
 * output order. lcMatchForm builds that form once.
 */
#include "core/tools/rf/lc_match.h"

#include <cmath>

namespace quarnel::core::tools::rf {
namespace {

// 2π to six digits, as this calculator has always converted hertz to rad/s (the values it
// shows carry seven digits, so the 8·10^-7 relative difference can reach the last one).
constexpr double lcMatchTwoPi = 6.28318;

}  // namespace

LcMatchDesign designLcMatch(const LcMatchInputs& in) {
    LcMatchDesign d;
    require(d.messages, in.r1 > 0, 0, "R1 (source resistance) must be above 0.");
    require(d.messages, in.r2 > 0, 1, "R2 (load resistance) must be above 0.");
    require(d.messages, in.frequency > 0, 2, "The frequency must be above 0.");
    // The equality check runs only once all three inputs are valid. Equal resistances would give Q
    // = 0, and both the shunt reactance Rb/Q and the capacitances would divide by zero.
    if (d.messages.empty())
        require(d.messages, in.r1 != in.r2, 1, "R1 equals R2: they match without a network.");
    if (!d.messages.empty()) return d;

    d.sourceLarger = in.r1 > in.r2;
    const double rb = std::max(in.r1, in.r2);
    const double rs = std::min(in.r1, in.r2);
    // With R1 = 50 and R2 = 200: rb = 200, rs = 50, Q = √3 ≈ 1.732, shunt reactance ≈ 115.5 ohms,
    // series reactance ≈ 86.6 ohms.
    const double q = std::sqrt(rb / rs - 1);
    const double omega = lcMatchTwoPi * in.frequency;
    d.shuntReactance = rb / q;
    d.seriesReactance = q * rs;
    // L in nH is X·10⁹/ω and C in pF is 10¹²/(ω·X). The shunt inductor takes the shunt reactance
    // and its series capacitor takes the series reactance; the other section swaps them.
    d.shuntInductor = {d.shuntReactance * 1e9 / omega, 1e12 / (omega * d.seriesReactance)};
    d.shuntCapacitor = {d.seriesReactance * 1e9 / omega, 1e12 / (omega * d.shuntReactance)};
    return d;
}

namespace {

FormResult computeLcMatch(const std::vector<double>& v) {
    const auto d = designLcMatch({v[0], v[1], v[2]});
    if (!d.messages.empty()) return {{}, d.messages};
    // The order must match the outputs of lcMatchForm. Both reactances appear once for each
    // section.
    return {{d.shuntInductor.inductance, d.shuntInductor.capacitance, d.shuntReactance,
             d.seriesReactance, d.shuntCapacitor.capacitance, d.shuntCapacitor.inductance,
             d.shuntReactance, d.seriesReactance},
            {}};
}

}  // namespace

const CalculatorForm& lcMatchForm() {
    // A function-local static is built on the first call, so the returned reference stays valid
    // for the whole run.
    static const CalculatorForm form = {
        "LCMATCH",
        "lcmatch",
        "LC Match",
        {{"Text1", "r1", "Enter Source Resistance (R1)", ""},
         {"Text2", "r2", "Enter Load Resistance (R2)", ""},
         {"Text3", "f", "Enter Frequency", ""}},
        {{"Text4", "Shunt L", "L = ", "nh"},
         {"Text5", "Series C", "C = ", "pf"},
         {"Text10", "Shunt XL", " XL = ", "ohms"},
         {"Text11", "Series XC", " XC = ", "ohms"},
         {"Text6", "Shunt C", "C = ", "pf"},
         {"Text7", "Series L", "L = ", "nh"},
         {"Text12", "Shunt XC", " XC = ", "ohms"},
         {"Text13", "Series XL", " XL = ", "ohms"}},
        {},
        &computeLcMatch};
    return form;
}

}  // namespace quarnel::core::tools::rf
