#include "core/design/elliptic_prototype.h"

#include <cmath>

#include "core/common/pi.h"
#include "core/design/classical_prototypes.h"

namespace quarnel::core::design {

std::optional<double> completeEllipticIntegral(double k, double kPrime, LandenStepCounter& counter,
                                               double angleTolerance) {
    // Ascending Landen steps raise the modular angle α towards π/2 (modulus towards 1),
    // where F(φ|1) = ln tan(π/4 + φ/2); each step contributes the factor 1 + cos α.
    // Every step is written in terms of sin α and cos α, both kept to full relative
    // precision: near k = 1 (the K(k1') of a large attenuation, k1 ~ 1e-7) the forms
    // 1 − sin α, arcsin(sin α·sin φ) and tan(π/4 + φ/2) cancel away most of the digits, and
    // the integral, the degree equation and the realised stopband loss with them. π is the
    // full double value here for the same reason: tan(π/4 + φ/2) is taken within 1e-7 of its
    // pole.
    double sinAlpha = k;
    double cosAlpha = kPrime;
    double phi = pi / 2.0;
    double product = 1.0;
    do {
        if (++counter.steps > LandenStepCounter::limit) return std::nullopt;
        // sin(φ_next) = (φ + arcsin(sin α·sin φ))/2, the arcsine from its sine and cosine:
        // cos² = 1 − sin²α·sin²φ = cos²φ + cos²α·sin²φ.
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        const double lifted = std::atan2(
            sinAlpha * sinPhi, std::sqrt(cosPhi * cosPhi + cosAlpha * cosAlpha * sinPhi * sinPhi));
        phi = (phi + lifted) / 2.0;
        // M = (1 − sin α)/(1 + sin α) = (cos α/(1 + sin α))², the next cos α; the next sin α
        // is √((1 − M)(1 + M)) with 1 − M = 2 sin α/(1 + sin α).
        const double ratio = cosAlpha / (1.0 + sinAlpha);
        const double m = ratio * ratio;
        sinAlpha = std::sqrt(2.0 * sinAlpha / (1.0 + sinAlpha) * (1.0 + m));
        cosAlpha = m;
        product *= 1.0 + cosAlpha;
    } while (1.0 - 2.0 * std::atan2(sinAlpha, cosAlpha) / pi > angleTolerance);
    // ln tan(π/4 + φ/2) = ln((1 + sin φ)/cos φ).
    return product * std::log((1.0 + std::sin(phi)) / std::cos(phi));
}

std::optional<double> completeEllipticIntegral(double k, LandenStepCounter& counter) {
    return completeEllipticIntegral(k, std::sqrt((1.0 - k) * (1.0 + k)), counter);
}

std::optional<SelectivitySearch> ellipticSelectivity(int n, double k1, LandenStepCounter& counter) {
    const double k1Prime = std::sqrt((1.0 - k1) * (1.0 + k1));
    double lo = 1.0;
    double hi = 10.0 - n / 3.0;
    SelectivitySearch search;
    double r = hi;
    for (;;) {
        ++search.trials;
        // k = 1/r and k' = √(1 − k²) = √((r − 1)(r + 1))/r, each to full relative precision
        // and handed to the integrals as a pair.
        const double k = 1.0 / r;
        const double kPrime = std::sqrt((r - 1.0) * (r + 1.0)) / r;
        const auto kk = completeEllipticIntegral(k, kPrime, counter);
        const auto kk1Prime = completeEllipticIntegral(k1Prime, k1, counter);
        const auto kkPrime = completeEllipticIntegral(kPrime, k, counter);
        const auto kk1 = completeEllipticIntegral(k1, k1Prime, counter);
        if (!kk || !kk1Prime || !kkPrime || !kk1) return std::nullopt;
        const double achievable = *kk * *kk1Prime / (*kkPrime * *kk1);
        // The order must be met closely: the stopband loss follows the selectivity, and a
        // search stopped at 0.1 % of the order leaves As off by about 0.1 % of its value.
        if (std::abs((achievable - n) / achievable) < selectivityOrderTolerance) {
            search.selectivity = r;
            search.kOfK = *kk;
            search.kOfKPrime = *kkPrime;
            return search;
        }
        if (achievable < n) {
            hi = r;
        } else {
            lo = r;
        }
        r = lo + (hi - lo) / 2.0;
    }
}

double jacobiSn(double u, double k, double kOfK, double q) {
    const double v = piTen * u / (2.0 * kOfK);
    double sum = 0;
    for (int w = 0;; ++w) {
        const double qw = std::pow(q, w + 0.5);
        sum += qw * std::sin((2 * w + 1) * v) / (1.0 - std::pow(q, 2 * w + 1));
        if (!(qw > thetaSeriesTermLimit)) break;
    }
    return 2.0 * piTen / (k * kOfK) * sum;
}

std::optional<BairstowFactors> bairstowFactors(std::vector<double> a, int maxIterations) {
    // Divisions by x² − u·x − v (Chapra's form); the factor is X² + r·X + s with r = −u,
    // s = −v, and the stopping sum Δr + Δs is the same up to sign.
    BairstowFactors factors;
    while (a.size() > 3) {
        const std::size_t n = a.size() - 1;
        std::vector<double> b(n + 1), c(n + 1);
        double u = 0, v = 0;
        bool settled = false;
        for (int iteration = 0; iteration < maxIterations && !settled; ++iteration) {
            b[n] = a[n];
            b[n - 1] = a[n - 1] + u * b[n];
            for (std::size_t i = n - 1; i-- > 0;)
                b[i] = a[i] + u * b[i + 1] + v * b[i + 2];
            c[n] = b[n];
            c[n - 1] = b[n - 1] + u * c[n];
            for (std::size_t i = n - 1; i-- > 1;)
                c[i] = b[i] + u * c[i + 1] + v * c[i + 2];
            double det = c[2] * c[2] - c[3] * c[1];
            if (det == 0) det = 0.001;
            const double du = (-b[1] * c[2] + b[0] * c[3]) / det;
            const double dv = (-b[0] * c[2] + b[1] * c[1]) / det;
            u += du;
            v += dv;
            // Settled once the correction is at rounding level: the poles next to the
            // transmission zeros of a sharp, low-ripple design are near-double roots of the
            // loss polynomial, where Newton converges slowly, and a factor accepted at a
            // correction of 1e-6 left the stopband of an order-20, 0.01 dB / 30 dB design
            // 0.09 dB short.
            settled = std::abs(du + dv) <= bairstowTolerance * (1.0 + std::abs(u) + std::abs(v));
        }
        if (!settled || !std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
        // Deflate with the quotient of the last division (by the settled factor).
        b[n] = a[n];
        b[n - 1] = a[n - 1] + u * b[n];
        for (std::size_t i = n - 1; i-- > 2;)
            b[i] = a[i] + u * b[i + 1] + v * b[i + 2];
        factors.quadratics.push_back({-u, -v});
        a.assign(b.begin() + 2, b.end());
    }
    if (a.size() == 3) factors.quadratics.push_back({a[1] / a[2], a[0] / a[2]});
    if (a.size() == 2) factors.linearRoot = -a[0] / a[1];
    return factors;
}

namespace {

using Polynomial = std::vector<double>;  // index = power

Polynomial times(const Polynomial& p, const Polynomial& q) {
    Polynomial product(p.size() + q.size() - 1, 0.0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (std::size_t j = 0; j < q.size(); ++j)
            product[i + j] += p[i] * q[j];
    }
    return product;
}

// The loss polynomial of degree n in X = 10·x, x = 1 + 1/s², made monic. Its roots are the
// images of the n left-half-plane poles; `al` holds √x at the transmission zeros s = j·wz.
Polynomial lossPolynomial(int n, double epsilon, const std::vector<double>& al) {
    const bool odd = n % 2 == 1;
    Polynomial inY{1.0};  // (y + 1)^O · Π(y + al)²
    Polynomial inX{1.0};  // (−1)^O · (X − 10)^O · Π(X − 10·al²)²
    if (odd) {
        inY = times(inY, {1.0, 1.0});
        inX = times(inX, {10.0, -1.0});
    }
    for (const double a : al) {
        inY = times(times(inY, {a, 1.0}), {a, 1.0});
        inX = times(times(inX, {-10.0 * a * a, 1.0}), {-10.0 * a * a, 1.0});
    }
    // A(y): ε times the even part of inY, a polynomial in y² = x.
    Polynomial evenPart;
    for (std::size_t i = 0; i < inY.size(); i += 2)
        evenPart.push_back(epsilon * inY[i]);
    const Polynomial aSquared = times(evenPart, evenPart);
    for (std::size_t m = 0; m < aSquared.size(); ++m) {
        inX[m] += aSquared[m] * std::pow(10.0, n - static_cast<int>(m));
    }
    const double leading = inX.back();
    for (auto& coefficient : inX)
        coefficient /= leading;
    return inX;
}

}  // namespace

EllipticOutcome ellipticPrototype(int n, double apDb, double asDb) {
    EllipticOutcome outcome;
    EllipticPrototype& result = outcome.prototype;
    const int pairs = n / 2;
    const bool odd = n % 2 == 1;
    result.epsilonSquared = rippleFactorSquared(apDb);
    const double k1 = std::sqrt(result.epsilonSquared / rippleFactorSquared(asDb));

    // 1-2. Selectivity from the degree equation.
    LandenStepCounter counter;
    const auto search = ellipticSelectivity(n, k1, counter);
    if (!search) {
        outcome.failure = ellipticTooSevereMessage;
        return outcome;
    }
    result.selectivity = search->selectivity;
    result.selectivityTrials = search->trials;
    const double k = 1.0 / result.selectivity;

    // 3-4. Zero-loss frequencies wo = sn(u, k) and transmission zeros wz = 1/(k·wo).
    const double q = std::exp(-piTen * search->kOfKPrime / search->kOfK);
    const int e = odd ? 0 : 1;
    for (int i = 1; i <= pairs; ++i) {
        const double u = search->kOfK * (2 * i - e) / n;
        const double wo = jacobiSn(u, k, search->kOfK, q);
        result.wo.push_back(wo);
        result.wz.push_back(result.selectivity / wo);
    }

    // 5. B normalises Rn(ω) = B·ω^O·Π(wo² − ω²)/Π(wz² − ω²) to Rn(1) = 1.
    double ratio = 1;
    for (int i = 0; i < pairs; ++i) {
        ratio *= (1.0 - result.wo[i] * result.wo[i]) / (1.0 - result.wz[i] * result.wz[i]);
    }
    result.b = 1.0 / ratio;

    // 6-7. Roots of the loss function, in x = 1 + 1/s² scaled by 10, as quadratic factors.
    std::vector<double> al;
    for (const double wz : result.wz)
        al.push_back(std::sqrt(1.0 - 1.0 / (wz * wz)));
    const auto factors = bairstowFactors(lossPolynomial(n, std::sqrt(result.epsilonSquared), al));
    if (!factors || static_cast<int>(factors->quadratics.size()) != pairs ||
        factors->linearRoot.has_value() != odd) {
        outcome.failure = ellipticTooSevereMessage;
        return outcome;
    }

    // 8-9. Each factor x² + b·x + c of x = 1 + 1/s² is the pole pair s² + (ω0/Q)s + ω0².
    // The pole radius is taken at full scale: a radius shortened by even 1e-6 relative (as a
    // 6.28318 for 2π would do) moves the high-Q poles of sharp designs against their zeros and
    // costs a tenth of a dB at the band edges of an order-20 design.
    const double radiusFactor = 1.0;
    std::vector<Complex> upper, lower;
    double gain = 1;
    for (const auto& factor : factors->quadratics) {
        const double bx = factor.r / 10.0;
        const double cx = factor.s / 100.0;
        const double w0 = std::pow(1.0 + bx + cx, -0.25) * radiusFactor;
        const double quality =
            1.0 / std::sqrt(std::abs(2.0 * (1.0 - (1.0 + bx / 2.0) / std::sqrt(1.0 + bx + cx))));
        const double sigma = -w0 / (2.0 * quality);
        const double omega =
            std::sqrt(std::abs(4.0 * w0 * w0 - w0 * w0 / (quality * quality))) / 2.0;
        upper.emplace_back(sigma, omega);
        lower.emplace_back(sigma, -omega);
        gain *= w0 * w0;
    }
    result.pz.poles = upper;
    result.pz.poles.insert(result.pz.poles.end(), lower.begin(), lower.end());
    if (odd) {
        const double realPole = -radiusFactor / std::sqrt(*factors->linearRoot / 10.0 - 1.0);
        result.pz.poles.emplace_back(realPole, 0.0);
        gain *= std::abs(realPole);
    }

    // 10-11. Zeros on the jω axis; the gain gives unity at zero frequency.
    for (const double wz : result.wz)
        result.pz.zeros.emplace_back(0.0, wz);
    for (const double wz : result.wz)
        result.pz.zeros.emplace_back(0.0, -wz);
    for (const double wz : result.wz)
        gain /= wz * wz;
    result.pz.gain = std::abs(gain);
    return outcome;
}

}  // namespace quarnel::core::design
