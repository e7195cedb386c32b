#include "core/design/band_transforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/design/approximation.h"
#include "core/design/classical_prototypes.h"
#include "core/design/elliptic_prototype.h"
#include "core/design/pole_ordering.h"
#include "response_helpers.h"
#include "support/print_fields.h"

namespace quarnel::core::design {
namespace {

using testing::lossDbAt;
using testing::magnitudeAt;

// Edge losses hold to 1e-6 dB: the poles sit at angles computed with π to ten digits, which
// moves them by about 1e-9 per unit of order.
TEST(LowpassToHighpass, ButterworthGetsZerosAtTheOriginAndUnityGain) {
    for (int n = 1; n <= 40; ++n) {
        const auto hp = lowpassToHighpass(butterworthPrototype(n));
        ASSERT_EQ(static_cast<int>(hp.zeros.size()), n);
        for (const auto& z : hp.zeros)
            EXPECT_EQ(z, Complex(0, 0));
        EXPECT_EQ(hp.gain, 1.0);
        EXPECT_NEAR(lossDbAt(hp, 1.0), 10 * std::log10(2.0), 1e-6) << n;  // 3 dB edge stays
    }
}

// Highpass of a prototype with finite zeros: zeros invert, zeros at infinity come to the
// origin; the response at ω is the prototype's at 1/ω (to 1e-7: with π taken to ten digits
// the conjugates differ by about 1e-9, so |H(jω)| and |H(−jω)| do too).
TEST(LowpassToHighpass, MirrorsTheResponse) {
    const auto lp = inverseTchebyscheffPrototype(5, 1.0, 50.0).pz;
    const auto hp = lowpassToHighpass(lp);
    ASSERT_EQ(hp.zeros.size(), 5u);
    EXPECT_EQ(hp.zeros[4], Complex(0, 0));
    for (const double w : {0.1, 0.5, 0.9, 1.0, 2.0, 7.0}) {
        EXPECT_NEAR(magnitudeAt(hp, w), magnitudeAt(lp, 1.0 / w), 1e-7) << w;
    }
}

TEST(LowpassToBandpass, ThirdOrderOneToTwoKilohertz) {
    const auto lp = orderPolesAndZeros(butterworthPrototype(3));
    const auto bp = lowpassToBandpass(lp, 2.0);  // ρ = 2, B = 1
    EXPECT_EQ(bp.poles.size(), 6u);
    ASSERT_EQ(bp.zeros.size(), 3u);
    for (const auto& z : bp.zeros)
        EXPECT_EQ(z, Complex(0, 0));
    EXPECT_EQ(bp.gain, lp.gain * 1.0);
    // The roots of one source value share index i and n + i and multiply to ω0² = ρ (to
    // 1e-8: the square root's angle is shifted by π taken to ten digits).
    for (std::size_t i = 0; i < 3; ++i) {
        const Complex product = bp.poles[i] * bp.poles[3 + i];
        EXPECT_NEAR(product.real(), 2.0, 1e-8);
        EXPECT_NEAR(product.imag(), 0.0, 1e-8);
    }
    // 3 dB at both band edges, 0 dB at the centre √ρ.
    EXPECT_NEAR(lossDbAt(bp, 1.0), 10 * std::log10(2.0), 1e-6);
    EXPECT_NEAR(lossDbAt(bp, 2.0), 10 * std::log10(2.0), 1e-6);
    EXPECT_NEAR(lossDbAt(bp, std::sqrt(2.0)), 0.0, 1e-6);
}

TEST(LowpassToBandpass, GainScalesWithThePoleZeroExcess) {
    const auto lp = tchebyscheffPrototype(4, 0.5).pz;
    const auto bp = lowpassToBandpass(lp, 3.5);
    EXPECT_NEAR(bp.gain, lp.gain * std::pow(2.5, 4), 1e-12 * bp.gain);
    EXPECT_EQ(bp.zeros.size(), 4u);
}

using quarnel::test::PrintTo;

struct BandstopCase {
    Family family;
    int n;
    double ap, as;
};

class BandstopScaleTest : public ::testing::TestWithParam<BandstopCase> {};

// The typed stopband edges f1 and f2 (1 and ρ) get exactly the minimum stopband loss and the
// centre √ρ (the prototype's infinity) at least that. Even rippled orders first get their
// passband loss back (as the approximation does). For the elliptic family the selectivity
// meets the order to 0.1 %, so its edge loss is As within 0.2 % of As.
TEST_P(BandstopScaleTest, StopbandEdgesGetTheMinimumLoss) {
    const auto c = GetParam();
    PoleZeroSet lp;
    double edge = 0;
    switch (c.family) {
        case Family::Butterworth:
            lp = butterworthPrototype(c.n);
            break;
        case Family::Tchebyscheff:
            lp = tchebyscheffPrototype(c.n, c.ap).pz;
            break;
        case Family::InverseTchebyscheff: {
            const auto inv = inverseTchebyscheffPrototype(c.n, c.ap, c.as);
            lp = inv.pz;
            edge = inv.stopbandEdge;
            break;
        }
        case Family::Elliptic: {
            const auto e = ellipticPrototype(c.n, c.ap, c.as);
            lp = e.prototype.pz;
            edge = e.prototype.selectivity;
            break;
        }
    }
    const double ratio = 1.8;
    const double g = bandstopScale(c.family, c.n, c.ap, c.as, edge);
    auto bs = lowpassToBandstop(lp, ratio, g);
    bs.gain /= evenOrderPassbandLoss(c.family, c.n, c.ap);
    EXPECT_EQ(bs.poles.size(), 2 * lp.poles.size());
    EXPECT_EQ(bs.zeros.size(), 2 * lp.poles.size());
    const double tolerance = c.family == Family::Elliptic ? 0.002 * c.as : 1e-6;
    EXPECT_NEAR(lossDbAt(bs, 1.0), c.as, tolerance);
    EXPECT_NEAR(lossDbAt(bs, ratio), c.as, tolerance);
    EXPECT_GT(lossDbAt(bs, std::sqrt(ratio) * (1 + 1e-9)), c.as - tolerance);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BandstopScaleTest, ::testing::Values(
    BandstopCase{Family::Butterworth, 3, 0.0, 30.0},
    BandstopCase{Family::Butterworth, 8, 0.0, 60.0},
    BandstopCase{Family::Tchebyscheff, 3, 1.0, 40.0},
    BandstopCase{Family::Tchebyscheff, 6, 0.1, 50.0},
    BandstopCase{Family::InverseTchebyscheff, 5, 1.0, 45.0},
    BandstopCase{Family::InverseTchebyscheff, 4, 0.5, 30.0},
    BandstopCase{Family::Elliptic, 3, 1.0, 40.0},
    BandstopCase{Family::Elliptic, 6, 0.5, 70.0}));
// clang-format on

}  // namespace
}  // namespace quarnel::core::design
