#include "core/results/group_delay_equalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace quarnel::core;
using namespace quarnel::core::results;

// A fifth-order Butterworth active lowpass at 1 kHz, normalised to `denorm` = 2π·1000.
design::Design butterworth(int n = 5) {
    design::Design d;
    d.kind = Kind::Active;
    d.band = Band::Lowpass;
    for (int k = 0; k < n; ++k) {
        const double angle = M_PI * (2 * k + n + 1) / (2 * n);
        d.poles.emplace_back(std::cos(angle), std::sin(angle));
    }
    d.denorm = 6.283185308 * 1000;
    d.fl = 1000;
    d.lowpassF1 = 1000;
    return d;
}

// Starting placement: the sections spread over ±ωn at the real part of the filter's pole
// nearest the axis; the grid has 101 points up to M = 10 and 1001 above.
TEST(GroupDelayEqualizer, InitialPlacementAndGrid) {
    const auto d = butterworth();
    double sigma0 = 1e30;
    for (const auto& p : d.poles) sigma0 = std::min(sigma0, std::fabs(p.real()));
    const double wn = 6.28318 * 1000 / d.denorm;
    struct Case {
        int m;
        int grid;
        std::vector<double> w;  // imaginary parts of the sections' poles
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
        ASSERT_EQ(eq->initial.size(), c.w.size());
        for (std::size_t j = 0; j < c.w.size(); ++j) {
            EXPECT_DOUBLE_EQ(eq->initial[j].sigma, -sigma0) << c.m;
            EXPECT_NEAR(eq->initial[j].w, c.w[j], 1e-12) << c.m << " section " << j;
        }
        // The equalized design: the filter's poles first, then M poles and M mirrored zeros.
        EXPECT_EQ(eq->equalized.order(), 5 + c.m);
        ASSERT_EQ(eq->equalized.zeros.size(), static_cast<std::size_t>(c.m));
        for (int k = 0; k < c.m; ++k) {
            const auto pole = eq->equalized.poles[5 + k];
            EXPECT_EQ(eq->equalized.zeros[k], -std::conj(pole));
            EXPECT_LT(pole.real(), 0);
        }
    }
}

// Where the iteration converges the total delay is equiripple: its spread over the passband
// grid equals the ripple δ of the last system, and is far below the filter's own.
TEST(GroupDelayEqualizer, ConvergedDelayIsEquiripple) {
    for (int m : {1, 2}) {
        const auto eq = equalizeGroupDelay(butterworth(), m);
        ASSERT_TRUE(eq);
        EXPECT_TRUE(eq->converged) << m;
        EXPECT_TRUE(eq->messages.empty());
        const auto [lo, hi] = std::minmax_element(eq->totalDelay.begin(), eq->totalDelay.end());
        const auto [flo, fhi] = std::minmax_element(eq->filterDelay.begin(), eq->filterDelay.end());
        EXPECT_NEAR(*hi - *lo, eq->ripple, 0.01 * eq->ripple) << m;
        EXPECT_LT(*hi - *lo, 0.4 * (*fhi - *flo)) << m;
    }
}

TEST(GroupDelayEqualizer, NothingIsComputedOutsideItsRange) {
    auto d = butterworth();
    EXPECT_FALSE(equalizeGroupDelay(d, 0));
    EXPECT_FALSE(equalizeGroupDelay(d, 41));
    d.lowpassF1 = 0;  // no passband edge: the grid would collapse to one frequency
    EXPECT_FALSE(equalizeGroupDelay(d, 3));
    EXPECT_TRUE(equalizerOffered(butterworth()));
    d.band = Band::Highpass;
    EXPECT_FALSE(equalizerOffered(d));
}

}  // namespace
