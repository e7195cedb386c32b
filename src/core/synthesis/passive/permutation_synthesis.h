// `Amstutz`: an elliptic lowpass ladder between unequal terminations synthesised from its
// transfer function by the input-impedance method, then converted to the design's band.
//
// With P(s) the transmission polynomial (the zeros), E(s) the Hurwitz denominator (the poles)
// and k = P(0)²/E(0)², the reflection of a lossless two-port between a source of q·R and a
// load of R satisfies M(s)M(-s) = E(s)E(-s) − 4q/(1+q)²·P(s)P(-s)/k; M(s) takes the
// left-half-plane roots of that polynomial (F(s), the characteristic polynomial, when q = 1),
// and Zin = q(E + M)/(E − M). The ladder is extracted trap by trap: at each transmission
// zero w the series inductor is the slope part of the input reactance and the trap a series
// L-C resonant at w, the zeros taken in a permuted order (odd places ascending, even places
// descending, a pseudo-infinite trap last) that keeps the element values positive (Amstutz,
// IEEE Trans. CAS-25, 1978; Saal & Ulbrich, IRE Trans. CT-5, 1958).
//
// Numerics: from order 13 on the zeros and poles crowd the passband edge so closely that the
// expanded coefficients of E, M and of the degree-2n products no longer fix the reactance
// near the traps (they cancel to a few digits there). The expanded polynomials are only
// shown; the reflection zeros are found on a degree-n factor of V held in factored form, and
// the reactance and its slope are evaluated from the factored E and M.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/synthesis/passive/butterandtcheb.h"
#include "core/synthesis/passive/elliptic_ladder.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::passive {

inline constexpr const char* permutationCaption = "Permutation Synthesis";
inline constexpr const char* r1AboveR2Message = "R1 must be less than or equal to R2";
inline constexpr const char* notPassiveMessage = "This is not a passive file.";

// The texts of the `Synthesis` equations window.
struct SynthesisEquations {
    std::string r1, r2;                       // `Text16`, `Text22`
    std::string zeroCount, zeros;             // `Text2`, `Text4`
    std::string poleCount, poles;             // `Text3`, `Text5`
    std::string wx, b;                        // `Text9`, `Text17`
    std::string fFactored, fExpanded;         // `Text8`, `Text23`
    std::string ffFactored, ffExpanded;       // `Text10`, `Text21`
    std::string pFactored;                    // `Text7`
    std::string ppFactored, ppExpanded;       // `Text12`, `Text13`
    std::string eFactored, eExpanded;         // `Text6`, `Text18`
    std::string eeFactored, eeExpanded;       // `Text11`, `Text14`
    std::string mm;                           // `Text15`
    std::string roots;                        // `Text19`
    std::string m;                            // `Text20`
    std::string zin;                          // `Text24`
    std::vector<std::string> extractionOrder;  // `Text1(1..10)`
};

// The polynomials of the synthesis, coefficients in ascending powers of s, normalised to the
// passband edge (1 rad/s) and the load R.
struct PermutationPolynomials {
    std::vector<double> p, e, f, pp, ee, ff, v, m, n, d;
    // The roots of V (empty with q = 1): each left-half-plane root followed by its mirror
    // image in the jω axis.
    std::vector<std::complex<double>> roots;
    double k = 0;
    double q = 1;  // source over load
};

struct PermutationInput {
    design::Design prototype;  // "tfile2": the normalised lowpass function
    std::string r1Text;        // source text (`Text16`)
    std::string r2Text;        // load text (`Text22`)
};

struct PermutationResult {
    LadderResult ladder;                 // report, circuit (band form), section codes
    std::vector<std::string> messages;   // message boxes in order
    bool stopped = false;                // "This is not a passive file."
    SynthesisEquations equations;
    PermutationPolynomials polynomials;
    std::vector<double> trapOrder;       // normalised trap frequencies in extraction order
    TrapLadder lowpass;                  // the extracted lowpass ladder (henries, farads)
    std::vector<std::string> unevenCir;  // "uneven.cir"
    std::vector<std::string> synthesisCir;  // "synthesis.cir"
    bool negativeSeriesInductor = false;    // `neg`
};

// The equations and the synthesis; files are not written.
PermutationResult amstutz(const PermutationInput& input, const workfiles::UnitSettings& units,
                          const TransformState& state);

// The same, writing DEFAULT.NET, "uneven.cir" (working folder) and "synthesis.cir" (its
// "files" folder). Throws std::runtime_error naming a file that cannot be written.
PermutationResult runAmstutz(const workfiles::WorkFolder& folder, const PermutationInput& input,
                             const workfiles::UnitSettings& units, const TransformState& state);

}  // namespace quarnel::core::synthesis::passive
