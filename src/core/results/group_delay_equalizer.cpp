#include "core/results/group_delay_equalizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/results/analogpz.h"

namespace quarnel::core::results {
namespace {

// Throughout, frequencies are normalised to `denorm` (x = ω/Ω) and delays multiplied by it,
// so every quantity of the iteration is of order one whatever the frequency scale.

// Delay of the filter's poles less that of its zeros off the jω axis; zeros on the axis add
// no delay.
double filterDelayAt(const design::Design& d, double x) {
    double tau = 0;
    for (const auto& p : d.poles) {
        const double s = p.real(), u = x - p.imag();
        tau += std::fabs(s) / (u * u + s * s);
    }
    for (const auto& z : d.zeros) {
        if (z.real() == 0) continue;
        const double s = z.real(), u = x - z.imag();
        tau -= std::fabs(s) / (u * u + s * s);
    }
    return tau;
}

// The equalizer's sections: M/2 of second order, s² + b·s + c, then, for odd M, one of first
// order, s + a. The iteration varies log a, and per pair log c and t with
// b = √c·(1/Qmax + eᵗ): every value is a stable section whose pole Q stays below Qmax, a
// complex pair or two real poles alike.
struct Equalizer {
    int order = 0;
    std::vector<double> logs;  // size M: t, log c per pair, then log a

    int pairs() const { return order / 2; }
    bool hasFirstOrder() const { return order % 2 == 1; }
};

// The coefficients themselves, for evaluating the delay on a grid, and db/dt per pair.
struct Coefficients {
    int order = 0;
    std::vector<double> values;  // b, c per pair, then a
    std::vector<double> bt;      // db/dt per pair
    Coefficients(const Equalizer& e, double inverseQ)
        : order(e.order), values(e.logs.size()), bt(static_cast<std::size_t>(e.pairs())) {
        for (int j = 0; j < e.pairs(); ++j) {
            const double c = std::exp(e.logs[2 * j + 1]), root = std::sqrt(c), et = std::exp(e.logs[2 * j]);
            values[2 * j] = root * (inverseQ + et);
            values[2 * j + 1] = c;
            bt[j] = root * et;
        }
        if (e.hasFirstOrder()) values.back() = std::exp(e.logs.back());
    }
};

// The parameters of a pair s² + b·s + c; a Q above the bound is brought down to it.
void setPair(double b, double c, double inverseQ, double* logs) {
    const double et = b / std::sqrt(c) - inverseQ;
    logs[0] = std::log(std::max(et, 1e-3 * inverseQ));
    logs[1] = std::log(c);
}

// Delay of the equalizer at x: 2b(c + x²)/((c − x²)² + b²x²) per pair, 2a/(a² + x²) for the
// first-order section. With `gradient`, also its derivatives in the parameters.
double equalizerDelayAt(const Coefficients& e, double x, double* gradient = nullptr) {
    const double x2 = x * x;
    double tau = 0;
    for (int j = 0; j + 1 < e.order; j += 2) {
        const double b = e.values[j], c = e.values[j + 1];
        const double n = 2 * b * (c + x2), q = c - x2, d = q * q + b * b * x2;
        tau += n / d;
        if (gradient) {
            const double db = (2 * (c + x2) * d - n * 2 * b * x2) / (d * d);
            const double dc = (2 * b * d - n * 2 * q) / (d * d);
            gradient[j] = db * e.bt[j / 2];
            gradient[j + 1] = dc * c + db * b / 2;  // b grows as √c
        }
    }
    if (e.order % 2 == 1) {
        const double a = e.values.back(), d = a * a + x2;
        tau += 2 * a / d;
        if (gradient) gradient[e.order - 1] = a * (2 * d - 4 * a * a) / (d * d);
    }
    return tau;
}

std::vector<std::complex<double>> polesOf(const Coefficients& e) {
    std::vector<std::complex<double>> poles;
    for (int j = 0; j + 1 < e.order; j += 2) {
        const double b = e.values[j], c = e.values[j + 1];
        const double disc = b * b / 4 - c;
        if (disc < 0) {
            poles.emplace_back(-b / 2, std::sqrt(-disc));
            poles.emplace_back(-b / 2, -std::sqrt(-disc));
        } else {  // two real poles; the near one from c/far, which keeps its precision
            const double far = -b / 2 - std::sqrt(disc);
            poles.emplace_back(far, 0);
            poles.emplace_back(c / far, 0);
        }
    }
    if (e.order % 2 == 1) poles.emplace_back(-e.values.back(), 0);
    return poles;
}

// Solves the symmetric positive definite system a·x = r (n×n, row-major) by Cholesky
// factorisation. False when a is not positive definite to working precision.
bool solveSymmetric(std::vector<double> a, std::vector<double>& r, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0)) return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (std::size_t i = j + 1; i < n; ++i) {
            double v = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k) v -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = v / d;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        double v = r[i];
        for (std::size_t k = 0; k < i; ++k) v -= a[i * n + k] * r[k];
        r[i] = v / a[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        double v = r[i];
        for (std::size_t k = i + 1; k < n; ++k) v -= a[k * n + i] * r[k];
        r[i] = v / a[i * n + i];
    }
    return true;
}

