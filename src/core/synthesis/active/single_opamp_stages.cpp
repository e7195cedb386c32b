/*
 * Designs a whole third-order lowpass or highpass as one op-amp section. The three poles are
 * folded into a cubic. Newton's method solves an equal-resistor (lowpass) or equal-capacitor
 * (highpass) cubic for the first element, and the other two follow in closed form. The values are
 * then moved to denorm, shifted by decades into practical ranges and, for the highpass, multiplied
 * by a standard-capacitor factor. SingleOpAmpStages plugs this into the stage frame as a single
 * stage: formStage consumes every pole, the gain stays 1, and design turns the values into
 * component lines, netlist elements and held resistors.
 */
#include "core/synthesis/active/single_opamp_stages.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/common/number_text.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::core::synthesis::active {
namespace {

constexpr double largestCapacitor = 0.000001;  // F: capacitors are moved below 1 µF
constexpr double smallestResistor = 1000;      // then resistors are moved above 1 kOhm
constexpr int decadeLimit = 60;                // decades either loop may move the values
constexpr double realTolerance = 1e-9;         // |Im| of a pole that counts as real

// Newton's method from `start`, stopping when the relative step is at most 0.001. Empty when
// the iteration stalls (zero or non-finite slope), leaves the finite numbers or does not settle
// within the limit.
std::optional<double> newtonRoot(const std::function<double(double)>& f,
                                 const std::function<double(double)>& slope, double start) {
    double x = start;
    for (int i = 0; i < thirdOrderNewtonLimit; ++i) {
        const double d = slope(x);
        if (d == 0 || !std::isfinite(d)) return std::nullopt;
        const double step = f(x) / d;
        x -= step;
        // A zero iterate is rejected here because the relative-step test below divides by it.
        if (!std::isfinite(x) || x == 0) return std::nullopt;
        // Example for the Butterworth lowpass cubic 2c³ − 4c² + 6c − 6 started at 1: x goes 1 →
        // 1.5 → 1.4 → 1.3927 → 1.3926, and that last step is below 0.1% of x, so it is returned.
        if (std::fabs(step) / std::fabs(x) <= 0.001) return x;
    }
    return std::nullopt;
}

// True only when all three values are finite and above zero, so a root giving an infinite or NaN
// part is rejected as well as a negative one.
bool allPositive(const std::array<double, 3>& values) {
    return std::all_of(values.begin(), values.end(),
                       [](double v) { return v > 0 && std::isfinite(v); });
}

// Both decade loops: capacitors below 1 µF, then resistors at least 1 kOhm (R·C unchanged).
void scaleDecades(ThirdOrderValues& v) {
    // One decade multiplies every resistor by 10 and divides every capacitor by 10, so each R·C
    // product, and with it the section's frequency scale, is unchanged.
    const auto moveDecade = [&v] {
        for (auto& r : v.R)
            r *= 10;
        for (auto& c : v.C)
            c /= 10;
    };
    // Example: C = 2 mF after denormalising needs four moves (2e-4, 2e-5, 2e-6, 2e-7 F) while R
    // goes from 1 to 10 kOhm, and then the second loop has nothing to do. The second loop can push
    // capacitors further below 1 µF, and each loop stops after 60 moves even if its test still
    // holds.
    for (int i = 0;
         i < decadeLimit && std::ranges::any_of(v.C, [](double c) { return c > largestCapacitor; });
         ++i)
        moveDecade();
    for (int i = 0;
         i < decadeLimit && std::ranges::any_of(v.R, [](double r) { return r < smallestResistor; });
         ++i)
        moveDecade();
}

std::string ohms(const std::string& label, double value) {
    return label + printedSingle(value) + " ohms";
}
std::string microfarads(const std::string& label, double farads) {
    return label + printedSingle(farads * 1000000) + " uf";
}

}  // namespace

std::optional<ThirdOrderCubic> thirdOrderCubic(const ActiveDesign& design) {
    const auto& poles = design.file.poles;
    if (poles.size() != 3) return std::nullopt;
    // The first pole within 1e-9 of the real axis is taken as the real pole, and the first one off
    // it stands for the conjugate pair; three real poles leave no pair and give an empty result.
    const auto real = std::ranges::find_if(
        poles, [](const auto& p) { return std::fabs(p.imag()) <= realTolerance; });
    if (real == poles.end()) return std::nullopt;
    const double p1 = real->real();
    const auto pair = std::ranges::find_if(
        poles, [](const auto& p) { return std::fabs(p.imag()) > realTolerance; });
    if (pair == poles.end()) return std::nullopt;
    const double a = pair->real();
    const double m = std::norm(*pair);
    // Expands (s − p1)(s² − 2a·s + m) with a the pair's real part and m its squared magnitude.
    // Example: poles −1 and −0.5 ± j0.866 give a = −0.5, m = 1 and the cubic s³ + 2s² + 2s + 1.
    return ThirdOrderCubic{-(p1 + 2 * a), m + 2 * p1 * a, -p1 * m};
}

