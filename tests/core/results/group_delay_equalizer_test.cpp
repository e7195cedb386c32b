#include "core/results/group_delay_equalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "core/common/number_text.h"
#include "core/design/approximation.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::results;

// An active lowpass with its passband edge at 1 kHz (0.5 dB ripple, 50 dB stopband where the
// family has them), as the approximation writes it to the design file.
design::Design lowpass(Family family, int n) {
    workfiles::AnalogSpecFile spec;
    spec.kind = Kind::Active;
    spec.band = Band::Lowpass;
    spec.family = family;
    spec.order = n;
    spec.f1 = 1000;
    spec.ap = 0.5;
    spec.as = 50;
    const auto outcome = design::approximate(spec);
    EXPECT_FALSE(outcome.failure) << *outcome.failure;
    return outcome.design;
}

const char* name(Family f) {
    switch (f) {
        case Family::Butterworth: return "Butterworth";
        case Family::Tchebyscheff: return "Tchebyscheff";
        case Family::InverseTchebyscheff: return "inverse Tchebyscheff";
        default: return "elliptic";
    }
}

// Group delay (seconds) of a pole-zero set at ω rad/s, from the phase of each root: every
// left-half-plane pole adds |σ|/((ω − w)² + σ²), every right-half-plane zero the same,
// left-half-plane zeros subtract it, zeros on the axis add nothing. Independent of the
// equalizer's own section formulas.
double delayOf(const design::Design& d, double omega) {
    const auto term = [&](std::complex<double> r) {
        const double s = r.real() * d.denorm, x = omega - r.imag() * d.denorm;
        return s == 0 ? 0.0 : s / (x * x + s * s);
    };
    double tau = 0;
    for (const auto& p : d.poles) tau -= term(p);
    for (const auto& z : d.zeros) tau += term(z);
    return tau;
}

// The largest total delay on f1..1.5 f1 (1 Hz steps, f1 = 1 kHz) over the passband level:
// where a sharp equalizer pair just above the band would show its spike, and the filter still
// passes most of the signal.
double peakAboveBand(const EqualizerOutcome& eq) {
    double peak = 0;
    for (int f = 1000; f <= 1500; ++f) peak = std::max(peak, delayOf(eq.equalized, 6.28318 * f));
    return peak / eq.level;
}

