// Real polynomials with coefficients indexed by power (constant term first), evaluated at
// complex points, and their roots.
#pragma once

#include <complex>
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

// Root search of newtonRoots: Newton's iteration from `start`, at most `maximumSteps` steps
// per root; a step whose real and imaginary changes are both below `stepTolerance` ends it.
struct NewtonOptions {
    std::complex<double> start{1.001, 1.002};
    int maximumSteps = 99;
    double stepTolerance = 1e-10;
};

// The roots of Σ c[k]·x^k (degree d = c.size() − 1 with c[d] ≠ 0; leading zeros must be
// trimmed by the caller), in the order found. The polynomial is first scaled so that its
// roots have magnitudes around 1: with c[i0] the first non-zero coefficient, x = k·y with
// k = |c[i0]/c[d]|^(1/d). Each root of the scaled polynomial is found by Newton's iteration;
// when the iteration does not settle within the step budget the iterate with the smallest
// |p|² seen is taken. A zero constant term gives the root 0 at once. Each root found is
// divided out (synthetic division with complex arithmetic; the deflated polynomial stays
// complex), so exactly d roots come back. Returns the roots of the unscaled polynomial.
std::vector<std::complex<double>> newtonRoots(std::span<const double> c,
                                              const NewtonOptions& options = {});

// The scale k of newtonRoots (1 for a polynomial of degree 0 or one whose coefficients are all
// zero below the leading one).
double rootScale(std::span<const double> c);

}  // namespace quarnel::core
