// High-Q op-amp stages (window `Act4`): every second-order stage is one fixed biquad whose
// pole Q is set by a resistor ratio of its input amplifier alone, so high Q needs no large
// component spread; any numerator is formed by summing three taps of the network.
//
// The biquad: an input difference amplifier (R1, R4 to its inverting input, R2, R3 dividing
// between the loop return and the inverted output) drives two first-order all-pass sections,
// each an RC pair (R5-C1, R6-C2) fed by a node and its unity inverse and buffered by a
// follower. With x = s/ω0 (τ = R5·C1 = R6·C2 = 1/ω0) and the loop closed through the two
// all-passes, the nodes carry
//     V(n+2) = −(x + 1)² / (2q·D),  V(n+6) = −(x² − 1) / (2q·D),  V(n+9) = (x − 1)² / (2q·D)
// times the input, D = x² + x/q + 1, when R2 = R4 and R1 = R3 = R4·(2q − 1)/2. The summing
// amplifier (R10 feedback, R7, R8, R9 from the taps or their inverses) adds e1, e2, e3 of
// these: the three shapes span every quadratic numerator. Tap weights with
// k1 = 2/(2q + 1), k2 = (2q − 1)/(2q + 1), so (k2 + 1)/k1 = 2q:
//     e2 = (k2 + 1)(N2 − N0/D0)/(2 k1)
//     e1 = (k2 + 1)(N2 − n1/ω0 + N0/D0)/(4 k1)
//     e3 = −(k2 + 1)(N2 + n1/ω0 + N0/D0)/(4 k1)
// The stage realises σ·g·(N2 s² − n1 s + N0)/(D2 s² + D1 s + D0) with σ = ±1 (−1 when the
// e3 weight is negative): its magnitude is the stage's exactly; an s term, which in this
// window's designs stands alone (bandpass), comes out inverted with the whole stage.
//
// First-order stages are the inverting integrator and differentiator of the multiple-feedback
// window, with an op-amp gain of 100000.
#pragma once

#include <array>

#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// Which node each tap of the summing amplifier takes: the node itself or its inverse.
// The e3 tap always takes the second follower's output (n+9).
struct HighQTaps {
    bool e1FromInverse = false;  // "+e1": R7 from n+4 (= −V(n+2)); "-e1": from n+2
    bool e2FromInverse = false;  // "-e2": R8 from n+7 (= −V(n+6)); "+e2": from n+6
    // The schematic variant of the stage circuit: bit 0 "+e1", bit 1 "-e2".
    int variant() const { return (e1FromInverse ? 1 : 0) | (e2FromInverse ? 2 : 0); }
    static HighQTaps fromVariant(int variant) { return {(variant & 1) != 0, (variant & 2) != 0}; }
};

// The values of a high-Q biquad: resistors in ohms, capacitors in µF, weights as used (after
// their 15-digit text round trip).
struct HighQBiquadValues {
    double q = 0;
    double k1 = 0, k2 = 0;
    std::array<double, 3> e{};   // e1, e2, e3; a weight of exactly 0 becomes 1E-10
    std::array<double, 10> R{};  // R1..R10; R7..R9 as magnitudes after the tap choice
    double C1 = 0, C2 = 0;       // µF
    HighQTaps taps;
};

// The weight that stands for a zero weight (its resistor is then practically open).
inline constexpr double highQZeroWeight = 0.0000000001;
// Above this a tap resistor is printed "INFINITY".
inline constexpr double highQOpenTap = 1e10;

// The biquad of a second-order stage (ω0 = √D0 normalised, q = √D0/D1, g the stage gain).
HighQBiquadValues highQBiquadValues(const StagePolynomial& p, double g, double denorm);

// The biquad's elements from node n (output n+11), in DEFAULT.NET order: R1, R2, R4, R3, R5,
// R6, R9, R7, R8, R10, C1, C2, the input amplifier (output to ground with n+2 as reference),
// the two followers, the summing amplifier (output to ground with n+11 as reference), and the
// two unity inverters (n+4 = −V(n+2), n+7 = −V(n+6)).
std::vector<Element> highQBiquadElements(const HighQBiquadValues& v, int n);

// The component list printed under the biquad's schematic.
std::vector<std::string> highQBiquadLines(const HighQBiquadValues& v);

class HighQStages : public StageDesigner {
  public:
    std::string windowName() const override { return "Act4"; }
    // The netlist names the summed-numerator family of circuits it belongs to.
    std::string commentPrefix() const override { return ";ACTIVE STATE-VARIABLE "; }
    StageCircuit design(const StageInput& input) const override;
    // The state-variable window's pairing; the stage gain is the frame's.
    StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor) const override;
    bool acceptsApproximation() const override { return true; }
};

}  // namespace quarnel::core::synthesis::active
