// Remez exchange for linear-phase FIR filters with even symmetry (h(n) = h(N-1-n)).
//
// The algorithm is the multiple-band Parks-McClellan design in the form of
// J. H. McClellan, T. W. Parks, L. R. Rabiner, "A Computer Program for Designing Optimum FIR
// Linear Phase Digital Filters", IEEE Trans. Audio Electroacoust. AU-21 (1973) 506-526:
// a dense frequency grid, barycentric Lagrange interpolation through the extremal set, and
// the coefficients by an inverse DFT of the interpolant sampled at equally spaced abscissae
// (with an abscissa map that stretches the used part of [-1, 1] when the grid does not cover
// 0..0.5). The exchange itself replaces the whole extremal set in each iteration by the
// alternating extrema of the error on the whole grid (the multiple exchange of E. Ya. Remez,
// as made robust for long filters by S.-I. Filip, "A Robust and Scalable Implementation of
// the Parks-McClellan Algorithm for Designing FIR Filters", ACM TOMS 43 (2016)), with the
// interpolation weights and the levelled deviation in long double.
//
// All frequencies here are fractions of the sampling frequency, 0..0.5. Every angle below uses
// the program's ten-digit π (piTen, core/common/pi.h).
#pragma once

#include <optional>
#include <vector>

#include "core/common/pi.h"

namespace quarnel::core::fir {

// One approximation band: edges as fractions of the sampling frequency (lower <= upper,
// both in 0..0.5), the desired amplitude and the weight of the error in that band.
struct RemezBand {
    double lower = 0;
    double upper = 0;
    double desired = 0;
    double weight = 1;
};

struct RemezProblem {
    int taps = 0;                  // filter length N, 3..513
    std::vector<RemezBand> bands;  // ascending and not overlapping
    int gridDensity = 16;          // grid points per extremal frequency
};

// Number of distinct coefficients r = Int(N/2) + (N mod 2); the extremal set has r + 1 points.
constexpr int distinctCoefficients(int taps) {
    return taps / 2 + taps % 2;
}

// The dense grid, G points in ascending frequency. Points are laid from each band's lower
// edge at the step 0.5/(density*r); the last point of a band is moved onto its upper edge.
// For even N the point nearest 0.5 is dropped when above 0.5 - step, and the problem is
// rewritten for the cosine series of Q(f) = H(f)/cos(pi*f): desired/cos, weight*cos.
struct DenseGrid {
    std::vector<double> frequency;  // fraction of fs
    std::vector<double> desired;
    std::vector<double> weight;
    std::vector<int> bandStart;  // index of the first point of each band
};

DenseGrid denseGrid(const RemezProblem& problem);

enum class RemezOutcome {
    // The largest weighted error on the grid equals the levelled deviation (to 1E-9 of it, or
    // to the rounding level of the interpolant when the optimum lies near it). Where the
    // optimum lies far below the rounding of double (a filter several times longer than its
    // bands need), the converged design of about half the length, centred in the requested
    // length, is the filter: then its iterations, deviations and extremal set are reported,
    // and `deviation` is the largest weighted error of the taps on this length's grid.
    Converged,
    IterationLimit,    // 25 iterations without convergence
    StoppedImproving,  // the deviation stopped growing or the error lost its alternation
};

struct RemezSolution {
    // The deviation of every iteration as computed by the interpolation formula, before its
    // sign is taken off (it may be negative), in iteration order.
    std::vector<double> iterationDeviations;
    double deviation = 0;  // final deviation (non-negative), weighted error units
    int iterations = 0;    // iterations counted, 1..26 (26: the limit of 25 was passed)
    // A design that did not converge carries the set whose interpolant came closest.
    RemezOutcome outcome = RemezOutcome::Converged;
    // Cosine-series coefficients alpha(1..r+2), stored from index 0.
    std::vector<double> alpha;
    // The filter h(0..N-1), symmetric.
    std::vector<double> taps;
    // Extremal frequencies of the last interpolation, r + 1 values (fewer for a centred
    // shorter design), fraction of fs.
    std::vector<double> extremalFrequencies;
};

// Designs the filter. Requires taps >= 3 (the workbench asks for at most 513; lengths of a
// few thousand work) and at least one band with a grid point;
// callers check their input first (the design driver reports bad input as a message).
RemezSolution remezExchange(const RemezProblem& problem);

// The exchange's vector kernels are built for 8, 4 and 2 lanes (AVX-512, AVX2 and the x86-64
// baseline) and remezExchange runs the widest the processor has; every width gives the same
// design, bit for bit. This runs the build of the given width instead (for comparing them);
// nothing where the processor or this build has no such width.
std::optional<RemezSolution> remezExchangeOnLanes(const RemezProblem& problem, int lanes);

// The symmetric impulse response h(0..N-1) from the cosine-series coefficients alpha(1..r+2)
// (stored from index 0) of a filter of length N.
std::vector<double> impulseFromAlpha(const std::vector<double>& alpha, int taps);

}  // namespace quarnel::core::fir
