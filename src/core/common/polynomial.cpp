#include "core/common/polynomial.h"

#include <cmath>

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

Complex complexValue(const std::vector<Complex>& c, Complex x) {
    Complex value = 0;
    for (std::size_t k = c.size(); k-- > 0;)
        value = value * x + c[k];
    return value;
}

// One root of the complex polynomial c (degree >= 1) by Newton's iteration.
Complex newtonRoot(const std::vector<Complex>& c, const NewtonOptions& options) {
    if (c[0] == Complex(0)) return 0;
    Complex x = options.start;
    Complex best = x;
    double bestSize = 1e30;
    for (int step = 0; step < options.maximumSteps; ++step) {
        Complex value = 0, slope = 0;
        for (std::size_t k = c.size(); k-- > 0;) {
            slope = slope * x + value;
            value = value * x + c[k];
        }
        const double size = std::norm(value);
        if (size < bestSize) {
            bestSize = size;
            best = x;
        }
        if (size == 0) return x;
        if (slope == Complex(0)) break;  // a flat point: keep the best iterate
        const Complex change = value / slope;
        if (!std::isfinite(change.real()) || !std::isfinite(change.imag())) break;
        x -= change;
        if (std::fabs(change.real()) < options.stepTolerance &&
            std::fabs(change.imag()) < options.stepTolerance)
            return x;
    }
    if (std::norm(complexValue(c, x)) < bestSize) return x;
    return best;
}

}  // namespace

std::vector<Complex> newtonRoots(std::span<const double> c, const NewtonOptions& options) {
    std::vector<Complex> roots;
    if (c.size() < 2) return roots;
    const std::size_t d = c.size() - 1;
    const double k = rootScale(c);
    // Scaled polynomial q(y) = p(k·y): coefficient j times k^j, normalised to a monic one.
    std::vector<Complex> q(d + 1);
    for (std::size_t j = 0; j <= d; ++j)
        q[j] = c[j] * std::pow(k, static_cast<double>(j)) / (c[d] * std::pow(k, double(d)));
    while (q.size() > 1) {
        const Complex root = newtonRoot(q, options);
        roots.push_back(root * k);
        // Synthetic division by (y − root).
        std::vector<Complex> reduced(q.size() - 1);
        Complex carry = 0;
        for (std::size_t j = q.size() - 1; j-- > 0;) {
            carry = carry * root + q[j + 1];
            reduced[j] = carry;
        }
        q = std::move(reduced);
    }
    return roots;
}

}  // namespace quarnel::core
