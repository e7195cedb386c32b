// Normalised element values of a doubly terminated Butterworth or Tchebyscheff (type I) LC
// ladder between arbitrary source and load resistances, and the order in which they are placed
// from the source.
//
// The element values follow Takahasi's closed formulas for unequal terminations (Zverev,
// Handbook of Filter Synthesis, sec. 3.6; Matthaei, Young & Jones, sec. 4.05): with
// a(k) = sin((2k-1)π/2n) and the termination factor K2 = 4R/(R+1)², R the resistance ratio,
//   g(1) = 2a(1)/(X - Y),
//   g(k) = 4a(k-1)a(k) / (b(k) g(k-1)),  b(k) = X² + Y² - 2XY cos((k-1)π/n) [+ sin²((k-1)π/n)],
// where Butterworth has X = 1, Y = (1 - K2)^(1/2n) and Tchebyscheff X = sinh(B/n),
// Y = sinh(asinh(√(1 - K2)/ε)/n), B = asinh(1/ε), the sine term only for Tchebyscheff.
// An even-order Tchebyscheff ladder has loss at zero frequency, so it needs unequal
// terminations; when the requested ratio cannot give that loss the load is replaced by the
// nearest realisable one, R = coth²(B/2).
#pragma once

#include <string>
#include <vector>

#include "core/common/codes.h"

namespace quarnel::core::synthesis::passive {

// The load value that stands for an infinite (open) load, ohms.
inline constexpr double infiniteLoad = 1e8;

struct LadderRequest {
    Family family = Family::Butterworth;  // Butterworth or Tchebyscheff
    int n = 1;                            // prototype order, 1..40
    double rippleDb = 0;                  // Tchebyscheff passband ripple, dB (> 0)
    double rsource = 50;                  // ohms; 0 is a voltage source (computed as 0.1 ohm)
    double rout = 50;                     // ohms; >= infiniteLoad is an open load
    int dual1 = 0;                        // 1: first component series, 0: parallel (shunt)
};

struct LadderPrototype {
    // G(1..n) stored from index 0, in ladder order from the source: the normalised values
    // (1 rad/s, 1 ohm) of the elements, to be scaled by `rref`.
    std::vector<double> elements;
    double rref = 1;     // reference resistance the elements are normalised to, ohms
    double rsource = 0;  // source resistance computed with (0 became 0.1), ohms
    double rout = 0;     // load resistance realised (replaced when unrealisable), ohms
    int dual1 = 0;       // placement flag after the even-order rules (see ladderPrototype)
    // Report lines for an unrealisable even-order Tchebyscheff termination (else empty).
    std::vector<std::string> reportLines;
};

// The prototype with its element order and placement flag. The placement flag `dual1` chooses
// the branch kind of element k (1-based) in `butterandtcheb`: Butterworth elements are shunt
// branches when (n - k) mod 2 = dual1, Tchebyscheff ones when k mod 2 = 1 - dual1. For even
// orders the termination ratio fixes it (a series branch first when the load exceeds the
// source); an open load always puts a shunt capacitor at the load end.
LadderPrototype ladderPrototype(const LadderRequest& request);

}  // namespace quarnel::core::synthesis::passive
