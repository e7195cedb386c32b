// `gdeq`: an all-pass group-delay equalizer of order M (1..40) for an analog lowpass design,
// placed so that the total delay (filter + equalizer) is equiripple over the passband 0..f1.
//
// The passband is sampled on a grid of G + 1 points (G = 100, or 1000 for M > 10). Each
// iteration tracks the M + 2 extremal points of the total delay and solves the linearised
// (Newton) equations that make the delay alternate about a level τ0 with peak-to-peak ripple
// δ at those points, in τ0, δ and the M pole positions (a Remez exchange in the pole real
// and imaginary parts); half of each Newton correction is applied.
//
// The equalizer is P = (M + 1)/2 sections: pair j has poles σ_j ± j·w_j and zeros −σ_j ± j·w_j
// (normalised to `denorm`, σ_j < 0); for odd M the last "pair" is a single real pole and zero.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/results/analogpz.h"

namespace quarnel::core::results {

inline constexpr int maxEqualizerOrder = 40;
inline constexpr int equalizerIterationLimit = 100;

// The iteration stops when the sum of the absolute corrections of one step (rad/s) falls below
// this fraction of the passband edge 2π·f1: the pole positions are then settled to far better
// than the grid resolves.
inline constexpr double equalizerConvergence = 1e-7;

struct EqualizerSection {
    double sigma = 0;  // real part of the poles, normalised (< 0)
    double w = 0;      // imaginary part, normalised (0 for the single real pole of odd M)
};

struct EqualizerOutcome {
    int order = 0;                 // M
    int gridPoints = 0;            // G + 1
    std::vector<EqualizerSection> initial;   // the placement the iteration starts from
    std::vector<EqualizerSection> sections;  // as reached
    int iterations = 0;
    bool converged = false;
    // "THERE IS NO UNIQUE SOLUTION", "THE DETERMINATE IS LESS THAN 1E-10, THE SOLUTION MAY
    // NOT BE VALID" or "Cannot converge" when the iteration was left so.
    std::vector<std::string> messages;
    double level = 0;   // τ0 of the last solved system, seconds
    double ripple = 0;  // δ of the last solved system: peak-to-peak, seconds
    // The delay over the grid at the equalizer reached (seconds); frequencies in Hz.
    std::vector<double> gridFrequency, filterDelay, totalDelay;
    // The filter with its equalizer: n + M poles and NZ + M zeros, the equalizer's after the
    // filter's; every other value as the design had it.
    design::Design equalized;
    std::string report;  // the lines the window shows before it hands over
};

// Computes the equalizer of an analog lowpass design (normalised poles, `denorm`, the passband
// edge `lowpassF1`). nullopt when M is outside 1..40 or the design has no passband edge or
// no poles: nothing is computed.
std::optional<EqualizerOutcome> equalizeGroupDelay(const design::Design& design, int order);

// The equalizer can be offered: an Active Lowpass design.
bool equalizerOffered(const design::Design& design);

}  // namespace quarnel::core::results