struct Problem {
    std::vector<double> x;       // grid, normalised
    std::vector<double> filter;  // the filter's delay on it
    double inverseQ = 0;         // 1/Qmax of the equalizer's pairs

    // Total delay on the grid; empty when a value is not finite.
    std::vector<double> total(const Equalizer& e) const {
        const Coefficients coefficients(e, inverseQ);
        std::vector<double> tau(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            tau[i] = filter[i] + equalizerDelayAt(coefficients, x[i]);
            if (!std::isfinite(tau[i])) return {};
        }
        return tau;
    }
};

double spreadOf(const std::vector<double>& tau) {
    if (tau.empty()) return std::numeric_limits<double>::infinity();
    const auto [lo, hi] = std::minmax_element(tau.begin(), tau.end());
    return *hi - *lo;
}

// A log-coefficient step is limited to a factor e: far from the solution the linearisation
// is poor, and an unlimited step could overflow the delay.
double limitedStep(double v) {
    return std::clamp(v, -1.0, 1.0);
}

// Minimises Σ|τ_i − τ0|^p over the coefficients and τ0 for p = 2, 4, ... 256 by damped
// Gauss-Newton (Levenberg-Marquardt) steps. Each stage measures deviations in units of the
// largest one at its start, so that even p = 256 stays within floating-point range.
void powerNormFit(const Problem& pr, Equalizer& e) {
    const std::size_t n = static_cast<std::size_t>(e.order) + 1;  // coefficients and τ0
    const std::size_t g = pr.x.size();
    auto tau = pr.total(e);
    if (tau.empty()) return;
    double level = std::accumulate(tau.begin(), tau.end(), 0.0) / static_cast<double>(g);
    std::vector<double> jac(g * n);
    for (double p = 2; p <= 256; p *= 2) {
        double scale = 0;
        for (double t : tau) scale = std::max(scale, std::fabs(t - level));
        if (!(scale > 0)) return;
        const auto norm = [&](const std::vector<double>& t, double l) {
            double f = 0;
            for (double v : t) f += std::pow(std::fabs(v - l) / scale, p);
            return f;
        };
        double f = norm(tau, level), damping = 1e-3;
        for (int step = 0; step < 30; ++step) {
            std::vector<double> a(n * n, 0.0), r(n, 0.0);
            const Coefficients coefficients(e, pr.inverseQ);
            for (std::size_t i = 0; i < g; ++i) {
                const double dev = tau[i] - level;
                const double w = (p - 1) * std::pow(std::fabs(dev) / scale, p - 2);
                // Points far below the largest deviation carry no weight at a high power.
                if (w < 1e-14) continue;
                double* row = &jac[i * n];
                equalizerDelayAt(coefficients, pr.x[i], row);
                row[n - 1] = -1;
                for (std::size_t j = 0; j < n; ++j) {
                    r[j] -= row[j] * dev * w / (p - 1);
                    for (std::size_t k = 0; k <= j; ++k) a[j * n + k] += w * row[j] * row[k];
                }
            }
            double trace = 0;
            for (std::size_t j = 0; j < n; ++j) {
                for (std::size_t k = 0; k < j; ++k) a[k * n + j] = a[j * n + k];
                trace += a[j * n + j];
            }
            bool improved = false;
            double fNew = f;
            Equalizer next = e;
            double nextLevel = level;
            std::vector<double> nextTau;
            while (damping < 1e10) {
                auto m = a;
                for (std::size_t j = 0; j < n; ++j)
                    m[j * n + j] += damping * (a[j * n + j] + 1e-14 * trace);
                auto d = r;
                if (solveSymmetric(m, d, n)) {
                    for (int j = 0; j < e.order; ++j) next.logs[j] = e.logs[j] + limitedStep(d[j]);
                    nextLevel = level + d[n - 1];
                    nextTau = pr.total(next);
                    fNew = nextTau.empty() ? INFINITY : norm(nextTau, nextLevel);
                    if (fNew < f) {
                        improved = true;
                        damping = std::max(damping / 4, 1e-12);
                        break;
                    }
                }
                damping *= 4;
            }
            if (!improved) break;
            const bool settled = f - fNew < 1e-10 * f;
            e = next;
            level = nextLevel;
            tau = std::move(nextTau);
            f = fNew;
            if (settled) break;
        }
    }
}

