// `gdeq`: an all-pass group-delay equalizer of order M (1..40) for an analog lowpass design,
// placed so that the total delay (filter + equalizer) varies as little as possible over the
// passband 0..f1, ideally equiripple.
//
// Method. The passband is sampled on a grid of G + 1 points (G = 100, or 1000 for M > 10).
// The equalizer is a cascade of all-pass sections, M/2 of second order (s² − b·s + c)/(s² +
// b·s + c) and, for odd M, one of first order (s − a)/(s + a). The iteration works on the
// logarithms of c and a and on a Q parameter of b: every value it can reach is a stable section (poles in the left
// half plane, zeros their mirror images), a complex pair or two real poles alike, so a step
// can neither push a pole across the jω axis nor stall where a pair meets the real axis.
// The pairs are parameterised so that their pole Q stays below a bound, the larger of 5 and
// twice the filter's highest pole Q (`equalizerQFloor`, `equalizerQFilterMultiple`). The fit
// sees the passband only; above it, a pair of Q near its resonance ω0 adds a delay peak of
// about 4Q/ω0. Unbounded, the equiripple optima of some orders use a pair of Q in the hundreds
// just above the band edge, whose skirt shapes the last ripple (the 5th-order Butterworth at
// M = 4: Q 557 at 1055 Hz, a peak of 0.3 s over a 1.2 ms level), and sections of no use in the
// band park their poles on the jω axis there: a delay spike where the filter still passes
// most of the signal, severe ringing, and a section no one would build. A sweep over four
// families (0.5 dB, 50 dB), filter orders 2..10 and M = 1..12 (420 equalizers), counting the
// results equiripple / settled but not equiripple / not settled / not applied and the largest
// total delay on f1..1.5 f1 over the passband level τ0:
//
//      Q bound               equiripple  settled  not settled  not applied  worst above band
//      max(1000, 2·Qf)          177        173        67            3         814  (> 2: 45)
//      max(20, 3·Qf)            152        201        64            3          15  (> 2: 48)
//      max(10, 3·Qf)            140        213        64            3         6.9  (> 2: 34)
//      max(5, 2·Qf)             131        220        66            3         2.5  (> 2:  3)
//      max(3, Qf)               121        232        64            3         2.0  (> 2:  1)
//
// A bound of 10 or 20 still leaves peaks of 7 and 15 times the level; 5 keeps the delay on
// f1..1.5 f1 below 2.5 τ0 everywhere (a 10th-order elliptic filter alone reaches 2 there) and
// most equiripple results. Farther out, where the filter attenuates by 10 dB or more, a hump
// of Q 5 may reach about 3 τ0 (3.2 for the 3rd-order Butterworth at M = 3, at 1.6 f1). A
// bound of 3 costs ten more equiripple results for a small gain. Twice the filter's own Q
// lets a filter of sharp poles have sections matching its band-edge delay peak (in the
// sweep, max(5, Qf) gives the same counts to within one). Where a pair ends at the bound, a sharper one would have
// lowered the ripple: the outcome says so (`qLimited`) and its message names the bound.
//
//  1. Starting placements: the sections spread evenly over the band at the real part of the
//     filter's pole nearest the axis; and, from the equalizers of the lower orders found on
//     the way up to M: the one of order M − 1 with a real pole added far above the band (a
//     start as good as order M − 1 was, so order M never ends worse), at the band edge and
//     at a third of it; the one of order M − 2 with a pair added at the deepest dip of its
//     delay, broad and narrow. Above order 12 (the 1001-point grid) only the far pole and
//     the broad pair, to keep order 40 within seconds.
//  2. From each start, the p-th power norm of the deviation from a free level τ0 is minimised
//     for p = 2, 4, ... 256 (damped Gauss-Newton steps, each accepted only when it lowers that
//     norm). A large p weights the worst deviations; this finds the region of the
//     best peak-to-peak delay reliably where a Newton iteration on the extremal points
//     started from a poor placement overshoots, cycles between extremal sets or collides poles.
//  3. Remez exchange: the extremal points (local extrema of the total delay within 80 % of its
//     largest deviation, at most M + 2) give the Newton linearisation τ(ω_k) + J_k·Δ = τ0 ±
//     δ/2 in τ0, δ and the M coefficients; its least-norm solution is the step, shortened by
//     halving until the peak-to-peak delay over the grid decreases. Far from the solution a
//     full or half Newton step can raise the ripple; the backtracking rules that out.
//  4. The best result over the starts is kept.
//
// Convergence bound: the equalizer is equiripple when the total delay has M + 2 alternating
// extrema on the grid whose deviations from the level agree to within 0.1 % of the half
// ripple δ/2 (equiripple delay, in seconds, relative to the ripple it shows).
// Where the best delay found has fewer extrema at the ripple (the optimum of order M is the
// one of a lower order, a section adding nothing; or the band-edge peak of a Tchebyscheff or
// elliptic filter, which a low order cannot follow, leaves non-alternating extrema), that
// equalizer is kept with a message saying so. An equalizer that lowers the filter's own
// peak-to-peak delay by less than 1 % is not applied: the results show the filter alone,
// and the message says so.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/results/analogpz.h"