double spread(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

// The evenly spread starting placement: sections spread over ±ωn at the real part of the filter's
// pole nearest the axis; the grid has 101 points up to M = 10 and 1001 above.
TEST(GroupDelayEqualizer, InitialPlacementAndGrid) {
    const auto d = lowpass(Family::Butterworth, 5);
    const double sigma0 = std::sin(M_PI / 10);  // the fifth-order pole nearest the axis
    const double wn = 6.28318 * 1000 / d.denorm;
    struct Case {
        int m;
        int grid;
        std::vector<double> w;  // imaginary parts of the starting poles
    };
    // clang-format off
    const Case cases[] = {
        {1,  101,  {0}},
        {2,  101,  {-wn / 3}},
        {4,  101,  {-3 * wn / 5, -wn / 5}},
        {11, 1001, {-5 * wn / 6, -4 * wn / 6, -3 * wn / 6, -2 * wn / 6, -wn / 6, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto eq = equalizeGroupDelay(d, c.m);
        ASSERT_TRUE(eq) << c.m;
        EXPECT_EQ(eq->gridPoints, c.grid);
        EXPECT_EQ(eq->totalDelay.size(), static_cast<std::size_t>(c.grid));
        EXPECT_NEAR(eq->gridFrequency.back(), 1000, 1e-9);
        ASSERT_EQ(eq->initialPoles.size(), c.w.size()) << c.m;
        for (std::size_t j = 0; j < c.w.size(); ++j) {
            EXPECT_NEAR(eq->initialPoles[j].real(), -sigma0, 1e-9) << c.m;
            EXPECT_NEAR(eq->initialPoles[j].imag(), c.w[j], 1e-12) << c.m << " section " << j;
        }
    }
}

// A spread of filters and orders: the total delay ends equiripple, with
// M + 2 extrema that alternate and deviate equally from the level to 0.1 % of the half ripple
// (read off the delay the outcome reports, not from its flags), below the filter's own
// variation, and the equalized design carries exactly that delay. Orders 1, 2 and 4 start
// from the placements pinned above; 11 and 12 run on the 1001-point grid. The 2nd-order
// Butterworth at M = 4 and most orders from 3 up failed with "Cannot converge" before.
TEST(GroupDelayEqualizer, ConvergesToAnEquirippleDelay) {
    struct Case {
        Family family;
        int n, m;
        double most;  // the equalized ripple is at most this fraction of the filter's own
    };
    // clang-format off
    const Case cases[] = {
        {Family::Butterworth,         5,  1, 0.36},
        {Family::Butterworth,         5,  2, 0.23},
        {Family::Butterworth,         5,  9, 4e-4},
        {Family::Butterworth,         2,  4, 0.01},
        {Family::Butterworth,         8, 12, 6e-4},
        {Family::Tchebyscheff,        7, 11, 0.08},
        {Family::InverseTchebyscheff, 5,  5, 3e-3},
        {Family::InverseTchebyscheff, 8, 10, 6e-4},
        {Family::InverseTchebyscheff, 10, 12, 6e-3},
        {Family::Elliptic,            3,  2, 0.12},
        {Family::Elliptic,            5, 10, 0.03},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.family)) + " n=" + std::to_string(c.n) + " M=" + std::to_string(c.m));
        const auto d = lowpass(c.family, c.n);
        const auto eq = equalizeGroupDelay(d, c.m);
        ASSERT_TRUE(eq);
        EXPECT_TRUE(eq->converged && eq->equiripple && eq->applied);
        EXPECT_FALSE(eq->qLimited);
        EXPECT_TRUE(eq->messages.empty()) << eq->messages.front();
        EXPECT_EQ(eq->report.find("NOT EQUIRIPPLE"), std::string::npos);
        EXPECT_LT(peakAboveBand(*eq), 3);

        const double total = spread(eq->totalDelay);
        EXPECT_NEAR(eq->ripple, total, 1e-9 * total);
        EXPECT_LT(total, c.most * spread(eq->filterDelay));

        // M + 2 extrema at alternating sides of the level, all at the ripple.
        ASSERT_EQ(eq->extremalFrequency.size(), static_cast<std::size_t>(c.m) + 2);
        int lastSide = 0;
        for (double f : eq->extremalFrequency) {
            const auto at = std::find_if(eq->gridFrequency.begin(), eq->gridFrequency.end(),
                                         [f](double g) { return std::fabs(g - f) < 1e-9; });
            ASSERT_NE(at, eq->gridFrequency.end());
            const double deviation = eq->totalDelay[at - eq->gridFrequency.begin()] - eq->level;
            EXPECT_NEAR(std::fabs(deviation), total / 2, 1e-3 * total / 2) << f << " Hz";
            const int side = deviation > 0 ? 1 : -1;
            EXPECT_NE(side, lastSide) << f << " Hz";
            lastSide = side;
        }

        // The filter with its equalizer: n + M stable poles, each equalizer zero the mirror
        // image of its pole, and the delay of that design is the total delay reported.
        ASSERT_EQ(eq->equalized.poles.size(), static_cast<std::size_t>(c.n + c.m));
        ASSERT_EQ(eq->equalized.zeros.size(), d.zeros.size() + c.m);
        for (int k = 0; k < c.m; ++k) {
            const auto pole = eq->equalized.poles[c.n + k];
            EXPECT_LT(pole.real(), 0);
            EXPECT_EQ(eq->equalized.zeros[d.zeros.size() + k], -std::conj(pole));
        }
        for (std::size_t i = 0; i < eq->gridFrequency.size(); i += 25) {
            const double omega = 6.28318 * eq->gridFrequency[i];  // the grid's own 2π
            EXPECT_NEAR(delayOf(eq->equalized, omega), eq->totalDelay[i], 1e-9 * eq->level);
        }
    }
}

// Where the best equalizer of order M is that of a lower order (its extra section finds no
// use) or the filter's band-edge peak leaves non-alternating extrema, the outcome is the best
// delay found, never worse than the lower order's, and the message says it is not
// equiripple. A filter whose delay no equalizer of that order lowers keeps its own delay.
TEST(GroupDelayEqualizer, OrdersWithoutAnEquirippleOptimumSaySo) {
    struct Case {
        Family family;
        int n, m;
    };
    // clang-format off
    const Case cases[] = {
        {Family::Butterworth,  5,  3},  // no better than M = 2
        {Family::Butterworth,  5, 10},  // no better than M = 9
        {Family::Tchebyscheff, 10, 4},  // the band-edge peak dominates
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.family)) + " n=" + std::to_string(c.n) + " M=" + std::to_string(c.m));
        const auto d = lowpass(c.family, c.n);
        const auto eq = equalizeGroupDelay(d, c.m);
        const auto lower = equalizeGroupDelay(d, c.m - 1);
        ASSERT_TRUE(eq && lower);
        EXPECT_TRUE(eq->applied);
        EXPECT_FALSE(eq->equiripple);
        EXPECT_LE(eq->ripple, lower->ripple * (1 + 1e-5));
        EXPECT_LT(eq->extremalFrequency.size(), static_cast<std::size_t>(c.m) + 2);
        ASSERT_EQ(eq->messages.size(), 1u);
        EXPECT_NE(eq->messages[0].find("not equiripple"), std::string::npos) << eq->messages[0];
        EXPECT_NE(eq->report.find("NOT EQUIRIPPLE"), std::string::npos);
        EXPECT_EQ(eq->equalized.order(), c.n + c.m);
    }

    // A second-order Butterworth's delay bulges in mid-band; one real pole raises the low
    // frequencies more than the band edge and cannot flatten it.
    const auto d = lowpass(Family::Butterworth, 2);
    for (int m : {1, 2}) {
        const auto eq = equalizeGroupDelay(d, m);
        ASSERT_TRUE(eq);
        EXPECT_FALSE(eq->applied);
        EXPECT_TRUE(eq->poles.empty());
        EXPECT_EQ(eq->equalized.poles, d.poles);
        EXPECT_EQ(eq->equalized.zeros, d.zeros);
        EXPECT_EQ(eq->totalDelay, eq->filterDelay);
        ASSERT_EQ(eq->messages.size(), 1u);
        EXPECT_EQ(eq->messages[0], "No equalizer of order " + std::to_string(m) +
                                       " lowers the passband delay variation of this filter: "
                                       "the results show the filter alone");
    }
}