struct Extremum {
    int index;
    double deviation;  // from the middle of the delay's range, signed
};

// The extrema of the total delay at the ripple: local maxima above the middle of its range
// and minima below it (the band ends count when the delay moves away from them), within
// 80 % of the largest deviation; the `count` largest, in frequency order.
std::vector<Extremum> extremalSet(const std::vector<double>& tau, std::size_t count) {
    const auto [lo, hi] = std::minmax_element(tau.begin(), tau.end());
    const double middle = (*hi + *lo) / 2, half = (*hi - *lo) / 2;
    const int last = static_cast<int>(tau.size()) - 1;
    std::vector<Extremum> set;
    for (int i = 0; i <= last; ++i) {
        const double v = tau[i] - middle;
        const bool aboveLeft = i == 0 || tau[i] > tau[i - 1], aboveRight = i == last || tau[i] >= tau[i + 1];
        const bool belowLeft = i == 0 || tau[i] < tau[i - 1], belowRight = i == last || tau[i] <= tau[i + 1];
        if (!((aboveLeft && aboveRight && v > 0) || (belowLeft && belowRight && v < 0))) continue;
        if (std::fabs(v) >= 0.8 * half) set.push_back({i, v});
    }
    if (set.size() > count) {
        std::nth_element(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(count), set.end(),
                         [](const Extremum& a, const Extremum& b) {
                             return std::fabs(a.deviation) > std::fabs(b.deviation);
                         });
        set.resize(count);
        std::sort(set.begin(), set.end(),
                  [](const Extremum& a, const Extremum& b) { return a.index < b.index; });
    }
    return set;
}

// How the extrema at the ripple stand: their deviations equal within the bound (the
// exchange has settled), alternating in sign, and how many.
struct RippleShape {
    std::size_t extrema = 0;
    bool equal = false;
    bool alternating = false;
};

RippleShape shapeOf(const std::vector<Extremum>& set, double half) {
    RippleShape shape{set.size(), false, true};
    double lo = INFINITY, hi = 0;
    for (std::size_t k = 0; k < set.size(); ++k) {
        if (k > 0 && (set[k].deviation > 0) == (set[k - 1].deviation > 0)) shape.alternating = false;
        lo = std::min(lo, std::fabs(set[k].deviation));
        hi = std::max(hi, std::fabs(set[k].deviation));
    }
    shape.equal = set.size() >= 2 && half > 0 && hi - lo <= equiripplePrecision * half;
    return shape;
}

