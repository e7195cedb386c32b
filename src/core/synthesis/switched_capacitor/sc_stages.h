// Switched-capacitor synthesis: a design whose roots are in x = Z^(-1) (the bilinear design)
// becomes a cascade of switched-capacitor sections. Second-order stages are Martin–Sedra
// biquads (two integrators, eight capacitors, eleven switches; K. Martin and A. S. Sedra,
// "Strays-insensitive switched-capacitor filters", Proc. IEEE 69, 1981); a real pole with a
// real zero gives a first-order section, lowpass type (a zero other than x = 1) or highpass
// type (the zero at x = 1).
//
// The chain: scDesignFrom (zero reordering, edge frequency, θ grid) → formScStage (pairing)
// → addScStageGain (automatic stage gain on the θ grid) → biquadCapacitors /
// firstOrderCapacitors → scStageElements (the stage's switches, capacitors and amplifiers).
// The window's model that walks the stages is core/app/sc_synthesis.h; the netlist file is
// sc_netlist.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/synthesis/active/stage_framework.h"
#include "core/synthesis/circuit.h"

namespace quarnel::core::synthesis::sc {

using active::PairingCursor;
using active::StagePolynomial;

// Open-loop gain of the amplifiers of a switched-capacitor netlist.
inline constexpr double scAmplifierGain = 100000;

inline constexpr int scGridPoints = 102;

// The design as the switched-capacitor window holds it.
struct ScDesign {
    design::Design file;  // zeros reordered (a real zero first when their number is odd); fh
                          // 0 for lowpass and highpass
    double fe = 0;        // edge frequency, Hz: fh for bandpass and bandstop, else |f1|
    double theta = 0;     // edge angle per sample, 2π·fe/fs (radians)
    // The grid in radians per sample: W(i) = 0.00001 + (i − 1)·θ/50 for i = 1..101 (0 to 2·fe)
    // and W(102) = π (half the sampling frequency).
    std::array<double, scGridPoints> W{};
};

// Moves a real zero to the front when the number of zeros is odd: a bubble pass that carries
// every zero with an imaginary part of exactly 0 towards the front, keeping conjugates
// adjacent.
void reorderOddZeros(std::vector<std::complex<double>>& zeros);

ScDesign scDesignFrom(const design::Design& file);

// The edge angle θ = 2π·fe/fs of a design (fe = fh for bandpass and bandstop, |f1| for
// lowpass and highpass), radians per sample; 0 without a sampling frequency.
double scEdgeAngle(const design::Design& file);
// fe recomputed from θ: θ·fs/2π, Hz.
double scEdgeFrequency(const design::Design& file);

// Forms the next stage in x = Z^(-1). Pole IT and zero IG both real: a first-order stage
// (x + N0)/(x + D0) with N0 = −z, D0 = −p; otherwise a second-order stage from poles IT,
// IT+1 and zeros IG, IG+1: (x² + n1 x + N0)/(x² + D1 x + D0). A root beyond its list reads
// as 0.
StagePolynomial formScStage(const design::Design& design, PairingCursor& cursor);

// Whether the cursor has used every pole.
bool allPolesUsed(const design::Design& design, const PairingCursor& cursor);

// The number of stages the pairing forms (a wide bandpass of odd order makes two first-order
// stages, so this is not always (NP + 1)/2).
int scStageCount(const design::Design& design);

// |N(e^{-jω})|² / |D(e^{-jω})|² of a stage at ω radians per sample, the numerator replaced by
// 9.999999E-21 where it is exactly 0.
double scStageMagnitudeSquared(const StagePolynomial& p, double omega);

// The cumulative squared magnitude of the cascade on the grid (1 at the start).
struct ScResponse {
    std::array<double, scGridPoints> M;
    ScResponse() { M.fill(1.0); }
};

// Adds a stage: M ← M·|stage|², g = 1/√max M, M ← g²·M, so the cascade so far peaks at 1 on
// the grid (the point at half the sampling frequency included). First-order stages return
// −g (the section inverts). A cascade that is zero everywhere keeps g = ±1.
double addScStageGain(ScResponse& response, const ScDesign& design, const StagePolynomial& p);

// ---- Capacitors ----

// The biquad's coefficients and capacitors (C1..C8 in farads, index 0 = C1).
struct BiquadCapacitors {
    double k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0;
    std::array<double, 8> C{};
};

// The coefficients of a biquad realising g·(N2 x² + n1 x + N0)/(x² + D1 x + D0).
struct BiquadCoefficients {
    double k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0;
};
BiquadCoefficients biquadCoefficients(const StagePolynomial& p, double g);

// Group A (C2, C5, C7 from 1 pF, the smaller of C5 and C7 raised to 1 pF when below) and
// group B (C1, C4, C8, C3, C6 from 1 pF, divided by the smallest non-zero ratio).
BiquadCapacitors scaleBiquad(const BiquadCoefficients& k);

// The first-order section realising g·(n1 x + N0)/(x + D0): C1..C4 in farads, the smallest
// of C2 and the non-zero C4, C3, C1 at 1 pF. The gain g·n1 sits in C3 and the zero −N0/n1 in
// C1, so a user gain (which scales n1 and N0 alike) leaves the zero where it is. A negative
// C1 is realised with the input switches on swapped phases (`swapped`); C1 = 0 is the
// highpass-type section (zero at x = 1). `g` is returned with the sign that keeps C3 ≥ 0.
struct FirstOrderCapacitors {
    std::array<double, 4> C{};
    bool swapped = false;
    bool highpassType = false;
    double g = 1;
};
FirstOrderCapacitors firstOrderCapacitors(const StagePolynomial& p, double g);

// ---- The stage's elements ----

enum class ScStageKind { BiquadWithInputSwitch, Biquad, FirstOrderLowpass, FirstOrderHighpass };

struct ScStageInput {
    StagePolynomial polynomial;  // numerator already multiplied by the user gain u
    double g = 1;                // stage gain as addScStageGain gave it
    int stage = 1;               // 1-based
    int order = 0;               // NP of the design
    int baseNode = 0;            // the previous stage's output node (0 for the first stage)
};

struct ScStage {
    ScStageKind kind = ScStageKind::Biquad;
    BiquadCapacitors biquad;     // biquads
    FirstOrderCapacitors first;  // first-order sections
    std::vector<std::string> capacitorLines;  // as printed under the schematic
    std::vector<Element> elements;            // switches, capacitors (pF), amplifiers in order
    int outputNode = 0;
};

// Capacitors and elements of a stage. The section's input is the previous stage's output
// (node 1, the source, for the first stage); a biquad that is the first stage of an
// even-order design samples the source through an extra switch.
ScStage designScStage(const ScStageInput& input);

// ---- Texts ----

// " THE QUADRATIC FUNCTION FOR STAGE  1 OF 2 IS ".
std::string scStageHeading(int stage, int total);
// " ( .1 Z^(-2)+ .2 Z^(-1)+ .1 ) /( 1 Z^(-2)+-2.6 Z^(-1)+ 4.2 )": the numerator times g,
// single precision.
std::string scStagePolynomialLine(const StagePolynomial& p, double g);

}  // namespace quarnel::core::synthesis::sc
