#include "core/fir/remez_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace quarnel::core::fir {
namespace {

constexpr int iterationLimit = 25;
constexpr double sentinelAbscissa = -2.0;
constexpr double closeness = 1E-06;
constexpr double endSearchFactor = 1.00001;
constexpr int strideDivisor = 15;

// Vector lanes for the two hot loops of the exchange. On x86-64 processors with AVX2 and FMA
// a second build of each hot function with 256-bit vectors is chosen at load time.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QUARNEL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define QUARNEL_FUSED_MULTIPLY_ADD __attribute__((optimize("fp-contract=fast")))
#else
#define QUARNEL_VECTOR_CLONES
#define QUARNEL_FUSED_MULTIPLY_ADD
#endif

using Lanes = double __attribute__((vector_size(32), aligned(8), may_alias));

// The sums of the barycentric formula over n points, sum by_j/(t - x_j) / sum beta_j/(t - x_j)
// with by_j = beta_j y_j. Nearly all the design time is spent here. Divisions are the slow
// part, so the terms go in groups of sixteen (four vectors of four) that share one
// division: with d_i = t - x_i, 1/d_a = d_b d_c d_d / (d_a d_b d_c d_d). The differences
// lie in [-2, 2] and only one of a group can be close to zero, so the product of four stays
// far from overflow and underflow; the quotients carry a few roundings more than plain
// division (a few units in the last place), as do the fused sums. At an abscissa of the set
// itself the formula divides by zero; the interpolant's value there is y(j).
QUARNEL_VECTOR_CLONES QUARNEL_FUSED_MULTIPLY_ADD double barycentric(
    const double* x, const double* beta, const double* by, const double* y, int n, double t) {
    const Lanes tt = {t, t, t, t};
    Lanes num0 = {0, 0, 0, 0}, num1 = num0, den0 = num0, den1 = num0;
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const Lanes d0 = tt - *reinterpret_cast<const Lanes*>(x + j);
        const Lanes d1 = tt - *reinterpret_cast<const Lanes*>(x + j + 4);
        const Lanes d2 = tt - *reinterpret_cast<const Lanes*>(x + j + 8);
        const Lanes d3 = tt - *reinterpret_cast<const Lanes*>(x + j + 12);
        const Lanes p01 = d0 * d1;
        const Lanes p23 = d2 * d3;
        const Lanes inverse = 1.0 / (p01 * p23);
        const Lanes inverse01 = p23 * inverse;  // 1/(d0 d1)
        const Lanes inverse23 = p01 * inverse;  // 1/(d2 d3)
        const Lanes r0 = d1 * inverse01;
        const Lanes r1 = d0 * inverse01;
        const Lanes r2 = d3 * inverse23;
        const Lanes r3 = d2 * inverse23;
        num0 += *reinterpret_cast<const Lanes*>(by + j) * r0;
        num1 += *reinterpret_cast<const Lanes*>(by + j + 4) * r1;
        num0 += *reinterpret_cast<const Lanes*>(by + j + 8) * r2;
        num1 += *reinterpret_cast<const Lanes*>(by + j + 12) * r3;
        den0 += *reinterpret_cast<const Lanes*>(beta + j) * r0;
        den1 += *reinterpret_cast<const Lanes*>(beta + j + 4) * r1;
        den0 += *reinterpret_cast<const Lanes*>(beta + j + 8) * r2;
        den1 += *reinterpret_cast<const Lanes*>(beta + j + 12) * r3;
    }
    const Lanes num = num0 + num1;
    const Lanes den = den0 + den1;
    double numerator = (num[0] + num[1]) + (num[2] + num[3]);
    double denominator = (den[0] + den[1]) + (den[2] + den[3]);
    for (; j < n; ++j) {
        const double r = 1.0 / (t - x[j]);
        numerator += by[j] * r;
        denominator += beta[j] * r;
    }
    const double value = numerator / denominator;
    if (std::isfinite(value)) return value;
    for (j = 0; j < n; ++j) {
        if (t == x[j]) return y[j];
    }
    return value;
}

// product[k] = 2 product[k] (x[k] - xj) for k in [from, to): one factor of the products of
// the interpolation weights, the same operations in the same order for every k.
QUARNEL_VECTOR_CLONES void multiplyDifferences(double* product, const double* x, int from, int to,
                                               double xj) {
    const Lanes xx = {xj, xj, xj, xj};
    int k = from;
    for (; k + 4 <= to; k += 4) {
        Lanes& p = *reinterpret_cast<Lanes*>(product + k);
        p = 2.0 * p * (*reinterpret_cast<const Lanes*>(x + k) - xx);
    }
    for (; k < to; ++k)
        product[k] = 2.0 * product[k] * (x[k] - xj);
}

