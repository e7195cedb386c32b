#include "core/design/elliptic_prototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "response_helpers.h"
#include "support/print_fields.h"

namespace quarnel::core::design {
namespace {

using testing::lossDbAt;

// K(k) against Abramowitz & Stegun table 17.1 (K as a function of the parameter m = k²),
// which the tables give to at least 8 digits; ours stops at α within 1e-7 of π/2.
TEST(CompleteEllipticIntegral, MatchesTabulatedValues) {
    // clang-format off
    const struct { double k, expected; } table[] = {
        {0.5,              1.6857503548},   // m = 0.25
        {std::sqrt(0.5),   1.8540746773},   // m = 0.5
        {std::sqrt(0.9),   2.5780921134},   // m = 0.9
        {std::sqrt(0.99),  3.6956373629},   // m = 0.99
        {1e-4,             1.5707963307},
    };
    // clang-format on
    for (const auto& row : table) {
        LandenStepCounter counter;
        const auto k = completeEllipticIntegral(row.k, counter);
        ASSERT_TRUE(k.has_value());
        EXPECT_NEAR(*k, row.expected, 2e-7) << "k=" << row.k;
        EXPECT_GT(counter.steps, 0);
    }
}

TEST(CompleteEllipticIntegral, GivesUpWhenTheSharedCounterIsSpent) {
    LandenStepCounter counter;
    counter.steps = LandenStepCounter::limit;
    EXPECT_FALSE(completeEllipticIntegral(0.5, counter).has_value());
}

TEST(EllipticSelectivity, ThirdOrderOneAndFortyDecibels) {
    const double k1 = std::sqrt((std::pow(10, 0.1) - 1) / (std::pow(10, 4.0) - 1));
    LandenStepCounter counter;
    const auto search = ellipticSelectivity(3, k1, counter);
    ASSERT_TRUE(search.has_value());
    // Bisection from the bracket [1, 9]: 30 trials bring the order to 1e-9 of 3. The exact
    // selectivity from the degree equation (scipy.special.ellipk, brentq) is 2.41618360354.
    EXPECT_EQ(search->trials, 30);
    EXPECT_NEAR(search->selectivity, 2.41618360354, 1e-6);
}

// 80 dB at third order needs a selectivity beyond the bracket's end 9: the search can only
// repeat the end point, and the shared step counter ends it.
TEST(EllipticPrototype, TooSevereRequirementFailsWithMessage) {
    const auto outcome = ellipticPrototype(3, 1.0, 80.0);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(*outcome.failure,
              "Filter order, passband ripple, and stopband ripple are too severe. Retry");
}

// Reference poles and zeros: scipy.signal.ellipap(3, 1, 40) and ellipap(4, 0.5, 50), and the
// selectivities of the degree equation. The search meets the order to 1e-9; the integrals
// and angles computed with π to ten digits leave differences of about 1e-7, so 1e-6.
TEST(EllipticPrototype, ThirdAndFourthOrderPolesAndZeros) {
    const auto third = ellipticPrototype(3, 1.0, 40.0);
    ASSERT_FALSE(third.failure);
    const auto& p3 = third.prototype.pz;
    ASSERT_EQ(p3.poles.size(), 3u);
    EXPECT_NEAR(p3.poles[0].real(), -0.2272597708, 1e-6);
    EXPECT_NEAR(p3.poles[0].imag(), 0.9765710117, 1e-6);
    EXPECT_EQ(p3.poles[1], std::conj(p3.poles[0]));
    EXPECT_NEAR(p3.poles[2].real(), -0.5237210307, 1e-6);
    EXPECT_EQ(p3.poles[2].imag(), 0.0);
    ASSERT_EQ(p3.zeros.size(), 2u);
    EXPECT_NEAR(p3.zeros[0].imag(), 2.7583433437, 1e-6);
    EXPECT_EQ(p3.zeros[1], std::conj(p3.zeros[0]));
    EXPECT_NEAR(third.prototype.selectivity, 2.41618360354, 1e-6);
    EXPECT_NEAR(p3.gain, 0.0692014892175, 1e-6 * 0.0692);

    const auto fourth = ellipticPrototype(4, 0.5, 50.0);
    ASSERT_FALSE(fourth.failure);
    const auto& p4 = fourth.prototype.pz;
    EXPECT_NEAR(fourth.prototype.selectivity, 2.06923833714, 1e-6);
    ASSERT_EQ(p4.poles.size(), 4u);
    std::vector<Complex> upper;
    for (const auto& p : p4.poles) {
        if (p.imag() > 0) upper.push_back(p);
    }
    ASSERT_EQ(upper.size(), 2u);
    std::sort(upper.begin(), upper.end(), [](Complex a, Complex b) { return a.imag() < b.imag(); });
    EXPECT_NEAR(upper[0].real(), -0.4409101063, 1e-6);
    EXPECT_NEAR(upper[0].imag(), 0.4600811370, 1e-6);
    EXPECT_NEAR(upper[1].real(), -0.1523559095, 1e-6);
    EXPECT_NEAR(upper[1].imag(), 1.0195468803, 1e-6);
    EXPECT_EQ(p4.zeros.size(), 4u);
    // Unity DC gain before the even-order correction; the loss at DC then equals Ap.
    EXPECT_NEAR(lossDbAt(p4, 0.0), 0.0, 1e-9);
}

using quarnel::test::PrintTo;

struct EllipticCase {
    int n;
    double ap, as;
    double toleranceAsBuilt;  // dB at the passband edge of the design as built
};

class EllipticPrototypeTest : public ::testing::TestWithParam<EllipticCase> {};

// The defining properties over a range of orders: loss Ap at the passband edge, at least As
// (to 0.001 dB: the selectivity search meets the order to 1e-9) from the selectivity up, zero-loss points wo inside the passband, zeros r/wo on the jω axis. Even
// orders start at a ripple maximum: their gain comes down by 10^(Ap/20) first, as the
// approximation does. The rows satisfy the main window's check log10(As/Ap) >= 0.08·n.
//
// The pole radii are at full scale: a radius shortened by 6.28318/(2π) = 0.99999915 would give
// an order-20, 1/60 dB design 1.09 dB at the edge and 59.2 dB at the selectivity. The defining
// properties are checked exactly (1e-4 dB).
PoleZeroSet withoutRadiusFactor(PoleZeroSet pz) {
    constexpr double radiusFactor = 1.0;
    for (auto& p : pz.poles)
        p /= radiusFactor;
    pz.gain /= std::pow(radiusFactor, static_cast<double>(pz.poles.size()));
    return pz;
}

TEST_P(EllipticPrototypeTest, MeetsItsLossRequirements) {
    const auto c = GetParam();
    const auto outcome = ellipticPrototype(c.n, c.ap, c.as);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    auto e = outcome.prototype;
    if (c.n % 2 == 0) e.pz.gain /= std::pow(10.0, c.ap / 20.0);
    const std::size_t pairs = static_cast<std::size_t>(c.n / 2);
    ASSERT_EQ(static_cast<int>(e.pz.poles.size()), c.n);
    ASSERT_EQ(e.pz.zeros.size(), 2 * pairs);
    for (const auto& p : e.pz.poles)
        EXPECT_LT(p.real(), 0.0);
    for (const auto& z : e.pz.zeros)
        EXPECT_EQ(z.real(), 0.0);
    ASSERT_EQ(e.wo.size(), pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        EXPECT_GT(e.wo[i], 0.0);
        EXPECT_LT(e.wo[i], 1.0);
        EXPECT_NEAR(e.wz[i] * e.wo[i], e.selectivity, 1e-12 * e.selectivity);
    }

    const double stopbandTolerance = 1e-3;
    const auto exact = withoutRadiusFactor(e.pz);
    EXPECT_NEAR(lossDbAt(exact, 1.0), c.ap, 1e-4);
    for (double w = e.selectivity; w < 20 * e.selectivity; w *= 1.0007) {
        ASSERT_GT(lossDbAt(exact, w), c.as - stopbandTolerance) << "w=" << w;
    }
    for (double w = 0; w <= 1.0; w += 0.001) {
        ASSERT_LT(lossDbAt(exact, w), c.ap + 1e-4) << "w=" << w;
    }

    EXPECT_NEAR(lossDbAt(e.pz, 1.0), c.ap, c.toleranceAsBuilt);
    EXPECT_GT(lossDbAt(e.pz, e.selectivity), c.as - stopbandTolerance - 10 * c.toleranceAsBuilt);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, EllipticPrototypeTest, ::testing::Values(
    EllipticCase{3,  1.0,  40.0,  1e-4},
    EllipticCase{4,  0.5,  50.0,  1e-4},
    EllipticCase{5,  0.01, 60.0,  1e-4},
    EllipticCase{8,  3.0,  100.0, 1e-4},
    EllipticCase{11, 0.1,  80.0,  1e-4},
    EllipticCase{20, 0.1,  100.0, 1e-4},
    // Regression: a pole radius shortened by 6.28318/(2π) gave 1.09 dB here.
    EllipticCase{20, 1.0,  60.0,  1e-4}));
// clang-format on

TEST(BairstowFactors, SplitsKnownPolynomials) {
    // (X² + 2X + 5)(X² − 3X + 2)(X + 4), monic; the factors must multiply back to it.
    const std::vector<double> fifth{40, -34, -7, -3, 3, 1};
    const auto f = bairstowFactors(fifth);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(f->quadratics.size(), 2u);
    ASSERT_TRUE(f->linearRoot.has_value());
    std::vector<double> product{-*f->linearRoot, 1.0};
    for (const auto& q : f->quadratics) {
        std::vector<double> next(product.size() + 2, 0.0);
        for (std::size_t i = 0; i < product.size(); ++i) {
            next[i] += q.s * product[i];
            next[i + 1] += q.r * product[i];
            next[i + 2] += product[i];
        }
        product = next;
    }
    ASSERT_EQ(product.size(), fifth.size());
    for (std::size_t i = 0; i < fifth.size(); ++i)
        EXPECT_NEAR(product[i], fifth[i], 1e-8) << i;

    // A quadratic is its own last factor.
    const auto q = bairstowFactors({3, 2, 1});
    ASSERT_TRUE(q.has_value());
    ASSERT_EQ(q->quadratics.size(), 1u);
    EXPECT_EQ(q->quadratics[0].r, 2.0);
    EXPECT_EQ(q->quadratics[0].s, 3.0);
    EXPECT_FALSE(q->linearRoot.has_value());
}

// The iteration cap turns a non-settling search into a failure instead of a hang.
TEST(BairstowFactors, ReportsFailureWhenTheCapIsReached) {
    const std::vector<double> quartic{10, -11, 1, -1, 1};
    EXPECT_FALSE(bairstowFactors(quartic, 1).has_value());
}

}  // namespace
}  // namespace quarnel::core::design
