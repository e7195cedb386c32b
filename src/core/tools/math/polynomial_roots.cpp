#include "core/tools/math/polynomial_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarnel::core::tools::math {

namespace {

using Complex = std::complex<double>;

// The point every root search starts from: off the real axis, so that complex roots are
// reachable, and off the unit circle's symmetry points.
const Complex newtonStart{1.001, 1.002};
// Sweeps of the simultaneous refinement, and the relative move below which it stops.
constexpr int refineSweeps = 30;
constexpr double refineSettled = 1e-15;
// A value of p within this many rounding units of the size of its terms is zero as far as
// the arithmetic can tell.
constexpr double noiseUnits = 4.0;
// How far from the real axis (relative to the root's size, at least 1) a root may lie and
// still be taken as real when p is as small on the axis.
constexpr double realAxisReach = 1e-8;

struct Evaluation {
    Complex value;
    Complex slope;
    double termSize = 0;  // Σ|p_k|·|z|^k, the size of the terms that cancel near a root
    // |p(z)| is at the level of the rounding errors of its own evaluation.
    bool atNoiseLevel() const {
        return std::abs(value) <= noiseUnits * std::numeric_limits<double>::epsilon() * termSize;
    }
};

// p(z) and p'(z) by Horner's rule; p[k] is the coefficient of z^k.
Evaluation evaluate(const std::vector<Complex>& p, Complex z) {
    Evaluation e{p.back(), 0.0, std::abs(p.back())};
    const double size = std::abs(z);
    for (std::size_t k = p.size() - 1; k-- > 0;) {
        e.slope = e.slope * z + e.value;
        e.value = e.value * z + p[k];
        e.termSize = e.termSize * size + std::abs(p[k]);
    }
    return e;
}

bool finite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

struct Search {
    Complex root;
    bool settled = false;
};

// Newton's method on p from the fixed start; the point of least |p| stands in when the
// steps run out.
Search newtonSearch(const std::vector<Complex>& p) {
    Complex z = newtonStart;
    Complex best = z;
    double bestSize = HUGE_VAL;
    for (int step = 0; step < newtonLimit; ++step) {
        const Evaluation e = evaluate(p, z);
        // At a root as closely as the arithmetic can tell: further steps only wander.
        if (e.atNoiseLevel()) return {z, true};
        Complex next;
        if (e.slope == Complex{}) {
            // A stationary point: step aside rather than divide by zero.
            next = z * Complex{1.1, 0.1} + Complex{0.01, 0.0};
        } else {
            next = z - e.value / e.slope;
        }
        if (!finite(next)) break;
        const double size = std::norm(e.value);
        if (size < bestSize) {
            bestSize = size;
            best = next;
        }
        if (std::abs(z.real() - next.real()) < newtonStepTolerance &&
            std::abs(z.imag() - next.imag()) < newtonStepTolerance) {
            return {next, true};
        }
        z = next;
    }
    return {best, false};
}

// p divided by (z − root) by synthetic division; the remainder is dropped.
std::vector<Complex> deflate(const std::vector<Complex>& p, Complex root) {
    std::vector<Complex> quotient(p.size() - 1);
    quotient.back() = p.back();
    for (std::size_t k = quotient.size() - 1; k-- > 0;)
        quotient[k] = p[k + 1] + root * quotient[k + 1];
    return quotient;
}

// Refines all roots together on the undeflated polynomial by the Aberth-Ehrlich correction
// (Newton's step on p(z)/Π_{j≠i}(z − z_j), i.e. with the other roots divided out implicitly):
// it removes the error the deflations pile up on the later roots and, unlike plain Newton
// steps, cannot pull two roots of a close pair onto the same one. A root at which p is
// already zero to rounding level is left as it is.
void refine(const std::vector<Complex>& p, std::vector<Complex>& z) {
    for (int sweep = 0; sweep < refineSweeps; ++sweep) {
        double largestMove = 0;
        for (std::size_t i = 0; i < z.size(); ++i) {
            const Evaluation e = evaluate(p, z[i]);
            if (e.value == Complex{} || e.atNoiseLevel() || e.slope == Complex{}) continue;
            const Complex ratio = e.value / e.slope;
            Complex others = 0;
            for (std::size_t j = 0; j < z.size(); ++j) {
                if (j != i && z[j] != z[i]) others += 1.0 / (z[i] - z[j]);
            }
            const Complex move = ratio / (1.0 - ratio * others);
            if (!finite(move)) continue;
            z[i] -= move;
            largestMove = std::max(largestMove, std::abs(move) / std::max(1.0, std::abs(z[i])));
        }
        if (largestMove < refineSettled) return;
    }
}

// A root within rounding noise of the real axis, where p is no larger on the axis than at
// the root, is put on the axis: a real polynomial's real roots come out real.
Complex onRealAxisWhenReal(const std::vector<Complex>& p, Complex z) {
    if (z.imag() == 0 || std::abs(z.imag()) > realAxisReach * std::max(1.0, std::abs(z))) return z;
    const Evaluation onAxis = evaluate(p, z.real());
    if (onAxis.atNoiseLevel() || std::abs(onAxis.value) <= std::abs(evaluate(p, z).value))
        return z.real();
    return z;
}

}  // namespace

bool PolynomialRoots::allSettled() const {
    return std::all_of(settled.begin(), settled.end(), [](bool s) { return s; });
}

std::optional<PolynomialRoots> findPolynomialRoots(const std::vector<double>& coefficients) {
    if (std::any_of(coefficients.begin(), coefficients.end(),
                    [](double c) { return !std::isfinite(c); }))
        return std::nullopt;
    int n = static_cast<int>(coefficients.size()) - 1;
    while (n >= 0 && coefficients[static_cast<std::size_t>(n)] == 0)
        --n;
    if (n < 1) return std::nullopt;
    const auto c = [&](int k) { return coefficients[static_cast<std::size_t>(k)]; };
    int m = 0;
    while (c(m) == 0)
        ++m;

    PolynomialRoots result;
    result.order = n;
    result.lead = c(n);

    // The scaled, monic working polynomial in z = x/s.
    const double s = m < n ? std::exp(std::log(std::abs(c(m) / c(n))) / (n - m)) : 1.0;
    std::vector<Complex> scaled(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k)
        scaled[static_cast<std::size_t>(k)] = c(k) / c(n) * std::pow(s, k - n);
    if (!std::isfinite(s) || s == 0 || !std::all_of(scaled.begin(), scaled.end(), finite))
        return std::nullopt;

    std::vector<Complex> working = scaled;
    std::vector<Complex> zRoots;
    while (working.size() > 1) {
        Search found;
        if (working.front() == Complex{}) {
            found = {Complex{}, true};
        } else if (working.size() == 2) {
            found = {-working[0] / working[1], true};
        } else {
            found = newtonSearch(working);
        }
        zRoots.push_back(found.root);
        result.settled.push_back(found.settled);
        working = deflate(working, found.root);
    }
    refine(scaled, zRoots);
    for (const Complex z : zRoots)
        result.roots.push_back(s * onRealAxisWhenReal(scaled, z));
    return result;
}

std::vector<std::complex<double>> multiplyOutRoots(const std::vector<std::complex<double>>& roots,
                                                   double lead) {
    std::vector<Complex> product{1.0};
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        std::vector<Complex> next(product.size() + 1);
        for (std::size_t k = 0; k < product.size(); ++k) {
            next[k + 1] += product[k];
            next[k] -= *r * product[k];
        }
        product = std::move(next);
    }
    for (auto& coefficient : product)
        coefficient *= lead;
    return product;
}

}  // namespace quarnel::core::tools::math
