// All complex roots of a real polynomial, by Newton-Raphson iteration on a scaled copy of it
// with one-root-at-a-time complex deflation, and the polynomial rebuilt from its roots.
//
// The polynomial is scaled first, x = s·z with s the power of two nearest the geometric mean
// of the magnitudes of its non-zero roots (|c(m)/c(n)|^(1/(n−m)), c(m) the lowest non-zero
// coefficient; a power of two scales without rounding), so that the iteration works on roots
// of magnitude near 1 and the fixed start point and the absolute
// stopping test suit every polynomial. Each root is searched from z = 1.001 + 1.002j; an exact
// zero constant term of the working polynomial gives the root 0 without iteration. A search
// that does not settle in `newtonLimit` steps is tried again from a few other start points;
// when none settles, the point of least |p(z)| met stands in. All roots are then refined
// together on the undeflated polynomial (Aberth-Ehrlich steps), which removes the error the
// deflations pile up on the later roots; a root whose search did not settle and at which p
// still does not vanish to rounding level is marked unsettled, so the caller can tell the
// user. Roots within rounding noise of the real or imaginary axis are put on it.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::core::tools::math {

// Newton steps allowed for one root before it counts as unsettled.
inline constexpr int newtonLimit = 99;
// A root is settled when a step moves the scaled root by less than this in both the real
// and the imaginary part.
inline constexpr double newtonStepTolerance = 1e-10;
// The highest order the finder takes.
inline constexpr int maximumRootOrder = 40;

struct PolynomialRoots {
    // The order actually solved: the given order with the zero highest coefficients dropped.
    int order = 0;
    // The coefficient of x^order.
    double lead = 0;
    // order roots in the order they were found (one per deflation).
    std::vector<std::complex<double>> roots;
    // For each root: false when its Newton search ran out of steps, the best point met stands
    // in for it and the refinement did not bring p to rounding level there.
    std::vector<bool> settled;
    bool allSettled() const;
};

// The roots of Σ c[k]·x^k (c[0] the constant term). Empty when the coefficients hold no
// polynomial of order 1 or more after the zero highest coefficients are dropped, when a
// coefficient is not finite, or when the roots' scale lies beyond the double range (the
// coefficients 1e-300, 1e300 give the root −1e-600).
std::optional<PolynomialRoots> findPolynomialRoots(const std::vector<double>& coefficients);

// lead · Π (x − r_k), coefficients indexed by power (roots.size() + 1 of them), multiplied out
// in complex arithmetic from the last root to the first.
std::vector<std::complex<double>> multiplyOutRoots(const std::vector<std::complex<double>>& roots,
                                                   double lead);

}  // namespace quarnel::core::tools::math