namespace quarnel::core::results {

inline constexpr int maxEqualizerOrder = 40;
// Newton steps of the exchange, per starting placement.
inline constexpr int equalizerIterationLimit = 100;
// The extremal deviations agree to this fraction of the half ripple when equiripple.
inline constexpr double equiripplePrecision = 1e-3;
// The equalizer's pole Q is at most the larger of these: a floor, and a multiple of the
// filter's highest pole Q (see the sweep above).
inline constexpr double equalizerQFloor = 5;
inline constexpr double equalizerQFilterMultiple = 2;
// An equalizer is applied only when it lowers the filter's peak-to-peak delay by this fraction.
inline constexpr double equalizerLeastGain = 0.01;

struct EqualizerOutcome {
    int order = 0;      // M
    int gridPoints = 0;  // G + 1
    // The evenly spread placement the iteration starts from (normalised poles, one per pole
    // of the upper half plane and the real pole of odd M).
    std::vector<std::complex<double>> initialPoles;
    // The equalizer's M poles (normalised; its zeros are their mirror images); empty when no
    // equalizer is applied.
    std::vector<std::complex<double>> poles;
    int iterations = 0;      // exchange steps of the result kept
    // The exchange settled: the extrema at the ripple are equal to the bound above.
    bool converged = false;
    // Converged with M + 2 alternating extrema.
    bool equiripple = false;
    bool applied = false;    // the equalizer lowers the delay variation and is in `equalized`
    double qLimit = 0;       // the bound on the pairs' pole Q for this filter
    // A pair of the equalizer applied sits at that bound: a sharper one would lower the ripple.
    bool qLimited = false;
    std::vector<std::string> messages;  // shown to the user
    double level = 0;   // τ0, the middle of the total delay over the passband, seconds
    double ripple = 0;  // peak-to-peak total delay over the passband grid, seconds
    // Grid frequencies (Hz) of the extrema of the total delay at the ripple.
    std::vector<double> extremalFrequency;
    // The delay over the grid (seconds); frequencies in Hz. `totalDelay` is the filter's
    // alone when no equalizer is applied.
    std::vector<double> gridFrequency, filterDelay, totalDelay;
    // The filter with its equalizer: n + M poles and NZ + M zeros, the equalizer's after the
    // filter's; every other value as the design had it. The design unchanged when no
    // equalizer is applied.
    design::Design equalized;
    std::string report;  // the lines the window shows
    // Set when the equalized transfer function cannot be shown: its coefficients leave the
    // range of the results (sections parked far above the band at high orders). The message
    // names the order and the highest order that fits; `equalized` must not be used then.
    std::optional<std::string> failure;
};

// Computes the equalizer of an analog lowpass design (normalised poles, `denorm`, the passband
// edge `lowpassF1`). nullopt when M is outside 1..40 or the design has no passband edge or
// no poles: nothing is computed.
std::optional<EqualizerOutcome> equalizeGroupDelay(const design::Design& design, int order);

// The equalizer can be offered: an Active Lowpass design.
bool equalizerOffered(const design::Design& design);

}  // namespace quarnel::core::results
