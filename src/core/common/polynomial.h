// Real polynomials with coefficients indexed by power (constant term first): their values at
// complex points, their roots, and the polynomial rebuilt from its roots.
//
// The root finder works on a scaled copy of the polynomial, x = s·z with s the power of two
// nearest the geometric mean of the magnitudes of its non-zero roots (|c(m)/c(n)|^(1/(n−m)),
// c(m) the lowest non-zero coefficient; a power of two scales without rounding), so that the
// iteration works on roots of magnitude near 1 and the fixed start point and the absolute
// stopping test suit every polynomial. Each root is searched by Newton's method from
// z = 1.001 + 1.002j; an exact zero constant term of the working polynomial gives the root 0
// without iteration. A search that does not settle in `newtonLimit` steps is tried again from
// a few other start points; when none settles, the point of least |p(z)| met stands in. Each
// root found is divided out (complex synthetic division). All roots are then refined together
// on the undeflated polynomial (Aberth-Ehrlich steps), which removes the error the deflations
// pile up on the later roots; a root whose search did not settle and at which p still does not
// vanish to rounding level is marked unsettled, so the caller can tell the user. Roots within
// rounding noise of the real or imaginary axis are put on it.
#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quarnel::core {

// Σ c[k]·x^k by Horner's rule; 0 for an empty list.
std::complex<double> polynomialValue(std::span<const double> c, std::complex<double> x);

// p(x) and p'(x) in one Horner pass.
struct PolynomialPoint {
    std::complex<double> value;
    std::complex<double> slope;
};
PolynomialPoint polynomialValueAndSlope(std::span<const double> c, std::complex<double> x);

// |c[i0]/c[d]|^(1/(d − i0)) with c[i0] the first non-zero coefficient: the geometric mean of
// the magnitudes of the non-zero roots, a frequency scale for the polynomial (1 for a
// polynomial of degree 0 or one whose coefficients are all zero below the leading one).
double rootScale(std::span<const double> c);

// Newton steps allowed for one root before it counts as unsettled.
inline constexpr int newtonLimit = 99;
// A root is settled when a step moves the scaled root by less than this in both the real
// and the imaginary part.
inline constexpr double newtonStepTolerance = 1e-10;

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

// The roots alone, in the order found; empty where findPolynomialRoots gives no result.
std::vector<std::complex<double>> polynomialRoots(const std::vector<double>& coefficients);

// lead · Π (x − r_k), coefficients indexed by power (roots.size() + 1 of them), multiplied out
// in complex arithmetic from the last root to the first.
std::vector<std::complex<double>> multiplyOutRoots(const std::vector<std::complex<double>>& roots,
                                                   double lead);

// A function whose roots are refined: its value and slope at a point, and the size of the
// terms that cancel in the value near a root (Σ|c_k|·|z|^k for a polynomial in coefficient
// form; the sum of the magnitudes of the products for one held as a difference of products).
struct RootFunctionPoint {
    std::complex<double> value;
    std::complex<double> slope;
    double termSize = 0;
    // |value| is at the level of the rounding errors of its own evaluation.
    bool atNoiseLevel() const;
};

// Refines all n roots of a function with exactly n roots (a polynomial of degree n, or one
// held in factored form) together by Aberth-Ehrlich steps: Newton's step on
// f(z)/Π_{j≠i}(z − z_j), i.e. with the other roots divided out implicitly, so that two roots
// of a close pair cannot settle on the same point. A root at which f is zero to rounding level
// is left as it is. Stops when no root moves by more than 1e-15 of its size (at least 1) or
// after `sweeps` passes. The approximate roots must be distinct.
void refineRootsTogether(const std::function<RootFunctionPoint(std::complex<double>)>& f,
                         std::vector<std::complex<double>>& roots, int sweeps = 60);

}  // namespace quarnel::core