// The exchange works on 1-based arrays as in the published program: index 0 is unused, so
// the extremal set is ext[1..q] with the sentinel ext[q + 1], and the grid is 1..G.
class Exchange {
  public:
    Exchange(const DenseGrid& grid, int r)
        : r_(r),
          q_(r + 1),
          g_(static_cast<int>(grid.frequency.size())),
          frequency_(oneBased(grid.frequency)),
          desired_(oneBased(grid.desired)),
          weight_(oneBased(grid.weight)),
          gridCos_(static_cast<std::size_t>(g_) + 1),
          ext_(static_cast<std::size_t>(q_) + 2),
          x_(static_cast<std::size_t>(q_) + 2),
          beta_(static_cast<std::size_t>(q_) + 2),
          y_(static_cast<std::size_t>(q_) + 2),
          betaY_(static_cast<std::size_t>(q_) + 2),
          errorCache_(static_cast<std::size_t>(g_) + 1),
          errorStamp_(static_cast<std::size_t>(g_) + 1, 0) {
        for (int g = 1; g <= g_; ++g)
            gridCos_[g] = std::cos(firTwoPi * frequency_[g]);
        // Initial extremal set: equally spaced over the grid, the last point on its end.
        const double spacing = static_cast<double>(g_ - 1) / r_;
        for (int j = 1; j <= r_; ++j)
            ext_[j] = static_cast<int>((j - 1) * spacing + 1.0);
        ext_[q_] = g_;
    }

    RemezSolution run();

  private:
    static std::vector<double> oneBased(const std::vector<double>& values) {
        std::vector<double> shifted(values.size() + 1);
        std::copy(values.begin(), values.end(), shifted.begin() + 1);
        return shifted;
    }

    void interpolationWeights();
    double interpolate(double t) const;
    double weightedError(int l);
    bool searchExtremals(int nu);
    std::vector<double> recoverCoefficients();

    int r_, q_, g_;
    std::vector<double> frequency_, desired_, weight_, gridCos_;
    std::vector<int> ext_;
    std::vector<double> x_, beta_, y_;
    std::vector<double> betaY_;  // beta(j) y(j)
    double deviation_ = 0;
    // The weighted error of a grid point is needed several times during one search; it is
    // kept for the iteration that computed it (stamp = iteration number).
    std::vector<double> errorCache_;
    std::vector<int> errorStamp_;
    int iteration_ = 0;
};

// beta(k) = 1 / prod_{j != k} 2 (x(k) - x(j)). The factor 2 and the interleaved order of
// the product (passes over j = l, l + M, l + 2M, ...) keep the partial products inside the
// floating-point range for long filters. Every product takes its factors in that order; the
// loops run over k innermost so that the q products advance together (and vectorise).
void Exchange::interpolationWeights() {
    const int stride = (r_ - 1) / strideDivisor + 1;
    double* product = beta_.data();
    const double* x = x_.data();
    for (int k = 1; k <= q_; ++k)
        product[k] = 1.0;
    for (int l = 1; l <= stride; ++l) {
        for (int j = l; j <= q_; j += stride) {
            const double xj = x[j];
            multiplyDifferences(product, x, 1, j, xj);
            multiplyDifferences(product, x, j + 1, q_ + 1, xj);
        }
    }
    for (int k = 1; k <= q_; ++k)
        product[k] = 1.0 / product[k];
}

// Barycentric form of the Lagrange interpolant through (x(j), y(j)), j = 1..q, at the
// abscissa t = cos(2 pi f): sum c_j y_j / sum c_j with c_j = beta_j / (t - x_j).
double Exchange::interpolate(double t) const {
    return barycentric(x_.data() + 1, beta_.data() + 1, betaY_.data() + 1, y_.data() + 1, q_, t);
}

double Exchange::weightedError(int l) {
    const auto index = static_cast<std::size_t>(l);
    if (errorStamp_[index] != iteration_) {
        errorCache_[index] = (interpolate(gridCos_[index]) - desired_[index]) * weight_[index];
        errorStamp_[index] = iteration_;
    }
    return errorCache_[index];
}

