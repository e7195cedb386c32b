// Third-order single op-amp section (window `Act5`): a whole third-order Butterworth or
// Tchebyscheff lowpass or highpass in one unity-gain positive-feedback circuit, three RC
// sections around one op-amp wired as a follower.
//
// Lowpass (nodes 1 input, 5 output): R1 1-2, R2 2-3, R3 3-4 in series, C1 from 2 and C3 from 4
// to ground, C2 from 3 back to the output, the follower buffering node 4. With equal
// resistors R = 1 the transfer function is D0/(s³ + D2 s² + D1 s + D0) when
//     D2 = 2/C2 + 2/C1   (C1 the root of 2c³ − 2(D1/D0)c² + 3(D2/D0)c − 6/D0)
//     D0 = 1/(C1·C2·C3).
// Highpass: the RC dual, capacitors in series and R1, R3 to ground, R2 to the output; with
// equal capacitors the resistors are the reciprocals of the lowpass capacitors of the same
// cubic (R1 the root of 6D0r³ − 3D1r² + 2D2r − 2).
//
// The cubic's root is found by Newton's method from near 1; the iteration is bounded and a
// design whose iteration finds no root, or whose root gives a capacitor or resistor that is
// not positive, is reported as not realisable.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// The normalised denominator s³ + D2 s² + D1 s + D0 of a third-order design.
struct ThirdOrderCubic {
    double D2 = 0, D1 = 0, D0 = 0;
};

// The cubic of the design's three poles (one real, one conjugate pair in any order).
// Empty when the design is not of order 3 with exactly one real pole.
std::optional<ThirdOrderCubic> thirdOrderCubic(const ActiveDesign& design);

// Newton's iterations before a root counts as not found.
inline constexpr int thirdOrderNewtonLimit = 100;

struct ThirdOrderValues {
    bool highpass = false;
    std::array<double, 3> R{};  // ohms
    std::array<double, 3> C{};  // farads
    double fact = 1;            // standard-capacitor factor (highpass; 1 for lowpass)
};

// The values, or the message that says why the section cannot be designed.
struct ThirdOrderDesign {
    std::optional<ThirdOrderValues> values;
    std::string error;
};

// The section for the cubic at `denorm` rad/s. `heldResistors` are R1..R3 of the previous
// computation (the standard-capacitor rule's ×10 test); empty for a first computation.
ThirdOrderDesign thirdOrderDesign(const ThirdOrderCubic& cubic, bool highpass, double denorm,
                                  std::span<const double> heldResistors = {});

// DEFAULT.NET elements in order: the three series parts, the three shunt/feedback parts, the
// follower (in+ 4, in− 5, out 5).
std::vector<Element> thirdOrderElements(const ThirdOrderValues& v);

// " R1= ".." C3= " lines printed under the schematic.
std::vector<std::string> thirdOrderLines(const ThirdOrderValues& v);

// The transfer function line at `denorm`: " 2.4E+11/[ s^3 + ... ]" (lowpass) or
// " s^3/[ ... ]" (highpass), numbers in single precision.
std::string thirdOrderTransferLine(const ThirdOrderCubic& cubic, bool highpass, double denorm);

class SingleOpAmpStages : public StageDesigner {
  public:
    std::string windowName() const override { return "Act5"; }
    std::string commentPrefix() const override { return "; ACTIVE  "; }
    // One section takes all three poles; it has a fixed gain and no cascade to tabulate.
    StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor) const override;
    StageGain addStage(CumulativeResponse& response, const FrequencyGrid& grid,
                       const StagePolynomial& p) const override;
    int stageCount(const ActiveDesign&) const override { return 1; }
    std::string stageHeadingText(int stage, int total) const override;
    std::string stageFunctionLine(const ActiveDesign& design, const StagePolynomial& p,
                                  double g) const override;
    bool hasStageGain() const override { return false; }
    // Kind ThirdOrder, variant 0 lowpass, 1 highpass (only the highpass has report rows); a
    // design the section cannot realise sets `failure` and leaves kind Other.
    StageCircuit design(const StageInput& input) const override;
};

}  // namespace quarnel::core::synthesis::active
