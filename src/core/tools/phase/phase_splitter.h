// `Phasevb`: a wideband 90° phase-difference network: two all-pass networks A and B whose
// phases differ by 90° within an equiripple error over F1…F2 (the elliptic-function solution
// of Darlington and Orchard: the pole frequencies follow from Jacobi theta-function series in
// the nome of the band ratio). Each pole is one first-order all-pass stage (s − a)/(s + a);
// the poles alternate between the networks.
//
// Orchard, "Synthesis of wideband two-phase networks", Wireless Engineer 27 (1950); Bedrosian,
// "Normalized design of 90° phase-difference networks", IRE Trans. CT-7 (1960).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/tfl_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::tools::phase {

// What the design is given: a pole count, a phase tolerance or a sideband rejection.
enum class PhaseGiven { Poles = 1, Tolerance = 2, Rejection = 3 };

struct PhaseSpec {
    PhaseGiven given = PhaseGiven::Poles;
    double value = 0;  // poles (1..30, rounded), tolerance in degrees (.001..10), rejection in
                       // dB (10..100, used as negative)
    double f1 = 0;     // Hz, low end of the band
    double f2 = 0;     // Hz, high end
};

enum class PhaseField { Poles, Tolerance, Rejection, F1, F2 };

struct PhaseMessage {
    std::string text;
    PhaseField field = PhaseField::Poles;
    bool operator==(const PhaseMessage&) const = default;
};

// The checks of "&Calculate": the chosen quantity's range, then F1 > 0, then F2 > F1, then
// both from 1E-06 to 1E+12 Hz. designPhaseSplitter adds one more after computing: pole
// values that are not finite numbers.
std::vector<PhaseMessage> checkPhaseSpec(const PhaseSpec& spec);

// The nome q of the modulus k (0 < k < 1): from (1 − k²)^(1/4), by its binomial series to
// k^24 for k ≤ 0.7, and the nome series to 15·q0^9 (A&S 17.3.21); within ten parts per
// million (worst at k = 0.7, where the binomial series is cut off).
double nomeOf(double k);

// One network: its poles, rad/s normalised to F (all-pass stages (s − a)/(s + a), a > 0).
struct PhaseNetwork {
    std::vector<int> poleNumbers;       // 1-based pole numbers (odd for A, even for B)
    std::vector<double> a;              // 2π·p(i), p(i) = f(i)/F
    std::vector<double> numerator;      // Π(s − a), constant term first (n + 1 values)
    std::vector<double> denominator;    // Π(s + a), constant term first
};

struct PhaseDesign {
    std::vector<PhaseMessage> messages;  // non-empty: nothing was computed
    int n = 0;                // total poles
    double r = 0, k = 0;      // band ratio F2/F1 and modulus 1/R
    double f = 0;             // geometric centre √(F1·F2), Hz
    double f1 = 0, f2 = 0;    // the band edges, Hz
    double q = 0;             // nome of k
    double kNome = 0;         // the complementary nome K = exp(π²/ln q)
    double predictedTolerance = 0;  // 229.183·K^N, degrees
    double predictedRejection = 0;  // 8.68589·ln(tan(2·K^N)), dB
    double tolerance = 0;           // phase error at the band edge from the poles, degrees:
                                    // the largest error over F1…F2 (the ripple is equal)
    double rejection = 0;           // dB (negative)
    std::vector<double> p;          // normalised pole values p(1..N) (index 0: pole 1)
    std::vector<double> frequencies;  // f(i) = p(i)·F, Hz
    PhaseNetwork networkA, networkB;
};

PhaseDesign designPhaseSplitter(const PhaseSpec& spec);

// The "Table Of Values" text: the first TOL line, the header, one row per pair of poles
// (A: frequency, resistor for 0.01 µF, ".01uf" at columns 1, 15, 30; B at 42, 56, 70), and
// the TOL line of the computed poles.
std::string phaseTable(const PhaseDesign& design);

// The transfer-function text of a network ("A-NETWORK" or "B-NETWORK").
std::string networkText(const PhaseNetwork& network, const std::string& name, double f);

// A network as a transfer-function file in pole-zero form: gain 1, Ωn = F, zeros a_j and poles
// −a_j, and F1 and F2 as its band frequencies.
workfiles::TransferFunctionFile networkFile(const PhaseNetwork& network, const PhaseSpec& spec,
                                            double f);

// "&Calculate" with its working files: "default1.net" and "default2.net" hold the A- and
// B-network files when the checks pass, and are emptied when they fail; the two are replaced
// together (a write error leaves both as they were and throws std::runtime_error naming the
// file).
PhaseDesign runPhaseSplitter(const workfiles::WorkFolder& folder, const PhaseSpec& spec);

// Phases of both networks and their difference A − B over a frequency list (Hz), in degrees;
// the phase of each first-order stage is −2·atan(ω/a), so the phases fall from 0 without
// wrapping. The difference is near +90° in the band for an even pole count and near −90° for
// an odd one; `nominal` is that ±90° and `error` = difference − nominal, the deviation the
// design's tolerance bounds over F1…F2.
struct PhaseCurves {
    std::vector<double> frequency, phaseA, phaseB, difference, error;
    double nominal = 90;
};
PhaseCurves phaseCurves(const PhaseDesign& design, const std::vector<double>& frequencies);

}  // namespace quarnel::core::tools::phase