ThirdOrderDesign thirdOrderDesign(const ThirdOrderCubic& k, bool highpass, double denorm,
                                  std::span<const double> heldResistors) {
    ThirdOrderDesign out;
    // Every coefficient must be positive and denorm above zero (a NaN denorm fails too); nothing
    // else is checked before the Newton search.
    if (!(k.D0 > 0 && k.D1 > 0 && k.D2 > 0) || !(denorm > 0)) {
        out.error = " THE DENOMINATOR IS NOT THAT OF A STABLE THIRD-ORDER FILTER";
        return out;
    }
    ThirdOrderValues v;
    v.highpass = highpass;
    if (!highpass) {
        // Equal resistors: C1 from the cubic, then C2 and C3 from D2 and D0.
        const auto c1 = newtonRoot(
            [&k](double c) {
                return 2 * c * c * c - 2 * (k.D1 / k.D0) * c * c + 3 * (k.D2 / k.D0) * c - 6 / k.D0;
            },
            [&k](double c) { return 6 * c * c - 4 * (k.D1 / k.D0) * c + 3 * k.D2 / k.D0; }, 1.0);
        if (!c1) {
            out.error = " NO ROOT FOUND FOR C1 IN " + std::to_string(thirdOrderNewtonLimit) +
                        " NEWTON STEPS: THIS FILTER CANNOT BE BUILT WITH EQUAL RESISTORS";
            return out;
        }
        // With D2 = 2 and C1 ≈ 1.3926 this gives C2 ≈ 3.55 and then C3 = 1/(C1·C2·D0) ≈ 0.202. A
        // D2 equal to 2/C1 makes C2 infinite and one below it makes C2 negative; the positivity
        // check below rejects both.
        const double c2 = 2 / (k.D2 - 2 / *c1);
        v.R = {1, 1, 1};
        v.C = {*c1, c2, 1 / (*c1 * c2 * k.D0)};
    } else {
        // Equal capacitors: the dual, R1 from the cubic, then R3 and R2.
        const auto r1 = newtonRoot(
            [&k](double r) { return 6 * k.D0 * r * r * r - 3 * k.D1 * r * r + 2 * k.D2 * r - 2; },
            [&k](double r) { return 18 * k.D0 * r * r - 6 * k.D1 * r + 2 * k.D2; }, 1.01);
        if (!r1) {
            out.error = " NO ROOT FOUND FOR R1 IN " + std::to_string(thirdOrderNewtonLimit) +
                        " NEWTON STEPS: THIS FILTER CANNOT BE BUILT WITH EQUAL CAPACITORS";
            return out;
        }
        // As in the lowpass, D2 at or below 1/R1 makes R3 infinite or negative and fails the
        // positivity check; R2 then makes R1·R2·R3 = 1/D0 with unit capacitors.
        const double r3 = 3 / (k.D2 - 1 / *r1);
        v.R = {*r1, 1 / (*r1 * k.D0 * r3), r3};
        v.C = {1, 1, 1};
    }
    if (!allPositive(v.R) || !allPositive(v.C)) {
        out.error =
            " THE ROOT FOUND GIVES A NEGATIVE COMPONENT: THIS FILTER CANNOT BE BUILT AS"
            " ONE SECTION";
        return out;
    }
    // The values are normalised to 1 rad/s. Dividing only the capacitors by denorm multiplies
    // every pole frequency by denorm, while the resistors keep their normalised values.
    for (auto& c : v.C)
        c /= denorm;
    scaleDecades(v);
    if (highpass) {
        // C1 takes a standard value; all capacitors follow it, the resistors move the other way.
        v.fact = standardCapacitorFactor(v.C[0], heldResistors);
        for (auto& c : v.C)
            c *= v.fact;
        for (auto& r : v.R)
            r /= v.fact;
    }
    out.values = v;
    return out;
}

std::vector<Element> thirdOrderElements(const ThirdOrderValues& v) {
    const auto& R = v.R;
    const auto& C = v.C;
    std::vector<Element> e;
    if (!v.highpass) {
        // Node 5 is the follower's output, so C2 (lowpass) or R2 (highpass) closes the feedback
        // path from the output back to node 3.
        e = {resistor(1, 2, R[0]),           resistor(2, 3, R[1]),  resistor(3, 4, R[2]),
             capacitor(2, groundNode, C[0]), capacitor(3, 5, C[1]), capacitor(4, groundNode, C[2])};
    } else {
        e = {capacitor(1, 2, C[0]),         capacitor(2, 3, C[1]), capacitor(3, 4, C[2]),
             resistor(2, groundNode, R[0]), resistor(3, 5, R[1]),  resistor(4, groundNode, R[2])};
    }
    e.push_back(opAmp({4, 5, 5}));
    return e;
}