// The exchange: Newton steps on τ(x_k) + J_k·Δ = τ0 + sign_k·δ/2 at the extremal points,
// least-norm where they are fewer than the unknowns, each step halved until the
// peak-to-peak delay decreases. Returns the steps taken.
int exchange(const Problem& pr, Equalizer& e) {
    const std::size_t m = static_cast<std::size_t>(e.order), n = m + 2;
    auto tau = pr.total(e);
    if (tau.empty()) return 0;
    double spread = spreadOf(tau);
    std::vector<double> row(n);
    for (int step = 0; step < equalizerIterationLimit; ++step) {
        const auto set = extremalSet(tau, n);
        const std::size_t k = set.size();
        // Unknowns: level offset from the middle, half ripple, coefficient corrections.
        std::vector<double> a(k * n), rhs(k);
        const Coefficients coefficients(e, pr.inverseQ);
        for (std::size_t r = 0; r < k; ++r) {
            equalizerDelayAt(coefficients, pr.x[set[r].index], &a[r * n + 2]);
            a[r * n] = -1;
            a[r * n + 1] = set[r].deviation > 0 ? -1 : 1;
            rhs[r] = -set[r].deviation;
        }
        // Least-norm solution Aᵀ(AAᵀ)⁻¹r, AAᵀ lifted by a trace-relative 1e-13 so that
        // coinciding rows (a degenerate equalizer) do not stop it.
        std::vector<double> aat(k * k);
        double trace = 0;
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j) {
                double v = 0;
                for (std::size_t c = 0; c < n; ++c) v += a[i * n + c] * a[j * n + c];
                aat[i * k + j] = v;
                if (i == j) trace += v;
            }
        for (std::size_t i = 0; i < k; ++i) aat[i * k + i] += 1e-13 * trace;
        auto y = rhs;
        if (!solveSymmetric(aat, y, k)) return step;
        std::vector<double> delta(m, 0.0);
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t r = 0; r < k; ++r) delta[c] += a[r * n + c + 2] * y[r];
        Equalizer next = e;
        std::vector<double> nextTau;
        double nextSpread = spread;
        for (double t = 1; t > 1e-6; t /= 2) {
            for (std::size_t c = 0; c < m; ++c) next.logs[c] = e.logs[c] + limitedStep(t * delta[c]);
            nextTau = pr.total(next);
            nextSpread = spreadOf(nextTau);
            if (nextSpread < spread) break;
        }
        if (!(nextSpread < spread)) return step;
        const bool settled = spread - nextSpread < 1e-10 * spread;
        e = next;
        tau = std::move(nextTau);
        spread = nextSpread;
        if (settled) return step + 1;
    }
    return equalizerIterationLimit;
}

struct Candidate {
    Equalizer equalizer;
    double spread = INFINITY;
    RippleShape shape;
    bool equiripple = false;  // M + 2 alternating extrema, equal
    int iterations = 0;
};

// The power-norm fit and the exchange from a start; the exchange alone with `fit` false.
Candidate refine(const Problem& pr, Equalizer e, bool fit = true) {
    if (fit) powerNormFit(pr, e);
    Candidate c;
    c.iterations = exchange(pr, e);
    const auto tau = pr.total(e);
    c.equalizer = e;
    c.spread = spreadOf(tau);
    if (!tau.empty()) {
        c.shape = shapeOf(extremalSet(tau, e.order + 2u), c.spread / 2);
        c.equiripple = c.shape.equal && c.shape.alternating && c.shape.extrema == e.order + 2u;
    }
    return c;
}

// The better of two results: equiripple and a smaller spread win; of two non-equiripple
// ones the smaller spread.
bool better(const Candidate& a, const Candidate& b) {
    if (a.equiripple != b.equiripple) {
        const Candidate& eq = a.equiripple ? a : b;
        const Candidate& other = a.equiripple ? b : a;
        // An equiripple result wins unless the other is clearly lower.
        const bool eqWins = eq.spread <= other.spread * (1 + 1e-6);
        return a.equiripple ? eqWins : !eqWins;
    }
    return a.spread < b.spread;
}

// The evenly spread placement: pairs at imaginary parts j·s − ωn (s = 2ωn/(M + 1)) and the
// real part of the filter's pole nearest the axis; for odd M the last at w = 0 is a single
// real pole.
std::vector<std::complex<double>> evenPlacement(double sigma0, double omegaN, int m) {
    const double spacing = 2 * omegaN / (m + 1);
    std::vector<std::complex<double>> poles;
    for (int j = 1; j <= m / 2; ++j) poles.emplace_back(-sigma0, j * spacing - omegaN);
    if (m % 2 == 1) poles.emplace_back(-sigma0, 0);
    return poles;
}

