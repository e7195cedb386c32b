#include "core/results/group_delay_equalizer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::results {
namespace {

// Delay (seconds) of the filter's poles less that of its zeros off the jω axis, at ω rad/s.
// Zeros on the axis add no delay.
double filterDelayAt(const design::Design& d, double omega) {
    const double big = d.denorm;
    double tau = 0;
    for (const auto& p : d.poles) {
        const double s = big * p.real(), x = omega - big * p.imag();
        tau += std::fabs(s) / (x * x + s * s);
    }
    for (const auto& z : d.zeros) {
        if (z.real() == 0) continue;
        const double s = big * z.real(), x = omega - big * z.imag();
        tau -= std::fabs(s) / (x * x + s * s);
    }
    return tau;
}

// Delay of the equalizer: every pole with its mirrored zero, −2σ/((ω − w)² + σ²) (rad/s).
double equalizerDelayAt(const std::vector<EqualizerSection>& sections, bool oddOrder, double big,
                        double omega) {
    double tau = 0;
    for (std::size_t j = 0; j < sections.size(); ++j) {
        const double s = big * sections[j].sigma, w = big * sections[j].w;
        const auto term = [&](double wp) {
            const double x = omega - wp;
            return -2 * s / (x * x + s * s);
        };
        tau += term(w);
        if (!(oddOrder && j + 1 == sections.size())) tau += term(-w);
    }
    return tau;
}

// The extremal set: both ends of the band and every strict local extremum between, kept
// alternating (of a run of maxima or of minima only the one farthest from the mean stays) and
// brought to `count` indices: too many lose the end point nearer the mean, too few are made
// up by splitting the last interval.
std::vector<int> extremalSet(const std::vector<double>& tau, std::size_t count) {
    const int g = static_cast<int>(tau.size()) - 1;
    const double mean = std::accumulate(tau.begin(), tau.end(), 0.0) / tau.size();
    const auto deviation = [&](int i) { return std::fabs(tau[i] - mean); };
    struct Extremum {
        int index;
        bool maximum;
    };
    std::vector<Extremum> found{{0, g > 0 && tau[0] > tau[1]}};
    for (int i = 1; i <= g; ++i) {
        const double left = tau[i - 1];
        // The band edge is a candidate like zero frequency: a maximum when the delay rises into
        // it, else a minimum.
        const double right = i < g ? tau[i + 1] : (tau[i] > left ? -INFINITY : INFINITY);
        const bool maximum = tau[i] > left && tau[i] > right;
        if (!maximum && !(tau[i] < left && tau[i] < right)) continue;
        if (found.back().maximum == maximum) {
            if (deviation(i) > deviation(found.back().index)) found.back() = {i, maximum};
            continue;
        }
        found.push_back({i, maximum});
    }
    while (found.size() > count) {
        if (deviation(found.front().index) < deviation(found.back().index)) {
            found.erase(found.begin());
        } else {
            found.pop_back();
        }
    }
    std::vector<int> set;
    for (const auto& e : found) set.push_back(e.index);
    if (set.size() == 1) set.push_back(g);
    while (set.size() < count) {
        const int last = set.back(), before = set[set.size() - 2];
        set.back() = static_cast<int>(std::nearbyint((last + before) / 2.0));
        set.push_back(last);
    }
    return set;
}

enum class Solve { Solved, NoUniqueSolution, SmallDeterminant };

// Gaussian elimination with row pivoting on the largest squared entry; every remaining row is
// scaled to a unit entry in the pivot column before the pivot row is subtracted from it.
// `a` holds n rows of n coefficients and the right-hand side.
Solve solve(std::vector<std::vector<double>> a, std::vector<double>& x) {
    const std::size_t n = a.size();
    std::vector<std::size_t> remaining(n), order;
    std::iota(remaining.begin(), remaining.end(), 0);
    double lastPivot = 0;
    for (std::size_t g = 0; g < n; ++g) {
        std::size_t pivot = remaining.front();
        for (std::size_t r : remaining)
            if (a[r][g] * a[r][g] > a[pivot][g] * a[pivot][g]) pivot = r;
        if (a[pivot][g] == 0) return Solve::NoUniqueSolution;
        lastPivot = a[pivot][g];
        std::vector<std::size_t> touched;
        for (std::size_t r : remaining) {
            const double e = a[r][g];
            if (e == 0) continue;
            for (std::size_t c = g; c <= n; ++c) a[r][c] /= e;
            touched.push_back(r);
        }
        for (std::size_t r : touched)
            if (r != pivot)
                for (std::size_t c = g; c <= n; ++c) a[r][c] -= a[pivot][c];
        remaining.erase(std::find(remaining.begin(), remaining.end(), pivot));
        order.push_back(pivot);
    }
    if (std::fabs(lastPivot) < 1e-10) return Solve::SmallDeterminant;
    x.assign(n, 0);
    for (std::size_t g = n; g-- > 0;) {
        const auto& row = a[order[g]];
        double v = row[n];
        for (std::size_t h = g + 1; h < n; ++h) v -= row[h] * x[h];
        x[g] = v;
    }
    return Solve::Solved;
}

std::string microseconds(double seconds) {
    return singleText(seconds * 1e6);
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
    const int g = m > 10 ? 1000 : 100;
    out.gridPoints = g + 1;
    const double big = d.denorm;
    const double edge = twoPiFive * d.lowpassF1;  // rad/s
    const double step = edge / g;
    std::vector<double> omega(g + 1), tauF(g + 1);
    for (int i = 0; i <= g; ++i) {
        omega[i] = i * step;
        tauF[i] = filterDelayAt(d, omega[i]);
    }

    // Initial placement: the sections spread evenly over ±ωn at the real part of the filter's
    // pole nearest the axis.
    double sigma0 = 1e30;
    for (const auto& p : d.poles) sigma0 = std::min(sigma0, std::fabs(p.real()));
    const double omegaN = edge / big;
    const double spacing = 2 * omegaN / (m + 1);
    const int pairs = (m + 1) / 2;
    const bool odd = m % 2 == 1;
    for (int j = 1; j <= pairs; ++j) out.initial.push_back({-sigma0, j * spacing - omegaN});
    if (odd) out.initial.back().w = 0;
    auto& sections = out.sections = out.initial;

    std::vector<double> tau(g + 1);
    const auto evaluate = [&]() {
        for (int i = 0; i <= g; ++i)
            tau[i] = tauF[i] + equalizerDelayAt(sections, odd, big, omega[i]);
    };
    const std::size_t n = static_cast<std::size_t>(m) + 2;
    while (true) {
        evaluate();
        const auto set = extremalSet(tau, n);
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
        for (std::size_t r = 0; r < n; ++r) {
            const double w = set[r] * step;
            std::vector<double> row{1, r % 2 == 0 ? 0.5 : -0.5};
            for (const auto& sec : sections) {
                const double s = big * sec.sigma, a1 = w - big * sec.w, a2 = w + big * sec.w;
                const double d1 = a1 * a1 + s * s, d2 = a2 * a2 + s * s;
                row.push_back(-2 * ((a1 * a1 - s * s) / (d1 * d1) + (a2 * a2 - s * s) / (d2 * d2)));
            }
            for (const auto& sec : sections) {
                const double s = big * sec.sigma, a1 = w - big * sec.w, a2 = w + big * sec.w;
                const double d1 = a1 * a1 + s * s, d2 = a2 * a2 + s * s;
                row.push_back(-4 * s * (a1 / (d1 * d1) - a2 / (d2 * d2)));
            }
            // In normalised units (delays times `denorm`, positions over it) every entry is of
            // order one, so the pivot tests below do not depend on the frequency scale.
            for (std::size_t c = 0; c < n; ++c) a[r][c] = c < 2 ? row[c] : row[c] * big * big;
            a[r][n] = tau[set[r]] * big;
        }
        std::vector<double> x;
        const auto solved = solve(a, x);
        if (solved == Solve::NoUniqueSolution) {
            out.messages.push_back("THERE IS NO UNIQUE SOLUTION");
            break;
        }
        if (solved == Solve::SmallDeterminant) {
            out.messages.push_back(
                "THE DETERMINATE IS LESS THAN 1E-10, THE SOLUTION MAY NOT BE VALID");
            break;
        }
        out.level = x[0] / big;
        out.ripple = std::fabs(x[1]) / big;
        // Half a Newton step. The corrections are measured in rad/s for the stopping test.
        double corrections = 0;
        for (int k = 0; k < m; ++k) corrections += std::fabs(x[k + 2]) * big;
        // No pole moves by more than a tenth of the passband edge in one step: far from the
        // solution the linearisation overshoots.
        const auto limited = [omegaN](double c) {
            return std::clamp(c / 2, -0.1 * omegaN, 0.1 * omegaN);
        };
        for (int j = 0; j < pairs; ++j) {
            // A pole stays in the left half plane: a step that would cross the axis halves
            // the distance to it instead.
            const double sigma = sections[j].sigma - limited(x[j + 2]);
            sections[j].sigma = sigma < 0 ? sigma : sections[j].sigma / 2;
            if (!(odd && j + 1 == pairs)) sections[j].w -= limited(x[pairs + j + 2]);
        }
        bool finite = true;
        for (const auto& sec : sections) finite = finite && std::isfinite(sec.sigma) && std::isfinite(sec.w);
        ++out.iterations;
        if (!finite) {
            out.messages.push_back("Cannot converge");
            sections = out.initial;
            break;
        }
        if (corrections < equalizerConvergence * edge) {
            out.converged = true;
            break;
        }
        if (out.iterations == equalizerIterationLimit) {
            out.messages.push_back("Cannot converge");
            break;
        }
    }
    evaluate();

    out.equalized = d;
    for (std::size_t j = 0; j < sections.size(); ++j) {
        const auto& sec = sections[j];
        if (odd && j + 1 == sections.size()) {
            out.equalized.poles.emplace_back(sec.sigma, 0);
            out.equalized.zeros.emplace_back(-sec.sigma, 0);
        } else {
            out.equalized.poles.emplace_back(sec.sigma, sec.w);
            out.equalized.poles.emplace_back(sec.sigma, -sec.w);
            out.equalized.zeros.emplace_back(-sec.sigma, sec.w);
            out.equalized.zeros.emplace_back(-sec.sigma, -sec.w);
        }
    }
    for (int i = 0; i <= g; ++i) {
        out.gridFrequency.push_back(omega[i] / twoPiFive);
        out.filterDelay.push_back(tauF[i]);
        out.totalDelay.push_back(tau[i]);
    }

    const auto [lo, hi] = std::minmax_element(tau.begin(), tau.end());
    const auto [flo, fhi] = std::minmax_element(tauF.begin(), tauF.end());
    std::string& r = out.report;
    r = "GROUP DELAY EQUALIZER OF ORDER " + numberText(m) + "\n";
    r += "ITERATIONS " + numberText(out.iterations) + (out.converged ? "" : "  (NOT CONVERGED)") + "\n";
    r += "DELAY LEVEL (uS) " + microseconds(out.level) + "\n";
    r += "DELAY RIPPLE PEAK TO PEAK (uS) " + microseconds(out.ripple) + "\n";
    r += "PASSBAND DELAY OF THE FILTER (uS) " + microseconds(*flo) + " TO" + microseconds(*fhi) + "\n";
    r += "PASSBAND DELAY WITH EQUALIZER (uS) " + microseconds(*lo) + " TO" + microseconds(*hi) + "\n";
    r += "EQUALIZER POLES (RAD/S)\n";
    for (std::size_t j = 0; j < sections.size(); ++j) {
        const auto& sec = sections[j];
        r += singleText(big * sec.sigma);
        if (!(odd && j + 1 == sections.size())) r += " +/- j" + singleText(std::fabs(big * sec.w));
        r += "\n";
    }
    for (const auto& message : out.messages) r += message + "\n";
    return out;
}

}  // namespace quarnel::core::results
