// Multiple-feedback stages (window `Act1`): one inverting op-amp per stage with two feedback
// paths, for every stage kind of the active frame, and a notch section for the finite zeros
// of inverse Tchebyscheff and elliptic designs.
//
// Sources: the second-order lowpass, bandpass and highpass are the Rauch (multiple-feedback)
// sections of Huelsman & Allen, "Introduction to the Theory and Design of Active Filters"
// (1980), ch. 4, with the bandpass in the equal-capacitor (Delyiannis-Friend) form and the
// highpass with C1 = C3, C2 = C1/K. The first-order stages are an inverting integrator with
// gain and an inverting differentiator. The notch section is a bridged RC network (resistors
// normalised to 1 Ohm, then scaled by 5 kOhm) around a non-inverting amplifier of gain k1,
// or a follower after a resistive divider when k1 <= 1.
#pragma once

#include <array>

#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// How a notch section meets the wanted gain N = N2·g, given its own high-frequency gain G:
// G > N: input divider RA, rb (4700 Ohm, 4700·N/(G − N)) and a follower in front;
// G < N: a non-inverting amplifier after it (RA = 4700 Ohm feedback, rb = 4700·G/(N − G));
// G = N (single precision): neither (the divider would need an infinite rb).
enum class NotchForm { Divider = 0, Amplifier = 1, Direct = 2 };

// Component values of one MFB stage as printed and written: resistors in ohms, capacitors in
// farads, after the standard-capacitor factor. Unused entries are 0.
struct MfbValues {
    StageKind kind = StageKind::Other;
    std::array<double, 7> R{};  // R1..R7
    std::array<double, 4> C{};  // C1..C4 (first-order stages: C in C[0])
    double RA = 0;
    double rb = 0;
    double k1 = 0;           // notch amplifier gain
    double fact = 1;         // standard-capacitor factor
    double sectionGain = 0;  // notch: G; other kinds: 0
    NotchForm notchForm = NotchForm::Divider;
};

// The component values of a stage (ω0 = √D0, Q = √D0/D1, all in normalised frequency; the
// results are de-normalised with `denorm`).
MfbValues mfbValues(const StageInput& input);

// The elements of the stage starting at node `firstNode`, and its output node.
struct MfbNetwork {
    std::vector<Element> elements;
    int outputNode = 0;
};
MfbNetwork mfbNetwork(const MfbValues& values, int firstNode);

// The component list printed under the schematic.
std::vector<std::string> mfbComponentLines(const MfbValues& values);

class MultipleFeedbackStages : public StageDesigner {
  public:
    std::string windowName() const override { return "Act1"; }
    std::string commentPrefix() const override { return ";ACTIVE MULTIPLE-FEEDBACK "; }
    StageCircuit design(const StageInput& input) const override;
};

}  // namespace quarnel::core::synthesis::active