std::vector<std::string> thirdOrderLines(const ThirdOrderValues& v) {
    return {ohms(" R1= ", v.R[0]),        ohms(" R2= ", v.R[1]),
            ohms(" R3= ", v.R[2]),        microfarads(" C1= ", v.C[0]),
            microfarads(" C2= ", v.C[1]), microfarads(" C3= ", v.C[2])};
}

std::string thirdOrderTransferLine(const ThirdOrderCubic& k, bool highpass, double denorm) {
    // De-normalising s → s/denorm multiplies the s² coefficient by denorm, the s coefficient by
    // denorm² and the constant by denorm³. The lowpass numerator repeats that constant, so its DC
    // gain is 1. Example: D2 = 2, D1 = 2, D0 = 1 at 1000 rad/s give 2000, 2e6 and 1e9.
    const double d3 = denorm * denorm * denorm;
    std::string line = highpass ? " s^3" : " " + printedSingle(k.D0 * d3);
    line += "/[ s^3 +" + printedSingle(k.D2 * denorm) + "s^2 +" +
            printedSingle(k.D1 * denorm * denorm) + "s +" + printedSingle(k.D0 * d3) + "]";
    return line;
}

StagePolynomial SingleOpAmpStages::formStage(const ActiveDesign& design,
                                             PairingCursor& cursor) const {
    // Marks every pole as used by moving the 1-based IT past the last one, and returns an empty
    // polynomial because design() builds the section from all poles itself.
    cursor.IT = design.file.order() + 1;
    return {};
}

StageGain SingleOpAmpStages::addStage(CumulativeResponse&, const FrequencyGrid&,
                                      const StagePolynomial&) const {
    // Returns the default StageGain (g = 1, all node peaks zero) and leaves the cascade untouched,
    // since this section has no adjustable gain.
    return {};
}

std::string SingleOpAmpStages::stageHeadingText(int, int) const {
    return " THE TRANSFER FUNCTION IS";
}

std::string SingleOpAmpStages::stageFunctionLine(const ActiveDesign& design, const StagePolynomial&,
                                                 double) const {
    const auto cubic = thirdOrderCubic(design);
    // Designs that are not third order with a real pole and a complex pair print an empty function
    // line.
    if (!cubic) return "";
    return thirdOrderTransferLine(*cubic, design.file.band == Band::Highpass, design.file.denorm);
}

StageCircuit SingleOpAmpStages::design(const StageInput& input) const {
    StageCircuit circuit;
    const auto& file = input.design.file;
    const auto cubic = thirdOrderCubic(input.design);
    // Anything other than a three-pole lowpass or highpass fails here, with one line that is also
    // the whole component list.
    if (!cubic || (file.band != Band::Lowpass && file.band != Band::Highpass)) {
        circuit.failure = " THIS CIRCUIT REALISES THIRD-ORDER LOWPASS AND HIGHPASS FILTERS ONLY";
        circuit.componentLines = {circuit.failure};
        return circuit;
    }
    const bool highpass = file.band == Band::Highpass;
    // Only R1..R3 of the held list reach the standard-capacitor factor; a shorter list is passed
    // as it is.
    const auto held =
        input.heldResistors.subspan(0, std::min<std::size_t>(3, input.heldResistors.size()));
    const auto result = thirdOrderDesign(*cubic, highpass, file.denorm, held);
    // The variant is set before the values are checked, so a failed highpass still reports variant
    // 1 together with its error line.
    circuit.variant = highpass ? 1 : 0;
    if (!result.values) {
        circuit.failure = result.error;
        circuit.componentLines = {result.error};
        return circuit;
    }
    const auto& v = *result.values;
    circuit.kind = StageKind::ThirdOrder;
    circuit.componentLines = thirdOrderLines(v);
    circuit.elements = thirdOrderElements(v);
    circuit.outputNode = 5;
    circuit.heldResistors.assign(v.R.begin(), v.R.end());
    // Padded with zeros to the R1..R7 layout the frame holds for every stage.
    circuit.heldResistors.resize(7, 0.0);
    // Only the highpass has a standard-resistor report: its resistors are the computed ones,
    // the lowpass resistors are all equal.
    if (highpass) {
        // The zero padding adds no report rows, because standardResistorReport skips values that
        // are not above zero.
        circuit.reportResistors = circuit.heldResistors;
        circuit.reportResistors.resize(9, 0.0);  // RA, RB: none here
    }
    return circuit;
}

}  // namespace quarnel::core::synthesis::active
