#include "core/design/classical_prototypes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "response_helpers.h"
#include "support/print_fields.h"

namespace quarnel::core::design {
namespace {

using testing::lossDbAt;

// Reference values: Williams & Taylor, "Electronic Filter Design Handbook", tables 11-1
// (Butterworth) and 11-27 (1 dB Tchebyscheff); printed to four decimals.
TEST(ButterworthPrototype, FirstAndSecondOrderPoles) {
    const auto first = butterworthPrototype(1);
    ASSERT_EQ(first.poles.size(), 1u);
    EXPECT_NEAR(first.poles[0].real(), -1.0, 1e-12);
    EXPECT_NEAR(first.poles[0].imag(), 0.0, 1e-9);

    // Angles 135° and 225°, in that order.
    const auto second = butterworthPrototype(2);
    ASSERT_EQ(second.poles.size(), 2u);
    EXPECT_NEAR(second.poles[0].real(), -0.70710678, 1e-8);
    EXPECT_NEAR(second.poles[0].imag(), 0.70710678, 1e-8);
    EXPECT_NEAR(second.poles[1].real(), -0.70710678, 1e-8);
    EXPECT_NEAR(second.poles[1].imag(), -0.70710678, 1e-8);
    EXPECT_EQ(second.gain, 1.0);
}

TEST(ButterworthPrototype, ThirdOrderKeepsGenerationOrder) {
    const auto third = butterworthPrototype(3);
    ASSERT_EQ(third.poles.size(), 3u);
    EXPECT_NEAR(third.poles[0].real(), -0.5, 1e-9);
    EXPECT_NEAR(third.poles[0].imag(), 0.8660254, 1e-7);
    EXPECT_NEAR(third.poles[1].real(), -1.0, 1e-12);
    EXPECT_NEAR(third.poles[2].imag(), -0.8660254, 1e-7);
}

TEST(TchebyscheffPrototype, ThirdOrderOneDecibel) {
    const auto t = tchebyscheffPrototype(3, 1.0);
    EXPECT_NEAR(std::sqrt(t.epsilonSquared), 0.5088, 1e-4);
    ASSERT_EQ(t.pz.poles.size(), 3u);
    EXPECT_NEAR(t.pz.poles[0].real(), -0.2471, 1e-4);
    EXPECT_NEAR(t.pz.poles[0].imag(), 0.9660, 1e-4);
    EXPECT_NEAR(t.pz.poles[1].real(), -0.4942, 1e-4);
    // π is taken to ten digits: the real pole is off the axis by a rounding residue only.
    EXPECT_NE(t.pz.poles[1].imag(), 0.0);
    EXPECT_LT(std::abs(t.pz.poles[1].imag()), 1e-9);
    EXPECT_NEAR(t.pz.poles[2].imag(), -0.9660, 1e-4);
    EXPECT_NEAR(t.pz.gain, 0.4913, 1e-4);
    EXPECT_TRUE(t.pz.zeros.empty());
}

// Over every accepted order the Tchebyscheff prototype meets its ripple exactly at the
// passband edge. Its gain Π|p| gives 0 dB at zero frequency; for even orders the response
// starts at a ripple maximum, so the gain must come down by 10^(ripple/20) (which the
// approximation applies) before the edge loss equals the ripple.
TEST(TchebyscheffPrototype, LossEqualsRippleAtTheEdgeForEveryOrder) {
    for (const double ripple : {0.01, 0.5, 3.0}) {
        for (int n = 1; n <= 40; ++n) {
            auto t = tchebyscheffPrototype(n, ripple);
            ASSERT_EQ(static_cast<int>(t.pz.poles.size()), n);
            for (const auto& p : t.pz.poles)
                ASSERT_LT(p.real(), 0.0) << n;
            EXPECT_NEAR(lossDbAt(t.pz, 0.0), 0.0, 1e-9) << "n=" << n;
            if (n % 2 == 0) t.pz.gain /= std::pow(10.0, ripple / 20.0);
            EXPECT_NEAR(lossDbAt(t.pz, 1.0), ripple, 1e-6) << "n=" << n << " ripple=" << ripple;
        }
    }
}

using quarnel::test::PrintTo;

struct InverseCase {
    int n;
    double ap, as;
    std::size_t zeroCount;
};

class InverseTchebyscheffPrototypeTest : public ::testing::TestWithParam<InverseCase> {};

// The defining properties: unity DC gain, loss Ap at 1, loss As at L and (equiripple) no
// smaller loss anywhere above L; the middle zero of an odd order is dropped.
TEST_P(InverseTchebyscheffPrototypeTest, MeetsPassbandEdgeAndStopband) {
    const auto c = GetParam();
    const auto inv = inverseTchebyscheffPrototype(c.n, c.ap, c.as);
    ASSERT_EQ(static_cast<int>(inv.pz.poles.size()), c.n);
    ASSERT_EQ(inv.pz.zeros.size(), c.zeroCount);
    EXPECT_GT(inv.stopbandEdge, 1.0);
    EXPECT_NEAR(lossDbAt(inv.pz, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(lossDbAt(inv.pz, 1.0), c.ap, 1e-6);
    EXPECT_NEAR(lossDbAt(inv.pz, inv.stopbandEdge), c.as, 1e-6);
    for (double w = inv.stopbandEdge; w < 50 * inv.stopbandEdge; w *= 1.013) {
        ASSERT_GT(lossDbAt(inv.pz, w), c.as - 1e-6) << "w=" << w;
    }
    // Zeros run +, ..., − with zero i and zero NZ + 1 − i conjugate (to 1e-7: the cosines
    // are taken at angles computed with π to ten digits).
    for (std::size_t i = 0; i < inv.pz.zeros.size(); ++i) {
        EXPECT_EQ(inv.pz.zeros[i].real(), 0.0);
        EXPECT_NEAR(inv.pz.zeros[i].imag(), -inv.pz.zeros[inv.pz.zeros.size() - 1 - i].imag(),
                    1e-7 * std::abs(inv.pz.zeros[i].imag()));
    }
    if (!inv.pz.zeros.empty()) {
        EXPECT_GT(inv.pz.zeros.front().imag(), 0.0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, InverseTchebyscheffPrototypeTest, ::testing::Values(
    InverseCase{1, 1.0, 20.0, 0},
    InverseCase{2, 0.5, 30.0, 2},
    InverseCase{3, 1.0, 40.0, 2},
    InverseCase{5, 3.0, 60.0, 4},
    InverseCase{8, 0.1, 80.0, 8},
    InverseCase{39, 0.01, 100.0, 38},
    InverseCase{40, 3.0, 20.0, 40}));
// clang-format on

TEST(TchebyscheffPolynomial, RecurrenceCoefficients) {
    EXPECT_EQ(tchebyscheffPolynomial(0), (std::vector<double>{1}));
    EXPECT_EQ(tchebyscheffPolynomial(1), (std::vector<double>{0, 1}));
    EXPECT_EQ(tchebyscheffPolynomial(3), (std::vector<double>{0, -3, 0, 4}));
    EXPECT_EQ(tchebyscheffPolynomial(4), (std::vector<double>{1, 0, -8, 0, 8}));
    // T40 at x = cos θ is cos 40θ.
    const auto t40 = tchebyscheffPolynomial(40);
    const double x = 0.3;
    double value = 0;
    for (std::size_t i = t40.size(); i-- > 0;)
        value = value * x + t40[i];
    EXPECT_NEAR(value, std::cos(40 * std::acos(x)), 1e-6);
}

TEST(TchebyscheffStretch, InvertsTheTchebyscheffPolynomial) {
    for (const int n : {1, 2, 7, 40}) {
        for (const double ratio : {1.0, 1.5, 100.0, 1e5}) {
            EXPECT_NEAR(std::cosh(n * std::acosh(tchebyscheffStretch(ratio, n))), ratio,
                        1e-9 * ratio);
        }
    }
}

}  // namespace
}  // namespace quarnel::core::design