// The fit sees the passband only. Unbounded, its optimum for these orders sharpens a pair
// just above the band edge until that pair's skirt shapes the last ripple (Q 557 at 1055 Hz
// for the 5th-order Butterworth at M = 4, Q 642 for the 2nd-order Tchebyscheff at M = 3, Q 45
// million for an unused section of the 8th-order Butterworth at M = 5): a delay spike of up
// to 800 times the passband level where the filter still passes most of the signal. Each pair
// now stays within the bound, the larger of 5 and twice the filter's highest pole Q; the total
// delay on f1..1.5 f1 stays below three times the level; the ripple is still a fraction of the
// filter's own; and where the bound is what stops a lower ripple, the outcome and its one
// message say so.
TEST(GroupDelayEqualizer, PairsStayWithinTheQBoundWithoutASpikeAboveTheBand) {
    struct Case {
        Family family;
        int n, m;
        double most;  // the equalized ripple is at most this fraction of the filter's own
    };
    // clang-format off
    const Case cases[] = {
        {Family::Butterworth,  5,  4, 0.14},
        {Family::Butterworth,  3,  3, 0.2},
        {Family::Butterworth,  8,  5, 0.13},
        {Family::Tchebyscheff, 2,  3, 0.065},
        {Family::Tchebyscheff, 3,  7, 2.1e-3},
        {Family::Tchebyscheff, 5, 11, 0.021},
        {Family::Elliptic,     4, 11, 5e-3},
        {Family::Butterworth, 10, 12, 3.2e-3},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.family)) + " n=" + std::to_string(c.n) + " M=" + std::to_string(c.m));
        const auto d = lowpass(c.family, c.n);
        double filterQ = 0;
        for (const auto& p : d.poles) filterQ = std::max(filterQ, std::abs(p) / (-2 * p.real()));
        const double bound = std::max(5.0, 2 * filterQ);
        const auto eq = equalizeGroupDelay(d, c.m);
        ASSERT_TRUE(eq && eq->applied);
        EXPECT_DOUBLE_EQ(eq->qLimit, bound);
        ASSERT_EQ(eq->poles.size(), static_cast<std::size_t>(c.m));
        double highest = 0;
        for (const auto& p : eq->poles) highest = std::max(highest, std::abs(p) / (-2 * p.real()));
        EXPECT_LE(highest, bound * (1 + 1e-9));
        EXPECT_LT(peakAboveBand(*eq), 3);
        EXPECT_LT(eq->ripple, c.most * spread(eq->filterDelay));

        // The bound is what holds the pair: one message names it, the report marks it.
        EXPECT_TRUE(eq->qLimited);
        EXPECT_GT(highest, 0.98 * bound);
        EXPECT_NE(eq->report.find("EQUALIZER POLE Q LIMIT  " + decimalText(bound, 1) + "  (REACHED)\n"),
                  std::string::npos);
        ASSERT_EQ(eq->messages.size(), 1u);
        EXPECT_EQ(eq->messages[0].rfind("Equalizer pole Q limited to " + decimalText(bound, 1) + " to avoid a delay "
                                        "spike just above the passband edge: ",
                                        0),
                  0u)
            << eq->messages[0];
    }
}

TEST(GroupDelayEqualizer, NothingIsComputedOutsideItsRange) {
    auto d = lowpass(Family::Butterworth, 5);
    EXPECT_FALSE(equalizeGroupDelay(d, 0));
    EXPECT_FALSE(equalizeGroupDelay(d, 41));
    d.lowpassF1 = 0;  // no passband edge: the grid would collapse to one frequency
    EXPECT_FALSE(equalizeGroupDelay(d, 3));
    EXPECT_TRUE(equalizerOffered(lowpass(Family::Butterworth, 5)));
    d.band = Band::Highpass;
    EXPECT_FALSE(equalizerOffered(d));
}

}  // namespace
