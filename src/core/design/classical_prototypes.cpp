/*
 * Computes the pole-zero sets of the Butterworth, Tchebyscheff and inverse Tchebyscheff
 * prototypes, along with the stretch and polynomial helpers. Butterworth unit-circle poles are the
 * base. Tchebyscheff poles scale their real and imaginary parts, and inverse Tchebyscheff poles
 * are L divided by Tchebyscheff poles, with L found by tchebyscheffStretch. Gains are taken as
 * products of pole and zero magnitudes once those are in place.
 */
#include "core/design/classical_prototypes.h"

#include <cmath>

namespace quarnel::core::design {

double rippleFactorSquared(double attenuationDb) {
    // For example, 3 dB gives 10^0.3 − 1 ≈ 0.995.
    return std::pow(10.0, attenuationDb / 10.0) - 1.0;
}

PoleZeroSet butterworthPrototype(int n) {
    PoleZeroSet pz;
    // No candidate lies on the imaginary axis, because π/2 would need k − 1 = n/2 for odd n or k =
    // n/2 + ½ for even n. The strict test below therefore keeps exactly n poles. For n = 2, only k
    // = 2 and k = 3 survive: (−0.707, ±0.707).
    const double offset = (n % 2 == 1) ? 1.0 : 0.5;
    for (int k = 1; k <= 2 * n; ++k) {
        const double angle = piTen * (k - offset) / n;
        const Complex candidate(std::cos(angle), std::sin(angle));
        if (candidate.real() < 0) pz.poles.push_back(candidate);
    }
    return pz;
}

namespace {

// Tchebyscheff poles for the ripple factor eps (ε for type I, δ for type II).
std::vector<Complex> tchebyscheffPoles(int n, double eps) {
    // a = e^asinh(1/ε), so sh and ch are sinh and cosh of asinh(1/ε)/n. With ε = 1 and n = 1: a ≈
    // 2.414, sh = 1 and ch ≈ 1.414, and the pole (−1, 0) stays at (−1, 0).
    const double a = 1.0 / eps + std::sqrt(1.0 + 1.0 / (eps * eps));
    const double root = std::pow(a, 1.0 / n);
    const double sh = (root - 1.0 / root) / 2.0;
    const double ch = (root + 1.0 / root) / 2.0;
    std::vector<Complex> poles = butterworthPrototype(n).poles;
    for (auto& p : poles)
        p = Complex(p.real() * sh, p.imag() * ch);
    return poles;
}

double productOfMagnitudes(const std::vector<Complex>& values) {
    double product = 1;
    for (const auto& v : values)
        product *= std::abs(v);
    return product;
}

}  // namespace

TchebyscheffPrototype tchebyscheffPrototype(int n, double rippleDb) {
    TchebyscheffPrototype result;
    result.epsilonSquared = rippleFactorSquared(rippleDb);
    result.pz.poles = tchebyscheffPoles(n, std::sqrt(result.epsilonSquared));
    result.pz.gain = productOfMagnitudes(result.pz.poles);
    return result;
}

double tchebyscheffStretch(double ratio, int n) {
    // ln(r + √(r² − 1)) is arccosh r, and ratio = 1 gives 1. For ratio 2 and n = 2 the result is ≈
    // 1.2247 = √1.5, where T2 = 2x² − 1 reaches 2.
    const double logTerm = std::log(ratio + std::sqrt(ratio * ratio - 1.0));
    const double c = std::exp(-logTerm / n);
    return (std::exp(logTerm / n) + c) / 2.0;
}

InverseTchebyscheffPrototype inverseTchebyscheffPrototype(int n, double passbandDb,
                                                          double stopbandDb) {
    InverseTchebyscheffPrototype result;
    const double epsP = std::sqrt(rippleFactorSquared(passbandDb));
    const double delta = 1.0 / std::sqrt(rippleFactorSquared(stopbandDb));
    result.deltaSquared = delta * delta;
    // 1/(εp·δ) = εs/εp, which exceeds 1 when stopbandDb > passbandDb, so L > 1.
    const double l = tchebyscheffStretch(1.0 / (epsP * delta), n);
    result.stopbandEdge = l;

    // Reciprocal Tchebyscheff poles put the stopband edge at 1; the factor L moves the
    // passband edge (loss = passbandDb) to 1.
    for (const auto& p : tchebyscheffPoles(n, delta))
        result.pz.poles.push_back(l / p);
    for (int i = 1; i <= n; ++i) {
        // This index gives the angle π/2, whose cosine is 0, which would place the zero at
        // infinity. For n = 3 the zeros are ±j·1.155L.
        if (n % 2 == 1 && i == (n + 1) / 2) continue;
        result.pz.zeros.emplace_back(0.0, l / std::cos((2 * i - 1) * piTen / (2 * n)));
    }
    // At s = 0, |H| = gain·Π|z|/Π|p|, so this gain makes it 1.
    result.pz.gain = productOfMagnitudes(result.pz.poles) / productOfMagnitudes(result.pz.zeros);
    return result;
}

std::vector<double> tchebyscheffPolynomial(int n) {
    std::vector<double> previous{1.0};
    // Any n ≤ 0 returns T0 = {1}.
    if (n <= 0) return previous;
    std::vector<double> current{0.0, 1.0};
    for (int k = 1; k < n; ++k) {
        // Shifting each coefficient up one index multiplies by x. For T2: 2x·{0, 1} = {0, 0, 2},
        // minus {1}, gives {−1, 0, 2}.
        std::vector<double> next(current.size() + 1, 0.0);
        for (std::size_t i = 0; i < current.size(); ++i)
            next[i + 1] += 2.0 * current[i];
        for (std::size_t i = 0; i < previous.size(); ++i)
            next[i] -= previous[i];
        previous = std::move(current);
        current = std::move(next);
    }
    return current;
}

}  // namespace quarnel::core::design
