#include "core/fir/remez_exchange.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace quarnel::core::fir {
namespace {

// Zero-phase amplitude of a symmetric filter at f (fraction of fs), exact pi.
double amplitude(const std::vector<double>& h, double f) {
    const double centre = (h.size() - 1) / 2.0;
    double sum = 0;
    for (std::size_t n = 0; n < h.size(); ++n) {
        sum += h[n] * std::cos(2 * std::numbers::pi * f * (n - centre));
    }
    return sum;
}

// The weighted error stays within the deviation in every band and reaches it somewhere: the
// equiripple property. The exchange works on a grid of 16 points per extremum, so between
// grid points the error may rise a little above the deviation (a few percent at the most
// near band edges); the check runs on a grid 4 times finer than the design grid.
void expectMeetsMask(const RemezProblem& problem, const RemezSolution& solution) {
    double largest = 0;
    for (const auto& band : problem.bands) {
        const int points = 64 * problem.taps;
        for (int i = 0; i <= points; ++i) {
            const double f = band.lower + (band.upper - band.lower) * i / points;
            const double error =
                std::fabs(amplitude(solution.taps, f) - band.desired) * band.weight;
            largest = std::max(largest, error);
            ASSERT_LE(error, solution.deviation * 1.03 + 1E-9)
                << "N=" << problem.taps << " f=" << f;
        }
    }
    EXPECT_GT(largest, solution.deviation * 0.99) << "N=" << problem.taps;
}

TEST(RemezExchange, LowpassAndBandpassAreEquirippleAndSymmetricForEveryLength) {
    for (int taps = 3; taps <= 40; ++taps) {
        const std::vector<RemezProblem> problems = {
            {taps, {{0, 0.2, 1, 1}, {0.28, 0.5, 0, 5}}, 16},
            {taps, {{0, 0.08, 0, 4}, {0.16, 0.3, 1, 1}, {0.38, 0.5, 0, 4}}, 16},
        };
        for (const auto& problem : problems) {
            const RemezSolution solution = remezExchange(problem);
            ASSERT_EQ(solution.taps.size(), static_cast<std::size_t>(taps));
            EXPECT_EQ(solution.outcome, RemezOutcome::Converged) << "N=" << taps;
            for (int n = 0; n < taps; ++n) {
                ASSERT_EQ(solution.taps[n], solution.taps[taps - 1 - n]) << "N=" << taps;
            }
            expectMeetsMask(problem, solution);
        }
    }
}

// Reference taps from scipy.signal.remez 1.10.1 (same bands, desired values and weights,
// grid_density=16). Our pi is 3.141592654, 4.1E-10 above the true value; it moves every grid
// abscissa by at most about 1E-9, and the taps follow within 1E-8 (observed below 3E-9).
TEST(RemezExchange, MatchesScipyReferenceTaps) {
    const double w = 10.874906186625443;  // (1 - 10^(-1/20)) / 10^(-40/20)
    struct Case {
        RemezProblem problem;
        std::vector<double> firstHalf;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{21, {{0, 0.125, 1, 1}, {0.1875, 0.5, 0, w}}, 16},
         {1.611369347672e-02, 2.800621065863e-02, 2.931251149682e-02, 7.826816312643e-03,
          -3.065962543911e-02, -5.964287503507e-02, -4.506339509649e-02, 2.978203455408e-02,
          1.456247485195e-01, 2.518700763658e-01, 2.948911621958e-01}},
        {{24, {{0, 0.1, 0, w}, {0.15, 0.3, 1, 1}, {0.35, 0.5, 0, w}}, 16},
         {8.697689025146e-03, 1.979339775569e-02, -3.604550044837e-02, -6.307396070274e-02,
          2.964457144450e-02, 5.611764756238e-02, -6.260296986701e-04, 6.143391308298e-02,
          3.644950938904e-02, -2.300748354073e-01, -1.702444018341e-01, 2.806964975717e-01}},
        // r = 2: no abscissa map, no conversion back.
        {{3, {{0, 0.1, 1, 1}, {0.3, 0.5, 0, w}}, 16}, {9.577235589058e-02, 1.253676414521e-01}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const RemezSolution solution = remezExchange(c.problem);
        const double tolerance = 1E-8;
        for (std::size_t n = 0; n < c.firstHalf.size(); ++n) {
            EXPECT_NEAR(solution.taps[n], c.firstHalf[n], tolerance) << "N=" << c.problem.taps;
        }
    }
}

TEST(RemezExchange, EvenLengthGridDropsTheLastPointNearHalfAndRewritesTheProblem) {
    const RemezProblem problem{8, {{0, 0.2, 1, 1}, {0.3, 0.5, 0, 2}}, 16};
    const DenseGrid grid = denseGrid(problem);
    const double step = 0.5 / (16 * 4);
    EXPECT_LT(grid.frequency.back(), 0.5 - step + 1E-12);
    EXPECT_DOUBLE_EQ(grid.frequency.front(), 0.0);
    // Band 1 ends on its edge, band 2 starts on its own.
    const auto edge = std::find(grid.frequency.begin(), grid.frequency.end(), 0.2);
    ASSERT_NE(edge, grid.frequency.end());
    EXPECT_DOUBLE_EQ(*(edge + 1), 0.3);
    const auto i = static_cast<std::size_t>(edge - grid.frequency.begin());
    const double change = std::cos(piTen * 0.2);
    EXPECT_DOUBLE_EQ(grid.desired[i], 1 / change);
    EXPECT_DOUBLE_EQ(grid.weight[i], change);
}

TEST(RemezExchange, OddLengthGridKeepsHalfAndTheWeights) {
    const RemezProblem problem{9, {{0, 0.2, 1, 1}, {0.3, 0.5, 0, 2}}, 16};
    const DenseGrid grid = denseGrid(problem);
    EXPECT_DOUBLE_EQ(grid.frequency.back(), 0.5);
    EXPECT_DOUBLE_EQ(grid.weight.back(), 2.0);
    EXPECT_DOUBLE_EQ(grid.desired.front(), 1.0);
}

// Designs the single exchange of the published program does not finish: a ripple near the
// rounding level (255 taps, wide transition), long filters with narrow transitions and heavy
// stopband weights (1023 and 1024 taps, transition 0.01 fs, the weight of 0.1 dB / 80 dB).
// A three-band filter of 511 taps, about five times the length its bands need, has its optimum
// (some 1E-19) far below the rounding of double: the shorter design that already reaches the
// rounding-free optimum is the filter, centred in the 511 taps.
// They converge, and the weighted error stays within the deviation on a grid finer than the
// design grid (a few percent above it between grid points at most).
TEST(RemezExchange, HardDesignsConvergeAndMeetTheirWeights) {
    const double w = 114.46905343061141;  // (1 - 10^(-0.1/20)) / 10^(-80/20)
    // clang-format off
    const std::vector<RemezProblem> problems = {
        {255, {{0, 0.2, 1, 1}, {0.25, 0.5, 0, 3}}, 16},
        {1024, {{0, 0.2, 1, 1}, {0.21, 0.5, 0, w}}, 16},
        {1023, {{0, 0.2, 1, 1}, {0.21, 0.5, 0, w}}, 16},
        {1024, {{0, 0.4, 1, 1}, {0.41, 0.5, 0, w}}, 16},
        {511, {{0, 0.15, 0, w}, {0.2, 0.3, 1, 1}, {0.35, 0.5, 0, w}}, 16},
    };
    // clang-format on
    for (const auto& problem : problems) {
        const RemezSolution solution = remezExchange(problem);
        ASSERT_EQ(solution.outcome, RemezOutcome::Converged) << "N=" << problem.taps;
        ASSERT_EQ(solution.taps.size(), static_cast<std::size_t>(problem.taps));
        double largest = 0;
        for (const auto& band : problem.bands) {
            const int points = 3000;
            for (int i = 0; i <= points; ++i) {
                const double f = band.lower + (band.upper - band.lower) * i / points;
                largest = std::max(largest, std::fabs(amplitude(solution.taps, f) - band.desired) *
                                                band.weight);
            }
        }
        // 2E-10: the rounding of the taps themselves, reached by the 255-tap ripple.
        EXPECT_LE(largest, solution.deviation * 1.1 + 2E-10) << "N=" << problem.taps;
        EXPECT_GT(largest, solution.deviation * 0.9) << "N=" << problem.taps;
    }
}

// Weights the exchange cannot level (a stopband of weight 0 makes the deviation formula
// divide by zero) end the exchange as a failure, with finite taps.
TEST(RemezExchange, UnlevelledProblemStopsWithFiniteTaps) {
    const RemezProblem problem{31, {{0, 0.2, 1, 1}, {0.25, 0.5, 0, 0}}, 16};
    const RemezSolution solution = remezExchange(problem);
    EXPECT_NE(solution.outcome, RemezOutcome::Converged);
    EXPECT_EQ(solution.taps.size(), 31u);
    for (double h : solution.taps)
        EXPECT_TRUE(std::isfinite(h));
}

TEST(RemezExchange, HandlesTheLongestFilter) {
    const RemezProblem problem{513, {{0, 0.2, 1, 1}, {0.205, 0.5, 0, 10}}, 16};
    const RemezSolution solution = remezExchange(problem);
    EXPECT_EQ(solution.outcome, RemezOutcome::Converged);
    EXPECT_EQ(solution.extremalFrequencies.size(), 258u);
    EXPECT_LT(solution.deviation, 0.02);
    EXPECT_NEAR(amplitude(solution.taps, 0.1), 1.0, solution.deviation * 1.01);
    EXPECT_NEAR(amplitude(solution.taps, 0.3), 0.0, solution.deviation / 10 * 1.01);
}

// The kernels of the exchange are built for 8, 4 and 2 vector lanes; each width runs here on
// its own and must give the taps, the deviation and the extremal set of the others bit for
// bit: short and long lengths, odd and even, two and three bands, a design that converges
// only through the shorter centred design, and one that stops unlevelled. A processor
// without AVX-512 or AVX2 cannot run those widths: the test then says so and fails.
TEST(RemezExchange, EveryKernelWidthGivesTheSameDesignBitForBit) {
    const double w = 114.46905343061141;
    // clang-format off
    const std::vector<RemezProblem> problems = {
        {3, {{0, 0.2, 1, 1}, {0.28, 0.5, 0, 5}}, 16},
        {21, {{0, 0.2, 1, 1}, {0.28, 0.5, 0, 5}}, 16},
        {40, {{0, 0.08, 0, 4}, {0.16, 0.3, 1, 1}, {0.38, 0.5, 0, 4}}, 16},
        {101, {{0, 0.1, 0, 10}, {0.15, 0.35, 1, 1}, {0.4, 0.5, 0, 10}}, 16},
        {255, {{0, 0.2, 1, 1}, {0.25, 0.5, 0, 3}}, 16},
        {256, {{0, 0.3, 1, 1}, {0.32, 0.5, 0, 20}}, 16},
        {511, {{0, 0.15, 0, w}, {0.2, 0.3, 1, 1}, {0.35, 0.5, 0, w}}, 16},
        {1023, {{0, 0.2, 1, 1}, {0.21, 0.5, 0, w}}, 16},
        {31, {{0, 0.2, 1, 1}, {0.25, 0.5, 0, 0}}, 16},
    };
    // clang-format on
    const auto bits = [](const std::vector<double>& values) {
        std::vector<std::uint64_t> out;
        for (const double v : values)
            out.push_back(std::bit_cast<std::uint64_t>(v));
        return out;
    };
    // The wide kernels are built by GCC for x86-64 and run where the processor has them; a
    // width is offered exactly when both hold, and every width offered is compared.
    std::vector<int> widths;
    for (const int lanes : {4, 8}) {
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
        __builtin_cpu_init();
        const bool offered = lanes == 4 ? __builtin_cpu_supports("x86-64-v3")
                                        : __builtin_cpu_supports("x86-64-v4");
#else
        const bool offered = false;
#endif
        EXPECT_EQ(remezExchangeOnLanes(problems[0], lanes).has_value(), offered) << lanes;
        if (offered) widths.push_back(lanes);
    }
    for (const auto& problem : problems) {
        const auto narrow = remezExchangeOnLanes(problem, 2);
        ASSERT_TRUE(narrow.has_value());
        for (const int lanes : widths) {
            const auto wide = remezExchangeOnLanes(problem, lanes);
            ASSERT_TRUE(wide.has_value()) << lanes;
            const auto where = testing::Message()
                               << "N=" << problem.taps << ", " << lanes << " lanes against 2";
            EXPECT_EQ(bits(wide->taps), bits(narrow->taps)) << where;
            EXPECT_EQ(bits(wide->extremalFrequencies), bits(narrow->extremalFrequencies)) << where;
            EXPECT_EQ(bits({wide->deviation}), bits({narrow->deviation})) << where;
            EXPECT_EQ(wide->iterations, narrow->iterations) << where;
            EXPECT_EQ(wide->outcome, narrow->outcome) << where;
        }
    }
    // remezExchange itself runs one of them.
    EXPECT_EQ(bits(remezExchange(problems[3]).taps),
              bits(remezExchangeOnLanes(problems[3], 2)->taps));
    EXPECT_FALSE(remezExchangeOnLanes(problems[0], 3).has_value());
}

}  // namespace
}  // namespace quarnel::core::fir
