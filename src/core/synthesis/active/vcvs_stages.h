// VCVS stages (window `Act3`): positive-feedback (Sallen-Key) sections around one op-amp wired
// as a non-inverting amplifier of gain k = 1 + R4/R3, or as a follower when k = 1.
//
// Sources: Sallen & Key, "A Practical Method of Designing RC Active Filters", IRE Trans.
// Circuit Theory CT-2 (1955); the design equations in the form of Huelsman & Allen,
// "Introduction to the Theory and Design of Active Filters" (1980), ch. 4:
//   lowpass   H = k/(R1R2C1C2) / (s² + s(1/(R1C1) + 1/(R2C1) + (1−k)/(R2C2)) + 1/(R1R2C1C2)),
//   bandpass  H = (k/(R1C1))·s / (s² + s(1/(R1C1) + 1/(R3C1) + 1/(R3C2) + (1−k)/(R2C1))
//                                 + (R1 + R2)/(R1R2R3C1C2)),
//   highpass  H = k·s² / (s² + s(1/(R2C1) + 1/(R2C2) + (1−k)/(R1C1)) + 1/(R1R2C1C2)).
// A lowpass or highpass stage whose wanted gain H0 is below 1 runs at k = 1 behind an input
// divider that leaves the source impedance seen by the network unchanged: R1 splits into R1
// (series) and R5 (to ground), or C1 into C1 (series) and C3 (to ground). First-order stages and
// notch sections are the multiple-feedback ones.
#pragma once

#include <array>

#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// Component values of one VCVS biquad as printed and written: resistors in ohms, capacitors in
// farads. Unused entries are 0. Lowpass and highpass: R3 = R4 = 0 for a follower, R5 (lowpass)
// or C3 (highpass) the divider. Bandpass: R3 the network's, R4 and R5 the amplifier's.
struct VcvsValues {
    StageKind kind = StageKind::Other;
    std::array<double, 5> R{};  // R1..R5
    std::array<double, 3> C{};  // C1..C3
    double H0 = 0;              // wanted gain (DC, centre or high-frequency)
    double k = 1;               // amplifier gain 1 + R4/R3
    double fact = 1;            // standard-capacitor factor (highpass)
    bool divider = false;       // lowpass and highpass below unity gain: R5 or C3 present
};

// The capacitor ladder of the lowpass: the next value after `c` in 1, 2.2, 3.3, 4.7, 6.8, 22,
// 33, 47, 68, 220, ... (each step within 0.001 of a ladder mantissa; 10^j is only a start).
double nextLadderCapacitor(double c);

// The values of a second-order lowpass, bandpass or second-order highpass stage (ω0 = √D0,
// Q = √D0/D1 in normalised frequency, de-normalised with `denorm`). Other kinds give
// kind Other.
VcvsValues vcvsValues(const StageInput& input);

// The elements of such a stage starting at node `firstNode`, and its output node.
struct VcvsNetwork {
    std::vector<Element> elements;
    int outputNode = 0;
};
VcvsNetwork vcvsNetwork(const VcvsValues& values, int firstNode);

// The component list printed under the schematic.
std::vector<std::string> vcvsComponentLines(const VcvsValues& values);

// The schematic variants of the lowpass and highpass kinds.
enum class VcvsForm { Direct = 0, Divider = 1 };

class VcvsStages : public StageDesigner {
  public:
    std::string windowName() const override { return "Act3"; }
    std::string commentPrefix() const override { return "; ACTIVE VCVS  "; }
    StageCircuit design(const StageInput& input) const override;
};

}  // namespace quarnel::core::synthesis::active
