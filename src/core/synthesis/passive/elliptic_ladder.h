// `odd` and `even`: a passive elliptic (Cauer) design as a doubly terminated LC ladder between
// equal resistances.
//
// Odd prototype orders use Amstutz's direct element computation (P. Amstutz, "Elliptic
// approximation and elliptic filter design on small computers", IEEE Trans. CAS-25, 1978):
// two arithmetic-geometric means give the modular ratio, the nome q its theta series, and a
// recursion over the transmission zeros the shunt capacitors and the series tanks of the
// lowpass ladder, normalised to the geometric mean of the passband and stopband edges.
// Even prototype orders use the type-C modification of the same function (one zero moved to
// infinity, the others shifted) so that the ladder is 0 dB at zero frequency between equal
// terminations and ends in a series inductor or, in the dual form, in a shunt capacitor.
//
// The lowpass elements are converted to the band element by element (Zverev, ch. 4); the
// four-element branches of bandpass and bandstop ladders can be rewritten as two simple
// resonators, and for bandpass ladders that begin with a shunt branch with a Norton impedance
// transform of factor K on one of the two tanks (kforward, the product of the factors, scales
// the rest of the ladder and the load as in butterandtcheb.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/synthesis/passive/butterandtcheb.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::passive {

// The section kinds of an elliptic ladder, as the Transform Window looks them up (stored in
// LadderResult::sectioncode by value).
enum class EllipticSection {
    None = 0,
    SeriesCapacitor = 1,  // series capacitor (highpass, series first)
    ShuntPair = 2,        // series L-C in series with a parallel tank, to ground: transformable
    SeriesPair = 3,       // series L-C across a parallel tank in the series arm: transformable
    SeriesTank = 4,       // parallel L-C in the series arm
    SeriesInductor = 5,   // series inductor or series L-C
    Shunt = 6,            // every other shunt branch
};

inline constexpr const char* permutationNegativeMessage =
    "Negative numbers. Try changing K value in the transform, increasing passband ripple, or "
    "reducing filter order.";

// The lowpass ladder of odd order 2n'+1 between resistances R: index 1..n'+1 (index 0 unused).
struct OddPrototype {
    int zeros = 0;                 // n', the number of finite transmission-zero pairs
    std::vector<double> shuntC;    // A(1..n'+1), farads
    std::vector<double> tankL;     // P(1..n'), henries
    std::vector<double> tankC;     // Q(1..n'), farads
    std::vector<double> zeroKHz;   // O(1..n'), resonance of tank k, kHz
    double rippleDb = 0;           // passband ripple that follows from the edges and As
};

// fpKHz, fsKHz: passband and stopband edges (kHz, fs > fp); asDb: minimum stopband loss;
// r: termination (ohms). n' >= 1.
OddPrototype oddPrototype(int nprime, double fpKHz, double fsKHz, double asDb, double r);

// The normalised type-C lowpass function of order 2h and its ladder (passband edge 1 rad/s,
// 1 ohm): zeros at ±j·zeros[k], poles in conjugate pairs (upper first).
struct EvenPrototype {
    int h = 0;
    std::vector<double> zeros;                    // g(k)/F, k = 2..h (h - 1 values)
    std::vector<std::complex<double>> poles;      // -pr/F ± j pi/F, 2h values
    double wx = 0;                                // stopband edge of the type-C function
    double gain = 1;                              // product |poles| / product |zeros|
    // Ladder element data, index 1..h+1 (0 unused): capacitor-position values a(k)·F and
    // tank values F/s(k) (inductance) and s(k)·F/g(k)² (capacitance), all normalised.
    std::vector<double> a, s, g;
    double closing = 0;                           // F/s(1): the closing element, normalised
    double f = 1;                                 // F
    double b = 0;                                 // the constant B of "rational"
};

EvenPrototype evenPrototype(int h, double apDb, double asDb);

// What an elliptic ladder run needs beyond the design file: the main window's source and load
// texts as typed (texts that differ send the design to the permutation synthesis).
struct EllipticInput {
    design::Design design;
    std::string sourceText;
    std::string loadText;
    design::Design prototype;  // "tfile2" of the approximation (odd orders' permutation input)
};

// Extra outputs of an elliptic run.
struct EllipticExtras {
    bool permutation = false;  // the terminations differ: the permutation synthesis follows
    // `even` only: the type-C function in design layout, normalised ("tfile2") and in the band
    // (TFILE), and the "rational" report.
    std::optional<design::Design> prototypeFile;
    std::optional<design::Design> designFile;
    std::string rational;
};

LadderResult odd(const EllipticInput& input, const workfiles::UnitSettings& units,
                 const TransformState& state, EllipticExtras& extras);
LadderResult even(const EllipticInput& input, const workfiles::UnitSettings& units,
                  const TransformState& state, EllipticExtras& extras);

// The same, writing DEFAULT.NET (and for `even` "rational", "tfile2" and TFILE). Throws
// std::runtime_error naming a file that cannot be written.
LadderResult runOdd(const workfiles::WorkFolder& folder, const EllipticInput& input,
                    const workfiles::UnitSettings& units, const TransformState& state,
                    EllipticExtras& extras);
LadderResult runEven(const workfiles::WorkFolder& folder, const EllipticInput& input,
                     const workfiles::UnitSettings& units, const TransformState& state,
                     EllipticExtras& extras);

// A lowpass ladder made by the permutation synthesis, denormalised (henries, farads): from the
// source, series inductor i then trap i (a series L-C to ground), for every trap; the last trap
// is absent (odd orders) or a plain shunt capacitor (even orders).
struct TrapLadder {
    std::vector<double> seriesL;
    std::vector<double> trapL, trapC;  // one fewer than seriesL
    double lastShuntC = 0;            // even orders; 0 when absent
};

// The trap ladder in the band of the design frame, as a circuit and report with the section
// kinds and tank transforms of the elliptic ladders, from the source q·R to the load R (the
// frame's termination). dual1 1: the ladder as it is; dual1 0: its dual (shunt capacitors and
// series tanks) for the duality constant q·R², turned end for end so that it sits between
// the same terminations with the same response (even orders then begin with a series
// inductor and end with a shunt capacitor).
LadderResult trapLadderCircuit(const design::Design& frame, const TrapLadder& ladder, double q,
                               const workfiles::UnitSettings& units, const TransformState& state);

}  // namespace quarnel::core::synthesis::passive