// One pass of the exchange: moves every extremal frequency to the local extremum of the
// weighted error next to it, then looks beyond the first and the last one for an extremum
// larger than those at the ends. Returns true when the extremal set is final.
//
// The labels follow the published program: A picks the next extremum, B climbs upward from
// it, C looks below it, C2 descends, D and E decide when nothing better was found, F to K
// search beyond the ends and rotate the set.
bool Exchange::searchExtremals(int nu) {
    enum class Step { A, B, BDone, C, C2, D, E, F, G, H, I, J, K };
    int changes = 0;  // number of extremal frequencies moved
    int lower = 0;    // the new position of the previous extremal frequency
    int sigma = -nu;
    int j = 1;
    int kFirst = ext_[1];
    int kLast = ext_[q_];
    int upper = 0;
    int l = 0;
    double c = 0;
    double cFirst = 0;
    double cEnd = 0;
    int sigmaSaved = 0;
    int endState = 0;
    const auto better = [&](int at, double& error) {
        error = weightedError(at);
        return sigma * error - c > 0.0;
    };
    double error = 0;

    Step step = Step::A;
    for (;;) {
        switch (step) {
            case Step::A:
                if (j == q_ + 1) cEnd = c;
                if (j >= q_ + 1) {
                    step = Step::F;
                    break;
                }
                upper = ext_[j + 1];
                l = ext_[j] + 1;
                sigma = -sigma;
                if (j == 2) cFirst = c;
                c = deviation_;
                if (l < upper && better(l, error)) {
                    c = sigma * error;
                    step = Step::B;
                } else {
                    step = Step::C;
                }
                break;
            case Step::B:
                for (++l; l < upper && better(l, error); ++l)
                    c = sigma * error;
                step = Step::BDone;
                break;
            case Step::BDone:
                ext_[j] = l - 1;
                ++j;
                lower = l - 1;
                ++changes;
                step = Step::A;
                break;
            case Step::C:
                l = ext_[j];
                step = Step::E;
                for (;;) {
                    --l;
                    if (l <= lower) {
                        step = Step::D;
                        break;
                    }
                    if (better(l, error)) {
                        c = sigma * error;
                        step = Step::C2;
                        break;
                    }
                    if (changes > 0) break;  // to E
                }
                break;
            case Step::C2:
                for (--l; l > lower && better(l, error); --l)
                    c = sigma * error;
                lower = ext_[j];
                ext_[j] = l + 1;
                ++j;
                ++changes;
                step = Step::A;
                break;
            case Step::D:
                l = ext_[j] + 1;
                if (changes > 0) {
                    step = Step::BDone;
                    break;
                }
                step = Step::E;
                for (;;) {
                    ++l;
                    if (l >= upper) break;  // to E
                    if (better(l, error)) {
                        c = sigma * error;
                        step = Step::B;
                        break;
                    }
                }
                break;
            case Step::E:
                lower = ext_[j];
                ++j;
                step = Step::A;
                break;
            case Step::F:
                if (j > q_ + 1) {
                    step = Step::H;
                    break;
                }
                kFirst = std::min(kFirst, ext_[1]);
                kLast = std::max(kLast, ext_[q_]);
                sigmaSaved = sigma;
                sigma = -nu;
                c = endSearchFactor * cEnd;
                upper = kFirst;
                step = Step::G;
                endState = 6;
                for (l = 1; l < kFirst; ++l) {
                    if (better(l, error)) {
                        c = sigma * error;
                        j = q_ + 1;
                        endState = 1;
                        step = Step::B;
                        break;
                    }
                }
                break;
            case Step::H:
                if (endState > 9) {
                    step = Step::J;
                    break;
                }
                cFirst = std::max(cFirst, c);
                kFirst = ext_[q_ + 1];
                step = Step::G;
                break;
            case Step::G:
                lower = kLast;
                sigma = -sigmaSaved;
                c = endSearchFactor * cFirst;
                step = Step::I;
                for (l = g_; l > lower; --l) {
                    if (better(l, error)) {
                        j = q_ + 1;
                        c = sigma * error;
                        endState += 10;
                        step = Step::C2;
                        break;
                    }
                }
                break;
            case Step::I:
                if (endState == 6) {
                    step = Step::K;
                    break;
                }
                for (int i = 1; i <= r_; ++i)
                    ext_[q_ + 1 - i] = ext_[q_ - i];
                ext_[1] = kFirst;
                return false;
            case Step::J: {
                const int kept = ext_[q_ + 1];
                for (int i = 1; i <= r_; ++i)
                    ext_[i] = ext_[i + 1];
                ext_[q_] = kept;
                return false;
            }
            case Step::K:
                return changes == 0;
        }
    }
}