Equalizer fromPlacement(const std::vector<std::complex<double>>& poles, int m, double inverseQ) {
    Equalizer e{m, std::vector<double>(static_cast<std::size_t>(m))};
    for (int j = 0; j < m / 2; ++j) setPair(-2 * poles[j].real(), std::norm(poles[j]), inverseQ, &e.logs[2 * j]);
    if (m % 2 == 1) e.logs.back() = std::log(-poles.back().real());
    return e;
}

std::string integerText(std::size_t n) {
    return withoutBlanks(numberText(static_cast<double>(n)));
}

std::string microseconds(double seconds) {
    return singleText(seconds * 1e6);
}

// The largest size a coefficient of the equalized transfer function may reach: the results
// show the coefficients in single precision (up to about 3.4E+38) and scale them by the gain
// and the frequency normalisation.
constexpr double largestEqualizedCoefficient = 1E+30;

// True when the filter with these equalizer poles (and their mirror-image zeros) has
// numerator and denominator coefficients the results can show.
bool coefficientsFit(const design::Design& d, const std::vector<std::complex<double>>& poles) {
    auto allPoles = d.poles;
    auto allZeros = d.zeros;
    for (const auto& p : poles) {
        allPoles.push_back(p);
        allZeros.push_back(-std::conj(p));
    }
    for (const auto* roots : {&allPoles, &allZeros}) {
        for (const double c : expandRoots(*roots, 1))
            if (!(std::fabs(c) <= largestEqualizedCoefficient)) return false;
    }
    return true;
}

}  // namespace

bool equalizerOffered(const design::Design& d) {
    return d.kind == Kind::Active && d.band == Band::Lowpass;
}

