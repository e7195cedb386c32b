#include "core/common/polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarnel::core {

using Complex = std::complex<double>;

Complex polynomialValue(std::span<const double> c, Complex x) {
    Complex value = 0;
    for (std::size_t k = c.size(); k-- > 0;)
        value = value * x + c[k];
    return value;
}

PolynomialPoint polynomialValueAndSlope(std::span<const double> c, Complex x) {
    PolynomialPoint p;
    for (std::size_t k = c.size(); k-- > 0;) {
        p.slope = p.slope * x + p.value;
        p.value = p.value * x + c[k];
    }
    return p;
}

double rootScale(std::span<const double> c) {
    const std::size_t d = c.empty() ? 0 : c.size() - 1;
    if (d == 0 || c[d] == 0) return 1.0;
    std::size_t i0 = 0;
    while (i0 < d && c[i0] == 0)
        ++i0;
    if (i0 == d) return 1.0;
    const double k = std::pow(std::fabs(c[i0] / c[d]), 1.0 / static_cast<double>(d));
    return std::isfinite(k) && k > 0 ? k : 1.0;
}

namespace {

// The point every root search starts from: off the real axis, so that complex roots are
// reachable, and off the unit circle's symmetry points.
const Complex newtonStart{1.001, 1.002};
// Further start points tried when Newton's method does not settle from the first one.
constexpr int newtonRetries = 8;
// The relative move below which the simultaneous refinement stops.
constexpr double refineSettled = 1e-15;
// A value within this many rounding units of the size of its terms is zero as far as the
// arithmetic can tell.
constexpr double noiseUnits = 4.0;
// How far from an axis (relative to the root's size, at least 1) a root may lie and still be
// put on it when p is as small there.
constexpr double axisReach = 1e-8;

// p(z) and p'(z) by Horner's rule; p[k] is the coefficient of z^k.
RootFunctionPoint evaluate(const std::vector<Complex>& p, Complex z) {
    RootFunctionPoint e{p.back(), 0.0, std::abs(p.back())};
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

// Newton's method on p from `start`; the point of least |p| stands in when the steps run out.
struct Attempt {
    Search search;
    double bestSize = HUGE_VAL;
};
Attempt newtonFrom(const std::vector<Complex>& p, Complex start) {
    Complex z = start;
    Attempt attempt{{start, false}};
    for (int step = 0; step < newtonLimit; ++step) {
        const RootFunctionPoint e = evaluate(p, z);
        // At a root as closely as the arithmetic can tell: further steps only wander.
        if (e.atNoiseLevel()) return {{z, true}, 0.0};
        Complex next;
        if (e.slope == Complex{}) {
            // A stationary point: step aside rather than divide by zero.
            next = z * Complex{1.1, 0.1} + Complex{0.01, 0.0};
        } else {
            next = z - e.value / e.slope;
        }
        if (!finite(next)) break;
        const double size = std::norm(e.value);
        if (size < attempt.bestSize) {
            attempt.bestSize = size;
            attempt.search.root = next;
        }
        if (std::abs(z.real() - next.real()) < newtonStepTolerance &&
            std::abs(z.imag() - next.imag()) < newtonStepTolerance) {
            return {{next, true}, 0.0};
        }
        z = next;
    }
    return attempt;
}

// Newton's method from the fixed start, and when it cycles without settling, from further
// starts spread round the unit circle (the scaled roots lie near it); the best point of all
// attempts stands in when none settles. Deflating by a point that is no root would spoil every
// later root, so a few more bounded attempts are worth their cost.
Search newtonSearch(const std::vector<Complex>& p) {
    Attempt best = newtonFrom(p, newtonStart);
    for (int retry = 1; retry <= newtonRetries && !best.search.settled; ++retry) {
        const double radius = retry % 3 == 0 ? 0.5 : retry % 3 == 1 ? 1.0 : 2.0;
        const Attempt next = newtonFrom(p, std::polar(radius, 0.7 + 2.39996 * retry));
        if (next.search.settled || next.bestSize < best.bestSize) best = next;
    }
    return best.search;
}

// p divided by (z − root) by synthetic division; the remainder is dropped.
std::vector<Complex> deflate(const std::vector<Complex>& p, Complex root) {
    std::vector<Complex> quotient(p.size() - 1);
    quotient.back() = p.back();
    for (std::size_t k = quotient.size() - 1; k-- > 0;)
        quotient[k] = p[k + 1] + root * quotient[k + 1];
    return quotient;
}

// A root within rounding noise of an axis, where p is no larger on the axis than at the root,
// is put on the axis: a real polynomial's real roots come out real and the roots of an even
// polynomial such as x² + 1 purely imaginary.
Complex onAxisWhenThere(const std::vector<Complex>& p, Complex z) {
    const double reach = axisReach * std::max(1.0, std::abs(z));
    const double atRoot = std::abs(evaluate(p, z).value);
    for (const Complex candidate : {Complex{z.real(), 0.0}, Complex{0.0, z.imag()}}) {
        if (candidate == z || std::abs(candidate - z) > reach) continue;
        const RootFunctionPoint onAxis = evaluate(p, candidate);
        if (onAxis.atNoiseLevel() || std::abs(onAxis.value) <= atRoot) return candidate;
    }
    return z;
}

}  // namespace

bool RootFunctionPoint::atNoiseLevel() const {
    return std::abs(value) <= noiseUnits * std::numeric_limits<double>::epsilon() * termSize;
}

void refineRootsTogether(const std::function<RootFunctionPoint(Complex)>& f,
                         std::vector<Complex>& z, int sweeps) {
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        double largestMove = 0;
        for (std::size_t i = 0; i < z.size(); ++i) {
            const RootFunctionPoint e = f(z[i]);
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

    // The working polynomial in z = x/s, its highest coefficient between 1 and 2. The scale is
    // the power of two nearest the geometric mean, so that scaling changes no digit of any
    // coefficient (an inexact scale would perturb an ill-conditioned polynomial before the
    // search starts). It is found from the binary exponents and applied by exact shifts, so
    // coefficients far apart (1e300 and 1e-300) neither overflow nor underflow on the way; only
    // roots beyond the double range fail.
    const auto log2Size = [&](int k) { return std::log2(std::abs(c(k))); };
    const int e = m < n ? static_cast<int>(std::lround((log2Size(m) - log2Size(n)) / (n - m))) : 0;
    const int leadExponent = std::ilogb(c(n));
    std::vector<Complex> scaled(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k <= n; ++k)
        scaled[static_cast<std::size_t>(k)] = std::ldexp(c(k), e * (k - n) - leadExponent);
    if (!std::all_of(scaled.begin(), scaled.end(), finite) ||
        (m == 0 && scaled.front() == Complex{}))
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
    refineRootsTogether([&](Complex z) { return evaluate(scaled, z); }, zRoots);
    // A search that ran out of steps still yields a root when the refinement brought it to
    // where p vanishes to rounding level.
    for (std::size_t i = 0; i < zRoots.size(); ++i) {
        if (!result.settled[i]) result.settled[i] = evaluate(scaled, zRoots[i]).atNoiseLevel();
    }
    for (const Complex z : zRoots) {
        const Complex onAxis = onAxisWhenThere(scaled, z);
        const Complex root{std::ldexp(onAxis.real(), e), std::ldexp(onAxis.imag(), e)};
        if (!finite(root) || (onAxis != Complex{} && root == Complex{})) return std::nullopt;
        result.roots.push_back(root);
    }
    return result;
}

std::vector<Complex> polynomialRoots(const std::vector<double>& coefficients) {
    auto found = findPolynomialRoots(coefficients);
    return found ? std::move(found->roots) : std::vector<Complex>{};
}

std::vector<Complex> multiplyOutRoots(const std::vector<Complex>& roots, double lead) {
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

}  // namespace quarnel::core