// Coefficients of the cosine series from the interpolant: sample it at the abscissae
// cos(2 pi (j - 1)/(2r - 1)), j = 1..r (or at their images under the abscissa map), then
// an inverse DFT; with the map on, the polynomial in the mapped variable is converted back.
std::vector<double> Exchange::recoverCoefficients() {
    const double cn = 2.0 * r_ - 1.0;
    const double step = 1.0 / cn;
    x_[q_ + 1] = sentinelAbscissa;
    const bool mapOff = (frequency_[1] < 0.01 && frequency_[g_] > 0.49) || r_ <= 3;
    double aa = 0;
    double bb = 0;
    if (!mapOff) {
        const double u0 = std::cos(firTwoPi * frequency_[1]);
        const double u1 = std::cos(firTwoPi * frequency_[g_]);
        aa = 2.0 / (u0 - u1);
        bb = -(u0 + u1) / (u0 - u1);
    }

    std::vector<double> a(static_cast<std::size_t>(r_) + 2);
    int p = 1;
    for (int j = 1; j <= r_; ++j) {
        double t = std::cos(firTwoPi * ((j - 1) * step));
        if (!mapOff) t = (t - bb) / aa;
        double te = x_[p];
        while (t <= te && te - t >= closeness) {
            ++p;
            te = x_[p];
        }
        // The sample is the interpolated value itself when t is an extremal abscissa, else
        // the interpolant evaluated at t (the published program evaluates it at the
        // frequency acos(t)/(2 pi), whose cosine is t).
        a[j] = std::fabs(t - te) < closeness ? y_[p] : interpolate(t);
        if (p > 1) --p;
    }

    // Inverse DFT: alpha(j) = a(1) + 2 sum_k a(k+1) cos(k (j-1) 2 pi / C). The cosines of the
    // multiples of one angle come from the rotation recurrence, accurate to a few ulps.
    std::vector<double> alpha(static_cast<std::size_t>(r_) + 3);
    const double angleStep = firTwoPi / cn;
    for (int j = 1; j <= r_; ++j) {
        const double angle = (j - 1) * angleStep;
        const double cosAngle = std::cos(angle);
        const double sinAngle = std::sin(angle);
        double cosK = 1.0;
        double sinK = 0.0;
        double sum = 0.0;
        for (int k = 1; k <= r_ - 1; ++k) {
            const double nextCos = cosK * cosAngle - sinK * sinAngle;
            sinK = sinK * cosAngle + cosK * sinAngle;
            cosK = nextCos;
            sum += a[k + 1] * cosK;
        }
        alpha[j] = 2.0 * sum + a[1];
    }
    for (int j = 2; j <= r_; ++j)
        alpha[j] = 2.0 * alpha[j] / cn;
    alpha[1] = alpha[1] / cn;

    if (!mapOff) {
        // Back from the mapped abscissa u = aa*x + bb to x: the series is re-expanded by the
        // Chebyshev recurrence T(k+1) = 2 u T(k) - T(k-1) (the program's P and Q arrays).
        std::vector<double> pp(static_cast<std::size_t>(r_) + 2);
        std::vector<double> qq(static_cast<std::size_t>(r_) + 2);
        std::vector<double> tmp(static_cast<std::size_t>(r_) + 2);
        const int nm1 = r_ - 1;
        pp[1] = 2.0 * alpha[r_] * bb + alpha[nm1];
        pp[2] = 2.0 * aa * alpha[r_];
        qq[1] = alpha[r_ - 2] - alpha[r_];
        for (int jj = 2; jj <= nm1; ++jj) {
            if (jj == nm1) {
                aa *= 0.5;
                bb *= 0.5;
            }
            pp[jj + 1] = 0.0;
            for (int k = 1; k <= jj; ++k) {
                tmp[k] = pp[k];
                pp[k] = 2.0 * bb * tmp[k];
            }
            pp[2] += tmp[1] * 2.0 * aa;
            for (int k = 1; k <= jj - 1; ++k)
                pp[k] += qq[k] + aa * tmp[k + 1];
            for (int k = 3; k <= jj + 1; ++k)
                pp[k] += aa * tmp[k - 1];
            if (jj != nm1) {
                for (int k = 1; k <= jj; ++k)
                    qq[k] = -tmp[k];
                qq[1] += alpha[r_ - 1 - jj];
            }
        }
        for (int jj = 1; jj <= r_; ++jj)
            alpha[jj] = pp[jj];
    }
    if (r_ <= 3) {
        alpha[r_ + 1] = 0.0;
        alpha[r_ + 2] = 0.0;
    }
    return std::vector<double>(alpha.begin() + 1, alpha.end());
}