std::optional<EqualizerOutcome> equalizeGroupDelay(const design::Design& d, int m) {
    if (m < 1 || m > maxEqualizerOrder) return std::nullopt;
    if (!(d.lowpassF1 > 0) || !(d.denorm > 0) || d.poles.empty()) return std::nullopt;
    EqualizerOutcome out;
    out.order = m;
    // Grid of G + 1 points over the passband: G = 100 up to order 10, 1000 above, where
    // the ripples of a higher order crowd toward the band edge.
    const auto gridOf = [](int k) { return k > 10 ? 1000 : 100; };
    const int g = gridOf(m);
    out.gridPoints = g + 1;
    const double big = d.denorm;
    const double omegaN = twoPiFive * d.lowpassF1 / big;  // passband edge, normalised
    // The pairs' pole Q is bounded: the fit sees only the passband, and a sharp pair just
    // above it shapes the last ripple at the cost of a delay spike in the transition band.
    double filterQ = 0;
    for (const auto& p : d.poles) filterQ = std::max(filterQ, std::abs(p) / (2 * std::fabs(p.real())));
    out.qLimit = std::max(equalizerQFloor, equalizerQFilterMultiple * filterQ);
    const double inverseQ = 1 / out.qLimit;
    const auto sampled = [&](int points) {
        Problem p;
        p.inverseQ = inverseQ;
        for (int i = 0; i <= points; ++i) {
            p.x.push_back(i * omegaN / points);
            p.filter.push_back(filterDelayAt(d, p.x.back()));
        }
        return p;
    };
    const Problem coarse = sampled(gridOf(1)), fine = m > 10 ? sampled(gridOf(m)) : Problem{};
    const Problem& pr = m > 10 ? fine : coarse;
    double sigma0 = 1e30;
    for (const auto& p : d.poles) sigma0 = std::min(sigma0, std::fabs(p.real()));
    out.initialPoles = evenPlacement(sigma0, omegaN, m);

    // The orders on the way up to M, each refined from its starts on the grid of its order.
    std::vector<Candidate> found(static_cast<std::size_t>(m) + 1);
    for (int k = 1; k <= m; ++k) {
        const Problem& at = k > 10 ? fine : coarse;
        std::vector<Equalizer> starts;
        if (k <= 12) starts.push_back(fromPlacement(evenPlacement(sigma0, omegaN, k), k, inverseQ));
        if (k >= 2) {
            // Order k − 1 and one more real pole: so far above the band that its delay is
            // constant there to 1e-12 (a start as good as order k − 1 was), ten times the band
            // edge, at the edge and at a third of it, where it can take part at once.
            // Above order 12 (the 1001-point grid, where each start costs ten times as much)
            // only the first of these and of the pairs below.
            const std::vector<double> poles = k > 12 ? std::vector<double>{1e4 * omegaN}
                                                     : std::vector<double>{1e4 * omegaN, 10 * omegaN, omegaN, omegaN / 3};
            for (const double r : poles) {
                Equalizer e = found[k - 1].equalizer;
                e.order = k;
                if (k % 2 == 1) {
                    e.logs.push_back(std::log(r));
                } else {  // the first-order section and the new pole become a pair
                    const double a = std::exp(e.logs.back());
                    e.logs.push_back(0);
                    setPair(a + r, a * r, inverseQ, &e.logs[k - 2]);
                }
                starts.push_back(e);
            }
            // Order k − 2 (or the filter alone) and a pair at the deepest dip of its delay.
            const Equalizer lower = k >= 3 ? found[k - 2].equalizer : Equalizer{};
            const auto tau = k >= 3 ? at.total(lower) : at.filter;
            if (!tau.empty()) {
                const auto dip = static_cast<std::size_t>(std::min_element(tau.begin(), tau.end()) - tau.begin());
                const double w = at.x[dip];
                const std::vector<double> widths = k > 12 ? std::vector<double>{omegaN / (k + 1)}
                                                          : std::vector<double>{omegaN / (k + 1), omegaN / (3 * (k + 1))};
                for (const double s : widths) {
                    Equalizer withPair{k, {}};
                    const auto pairsEnd = lower.logs.begin() + 2 * lower.pairs();
                    withPair.logs.assign(lower.logs.begin(), pairsEnd);
                    withPair.logs.resize(withPair.logs.size() + 2);
                    setPair(2 * s, s * s + w * w, inverseQ, &withPair.logs[withPair.logs.size() - 2]);
                    withPair.logs.insert(withPair.logs.end(), pairsEnd, lower.logs.end());
                    starts.push_back(withPair);
                }
            }
        }
        std::vector<Candidate> results;
        for (const auto& start : starts) results.push_back(refine(at, start));
        // The exchange alone from order k − 1 with the far pole only lowers the ripple that
        // order reached: order k ends no worse than k − 1 even where the fit drifts.
        if (k >= 2) results.push_back(refine(at, starts[k <= 12 ? 1 : 0], false));
        for (const auto& c : results)
            if (found[k].spread == INFINITY || better(c, found[k])) found[k] = c;
    }
    const Candidate& best = found[m];

    const double filterSpread = spreadOf(pr.filter);
    out.applied = best.spread < (1 - equalizerLeastGain) * filterSpread;
    out.converged = out.applied && best.shape.equal;
    out.equiripple = out.applied && best.equiripple;
    out.iterations = best.iterations;
    out.equalized = d;
    std::vector<double> tau = pr.filter;
    if (out.applied) {
        tau = pr.total(best.equalizer);
        out.poles = polesOf(Coefficients(best.equalizer, inverseQ));
        for (const auto& p : out.poles) {
            out.equalized.poles.push_back(p);
            out.equalized.zeros.push_back(-std::conj(p));
        }
        for (const auto& e : extremalSet(tau, m + 2u))
            out.extremalFrequency.push_back(pr.x[e.index] * big / twoPiFive);
        // At the bound the Q parameter eᵗ has been driven toward zero, where its pull fades:
        // a pair within 2 % of the bound is held there by it.
        for (const auto& p : out.poles)
            if (p.imag() > 0 && std::abs(p) / (-2 * p.real()) > 0.98 * out.qLimit) out.qLimited = true;
    }
    const auto [lo, hi] = std::minmax_element(tau.begin(), tau.end());
    const auto [flo, fhi] = std::minmax_element(pr.filter.begin(), pr.filter.end());
    out.level = (*hi + *lo) / 2 / big;
    out.ripple = (*hi - *lo) / big;
    for (int i = 0; i <= g; ++i) {
        out.gridFrequency.push_back(pr.x[i] * big / twoPiFive);
        out.filterDelay.push_back(pr.filter[i] / big);
        out.totalDelay.push_back(tau[i] / big);
    }
    const std::string limit = "Equalizer pole Q limited to " + decimalText(out.qLimit, 1) +
                              " to avoid a delay spike just above the passband edge: ";
    if (!out.applied) {
        out.messages.push_back("No equalizer of order " + integerText(static_cast<std::size_t>(m)) +
                               " lowers the passband delay variation of this filter: the "
                               "results show the filter alone");
    } else if (out.qLimited) {
        // One message: the bound is why the ripple is not lower, whatever the shape it left.
        out.messages.push_back(limit + (out.equiripple ? "a sharper section would lower the ripple"
                                                       : "the least ripple found within it has " +
                                                             integerText(out.extremalFrequency.size()) + " of " +
                                                             integerText(m + 2u) +
                                                             " extrema at the ripple, not equiripple"));
    } else if (!out.converged) {
        out.messages.push_back("Cannot converge: the equalizer applied is the best found, with " +
                               integerText(out.extremalFrequency.size()) + " of " + integerText(m + 2u) +
                               " extrema at the ripple, not equiripple");
    } else if (!out.equiripple) {
        out.messages.push_back(
            "The best equalizer found has " + integerText(out.extremalFrequency.size()) + ", not " +
            integerText(m + 2u) + ", extrema at the ripple" +
            (best.shape.alternating ? "" : ", not alternating") +
            ": the least ripple found for this order, but not equiripple");
    }

    if (out.applied && !coefficientsFit(d, out.poles)) {
        // Sections of no use in the band have been parked far above it; their poles, with
        // the filter's, multiply out beyond the range of the results.
        int fitting = 0;
        for (int k = m - 1; k >= 1 && fitting == 0; --k) {
            if (coefficientsFit(d, polesOf(Coefficients(found[k].equalizer, inverseQ))))
                fitting = k;
        }
        double farthest = 0;
        for (const auto& p : out.poles) farthest = std::max(farthest, std::abs(p) * big);
        out.failure = "An equalizer of order " + integerText(static_cast<std::size_t>(m)) +
                      " for this filter places sections far above the passband (a pole at" +
                      singleText(farthest) +
                      " rad/s), and its transfer function's coefficients leave the range the "
                      "results show: " +
                      (fitting > 0 ? "choose an order of " +
                                         integerText(static_cast<std::size_t>(fitting)) +
                                         " or less"
                                   : "no order of equalizer fits this filter");
    }

    std::string& r = out.report;
    r = "GROUP DELAY EQUALIZER OF ORDER " + numberText(m) + "\n";
    r += "ITERATIONS " + numberText(out.iterations) + (out.equiripple ? "" : "  (NOT EQUIRIPPLE)") + "\n";
    r += "DELAY LEVEL (uS) " + microseconds(out.level) + "\n";
    r += "DELAY RIPPLE PEAK TO PEAK (uS) " + microseconds(out.ripple) + "\n";
    r += "PASSBAND DELAY OF THE FILTER (uS) " + microseconds(*flo / big) + " TO" + microseconds(*fhi / big) + "\n";
    r += "PASSBAND DELAY WITH EQUALIZER (uS) " + microseconds(*lo / big) + " TO" + microseconds(*hi / big) + "\n";
    r += "EQUALIZER POLE Q LIMIT  " + decimalText(out.qLimit, 1) + (out.qLimited ? "  (REACHED)" : "") + "\n";
    if (out.applied) {
        r += "EQUALIZER POLES (RAD/S)\n";
        for (std::size_t j = 0; j < out.poles.size(); ++j) {
            const auto p = out.poles[j] * big;
            if (p.imag() > 0) {
                r += singleText(p.real()) + " +/- j" + singleText(p.imag()) + "\n";
                ++j;  // its conjugate follows
            } else {
                r += singleText(p.real()) + "\n";
            }
        }
    }
    for (const auto& message : out.messages) r += message + "\n";
    return out;
}

}  // namespace quarnel::core::results
