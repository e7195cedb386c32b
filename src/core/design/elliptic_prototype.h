// Elliptic (Cauer) lowpass prototype: passband edge at 1 rad/s with maximum passband loss Ap,
// stopband from the selectivity r upwards with minimum loss As.
//
// Sources: complete elliptic integrals by the ascending Landen transformation (Abramowitz &
// Stegun 17.5, "Gauss's transformation"); the degree equation n = K(k)K(k1')/(K(k')K(k1)) and
// the theta series of sn (A. Antoniou, "Digital Filters", ch. 5; R. W. Daniels,
// "Approximation Methods for Electronic Filter Design", ch. 5); poles from the loss function
// 1 + ε²Rn(ω)² factored by Bairstow's method (Chapra & Canale, "Numerical Methods for
// Engineers", 7.5).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design/pole_zero_set.h"

namespace quarnel::core::design {

// Shown when the integrals or the pole search do not settle within their step budgets.
inline constexpr const char* ellipticTooSevereMessage =
    "Filter order, passband ripple, and stopband ripple are too severe. Retry";

// Counts the Landen steps of one whole design; every complete integral spends from it and
// the design gives up once more than `limit` steps have been taken.
struct LandenStepCounter {
    static constexpr int limit = 10000;
    int steps = 0;
};

// Complete elliptic integral of the first kind K(k), modulus 0 < k < 1 (not the parameter
// m = k²), given with its complementary modulus k' = √(1 − k²): K(0.5) = 1.685750. Passing
// k' separately keeps K accurate for k within 1e-16 of 1, where 1 − k² cannot be formed.
// Relative accuracy about 1e-14. The ascending steps stop once 1 − 2α/π is not above
// `angleTolerance` (α the modular angle). nullopt once the counter exceeds its limit.
inline constexpr double landenAngleTolerance = 1e-7;
std::optional<double> completeEllipticIntegral(double k, double kPrime, LandenStepCounter& counter,
                                               double angleTolerance = landenAngleTolerance);
// The same with k' = √(1 − k²) formed from k.
std::optional<double> completeEllipticIntegral(double k, LandenStepCounter& counter);

struct SelectivitySearch {
    double selectivity = 0;  // r: stopband edge over passband edge, > 1
    int trials = 0;          // trial ratios evaluated, the first (r = 10 − n/3) included
    double kOfK = 0;         // K(k) for k = 1/r
    double kOfKPrime = 0;    // K(k'), k' = √(1 − k²)
};

// Relative distance of the achievable order from n at which the selectivity search stops;
// at 1e-9 the realised Ap and As hold to far better than 0.001 dB.
inline constexpr double selectivityOrderTolerance = 1e-9;

// Bisection for the selectivity r in [1, 10 − n/3] at which order n meets the
// discrimination k1 = √((10^(Ap/10) − 1)/(10^(As/10) − 1)), stopping when the achievable
// order is within selectivityOrderTolerance (relative) of n. A requirement needing r beyond
// the bracket never settles and ends through the step counter (nullopt).
std::optional<SelectivitySearch> ellipticSelectivity(int n, double k1, LandenStepCounter& counter);

// Terms of the sn series are added until one whose q^(w+½) is not above this limit has been
// included, so sn is exact to double precision. Stopping at 1e-7 would leave sn about 1e-7
// off, which shifts the transmission zeros of a sharp design (order 20, selectivity 1.0001)
// by a noticeable part of its transition band: 0.02 dB of stopband loss lost.
inline constexpr double thetaSeriesTermLimit = 1e-17;

// Jacobi sn(u, k) by its theta (nome) series, q = exp(−π K(k')/K(k)); terms are added until
// one whose q^(w+½) is not above thetaSeriesTermLimit has been included.
double jacobiSn(double u, double k, double kOfK, double q);

// Relative size of the last Bairstow correction at which a quadratic factor is accepted.
inline constexpr double bairstowTolerance = 1e-12;

// X² + r·X + s
struct QuadraticFactor {
    double r = 0;
    double s = 0;
};

struct BairstowFactors {
    std::vector<QuadraticFactor> quadratics;  // in the order extracted
    std::optional<double> linearRoot;         // the root F of a last linear factor X − F
};

// Splits a monic real polynomial (coefficients indexed by power, degree >= 1) into quadratic
// factors by Bairstow's method, each started from r = s = 0 and accepted when
// |Δr + Δs| <= bairstowTolerance·(1 + |r| + |s|); a zero Jacobian determinant is replaced by 0.001. nullopt when a factor
// does not settle within maxIterations corrections.
std::optional<BairstowFactors> bairstowFactors(std::vector<double> monic, int maxIterations = 500);

struct EllipticPrototype {
    // Zeros (0, +wz1..+wzE) then (0, −wz1..−wzE); poles: pair j at j and E + j, the real pole
    // last for odd n; gain gives 0 dB at zero frequency (−Ap for even n once the caller
    // divides by 10^(Ap/20)).
    PoleZeroSet pz;
    double selectivity = 0;     // r
    std::vector<double> wo;     // passband frequencies of zero loss, ascending, < 1
    std::vector<double> wz;     // transmission-zero frequencies r/wo, > r
    double b = 0;               // scale of Rn making Rn(1) = 1
    double epsilonSquared = 0;  // ε² = 10^(Ap/10) − 1
    int selectivityTrials = 0;  // trial ratios of the selectivity search
};

struct EllipticOutcome {
    std::optional<std::string> failure;  // ellipticTooSevereMessage
    EllipticPrototype prototype;
};

// Order n (3..20), 0 < apDb < asDb.
EllipticOutcome ellipticPrototype(int n, double apDb, double asDb);

}  // namespace quarnel::core::design
