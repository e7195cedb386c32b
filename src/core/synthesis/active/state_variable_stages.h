// State-variable stages (window `Act2`): every second-order stage is a loop of a summing
// amplifier and two inverting integrators (the highpass, bandpass and lowpass nodes) followed
// by a fourth amplifier that adds the three node voltages with the weights of the stage
// numerator, so any quadratic numerator is realised. The loop is scaled so that all three
// nodes peak at the same level over the grid. A real first pole gives a single-amplifier
// first-order stage.
//
// Source: the Kerwin-Huelsman-Newcomb (KHN) biquad with an output summer, Huelsman & Allen,
// "Introduction to the Theory and Design of Active Filters" (1980), ch. 5; node scaling for
// equal peak levels as in Schaumann & Van Valkenburg, "Design of Analog Filters" (2001),
// ch. 6.
#pragma once

#include <array>

#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// The op-amps of the state-variable window are written with this open-loop gain (a simulator
// models them as voltage-controlled voltage sources of it).
inline constexpr double stateVariableOpAmpGain = 100000;

// The stage input with its numerator multiplied by the magnitude factor (which is then 1):
// for the circuits whose formulas take the factor only through the numerator.
StageInput withMagnitudeFactor(const StageInput& input);

// Stage pairing of this window: a first-order stage only for a real pole 1 of an odd-order
// design (lowpass numerator 1, highpass s, approximation s − z with the first zero); every
// other pole starts a pair. Second-order
// numerators follow the frame's band and family rules, with bandstop numerators
// s² + |z|², and for the stages with zeros the s-coefficient −(re z1 + re z2) (zero for zeros
// on the imaginary axis, below 10^-5 of re z1).
StagePolynomial stateVariableStage(const ActiveDesign& design, PairingCursor& cursor);

// Adds a stage to the cascade: the node peaks of a second-order stage come from the
// normalised cascade before it; the gain is the frame's (addStageGain: the cascade times g²
// peaks at 1 over the whole grid).
StageGain stateVariableGain(CumulativeResponse& response, const FrequencyGrid& grid,
                            const StagePolynomial& p);

// Component values of a biquad: resistors in ohms, capacitors in µF. A summing resistor
// whose numerator coefficient is 0 is 0 (open). Integrator resistors R2, R3 lie in
// [1 kΩ, 1 MΩ], their capacitors moved in decades from 0.01 µF.
struct BiquadValues {
    std::array<double, 8> R{};  // R1..R8 (R6, R7, R8: highpass, bandpass, lowpass summing)
    double c1 = 0;              // µF, first integrator
    double c2 = 0;              // µF, second integrator
};

// `bigmag` scales the numerator of the design's first stage (1 otherwise).
BiquadValues biquadValues(const StageInput& input, double bigmag = 1);

// The biquad's elements from node n: highpass node n+3, bandpass n+5, lowpass n+7, output n+9.
std::vector<Element> biquadElements(const BiquadValues& v, int n);
std::vector<std::string> biquadComponentLines(const BiquadValues& v);

// A first-order section with a real zero, (n1·s + N0)/(s + D0): an inverting lowpass
// R1, R2 ∥ C1 and an inverting summer R4, R5 that adds the input through the series C2-R3
// (both time constants 1/D0). Its zero lies at +|N0|/n1, the mirror of the wanted one; the
// magnitude is the same. Resistors in ohms, capacitors in farads after the standard-capacitor
// rule (one factor per capacitor).
struct RealZeroValues {
    std::array<double, 5> R{};  // R1..R5
    double c1 = 0;
    double c2 = 0;
};
RealZeroValues realZeroValues(const StageInput& input, double bigmag = 1);
std::vector<Element> realZeroElements(const RealZeroValues& v, int n);  // output n+5
std::vector<std::string> realZeroComponentLines(const RealZeroValues& v);
// The whole section as a stage circuit (kind FirstOrderRealZero, output node n+5).
StageCircuit realZeroSection(const StageInput& input);

class StateVariableStages : public StageDesigner {
  public:
    std::string windowName() const override { return "Act2"; }
    std::string commentPrefix() const override { return ";ACTIVE STATE-VARIABLE "; }
    StageCircuit design(const StageInput& input) const override;
    StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor) const override {
        return stateVariableStage(design, cursor);
    }
    StageGain addStage(CumulativeResponse& response, const FrequencyGrid& grid,
                       const StagePolynomial& p) const override {
        return stateVariableGain(response, grid, p);
    }
    bool acceptsApproximation() const override { return true; }
};

}  // namespace quarnel::core::synthesis::active