RemezSolution Exchange::run() {
    RemezSolution solution;
    double previous = -1.0;
    for (;;) {
        ext_[q_ + 1] = g_ + 1;
        ++iteration_;
        if (iteration_ > iterationLimit) {
            solution.outcome = RemezOutcome::IterationLimit;
            break;
        }
        for (int j = 1; j <= q_; ++j)
            x_[j] = gridCos_[ext_[j]];
        interpolationWeights();

        double num = 0;
        double den = 0;
        double sign = 1.0;
        for (int j = 1; j <= q_; ++j) {
            const int l = ext_[j];
            num += beta_[j] * desired_[l];
            den += sign * beta_[j] / weight_[l];
            sign = -sign;
        }
        double dev = num / den;
        solution.iterationDeviations.push_back(dev);

        const int nu = dev > 0.0 ? -1 : 1;
        dev = -nu * dev;
        deviation_ = dev;
        double k = nu;
        for (int j = 1; j <= q_; ++j) {
            const int l = ext_[j];
            y_[j] = desired_[l] + k * dev / weight_[l];
            betaY_[j] = beta_[j] * y_[j];
            k = -k;
        }
        if (!(dev > previous)) {
            solution.outcome = RemezOutcome::StoppedImproving;
            break;
        }
        previous = dev;
        if (searchExtremals(nu)) {
            solution.outcome = RemezOutcome::Converged;
            break;
        }
    }
    solution.iterations = iteration_;
    solution.deviation = deviation_;
    for (int j = 1; j <= q_; ++j)
        solution.extremalFrequencies.push_back(frequency_[ext_[j]]);
    solution.alpha = recoverCoefficients();
    return solution;
}

}  // namespace

DenseGrid denseGrid(const RemezProblem& problem) {
    DenseGrid grid;
    const int r = distinctCoefficients(problem.taps);
    const double delta = 0.5 / (problem.gridDensity * r);
    for (const auto& band : problem.bands) {
        double f = band.lower;
        for (;;) {
            grid.frequency.push_back(f);
            grid.desired.push_back(band.desired);
            grid.weight.push_back(band.weight);
            f += delta;
            if (f > band.upper) break;
        }
        grid.frequency.back() = band.upper;
    }
    if (problem.taps % 2 == 0) {
        if (!grid.frequency.empty() && grid.frequency.back() > 0.5 - delta) {
            grid.frequency.pop_back();
            grid.desired.pop_back();
            grid.weight.pop_back();
        }
        for (std::size_t g = 0; g < grid.frequency.size(); ++g) {
            const double change = std::cos(firPi * grid.frequency[g]);
            grid.desired[g] /= change;
            grid.weight[g] *= change;
        }
    }
    return grid;
}

std::vector<double> impulseFromAlpha(const std::vector<double>& alpha, int taps) {
    const int r = distinctCoefficients(taps);
    const int q = r + 1;
    // 1-based view of alpha, as in the series formulas.
    const auto at = [&](int i) { return alpha[static_cast<std::size_t>(i - 1)]; };
    std::vector<double> half(static_cast<std::size_t>(r));
    if (taps % 2 == 1) {
        for (int j = 1; j <= r - 1; ++j)
            half[j - 1] = 0.5 * at(q - j);
        half[r - 1] = at(1);
    } else {
        half[0] = 0.25 * at(r);
        for (int j = 2; j <= r - 1; ++j)
            half[j - 1] = 0.25 * (at(q - j) + at(r + 2 - j));
        half[r - 1] = 0.5 * at(1) + 0.25 * at(2);
    }
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (int n = 0; n < r; ++n) {
        h[n] = half[n];
        h[taps - 1 - n] = half[n];
    }
    return h;
}

RemezSolution remezExchange(const RemezProblem& problem) {
    const DenseGrid grid = denseGrid(problem);
    Exchange exchange(grid, distinctCoefficients(problem.taps));
    RemezSolution solution = exchange.run();
    solution.taps = impulseFromAlpha(solution.alpha, problem.taps);
    return solution;
}

}  // namespace quarnel::core::fir
