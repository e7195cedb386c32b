#include "core/design/pole_ordering.h"

#include <gtest/gtest.h>

#include "core/design/classical_prototypes.h"
#include "core/design/elliptic_prototype.h"
#include "response_helpers.h"

namespace quarnel::core::design {
namespace {

using testing::conjugatesAdjacent;

TEST(OrderPolesAndZeros, ThirdOrderButterworthRealPoleFirstThenThePair) {
    const auto ordered = orderPolesAndZeros(butterworthPrototype(3));
    ASSERT_EQ(ordered.poles.size(), 3u);
    EXPECT_EQ(ordered.poles[0], Complex(-1.0, 0.0));  // imaginary residue cleared
    EXPECT_NEAR(ordered.poles[1].real(), -0.5, 1e-9);
    EXPECT_NEAR(ordered.poles[1].imag(), 0.8660254, 1e-7);
    EXPECT_NEAR(ordered.poles[2].real(), -0.5, 1e-9);
    EXPECT_NEAR(ordered.poles[2].imag(), -0.8660254, 1e-7);
}

TEST(OrderPolesAndZeros, FirstAndSecondOrderAreLeftAsSorted) {
    const auto first = orderPolesAndZeros(butterworthPrototype(1));
    EXPECT_EQ(first.poles[0], Complex(-1.0, 0.0));
    const auto second = orderPolesAndZeros(butterworthPrototype(2));
    EXPECT_GT(second.poles[0].imag(), 0.0);
    EXPECT_NEAR(std::abs(second.poles[1] - std::conj(second.poles[0])), 0.0, 1e-9);
}

TEST(OrderPolesAndZeros, ClearsTheRoundingResidueOfTchebyscheffRealPole) {
    const auto ordered = orderPolesAndZeros(tchebyscheffPrototype(3, 1.0).pz);
    EXPECT_EQ(ordered.poles[0].imag(), 0.0);
    EXPECT_NEAR(ordered.poles[0].real(), -0.4942, 1e-4);
}

// For every order and family: ascending Q, real poles first, conjugates adjacent, and zeros
// lined up with the highest-Q poles (zero pair j sits under pole pair j from the end).
// Conjugates agree to about 1e-9 only, the pole angles being computed with π to ten digits.
TEST(OrderPolesAndZeros, SectionsFormForEveryOrder) {
    for (int n = 1; n <= 40; ++n) {
        std::vector<PoleZeroSet> sets{butterworthPrototype(n), tchebyscheffPrototype(n, 0.5).pz,
                                      inverseTchebyscheffPrototype(n, 1.0, 60.0).pz};
        if (n >= 3 && n <= 20) sets.push_back(ellipticPrototype(n, 0.5, 20.0 + 4 * n).prototype.pz);
        for (std::size_t family = 0; family < sets.size(); ++family) {
            const auto ordered = orderPolesAndZeros(sets[family]);
            const auto& poles = ordered.poles;
            SCOPED_TRACE("n=" + std::to_string(n) + " family=" + std::to_string(family));
            ASSERT_EQ(static_cast<int>(poles.size()), n);
            EXPECT_TRUE(conjugatesAdjacent(poles, 1e-7));
            for (std::size_t i = 0; i + 2 < poles.size(); ++i) {
                EXPECT_LE(poleQuality(poles[i]), poleQuality(poles[i + 2]) * (1 + 1e-9));
            }
            EXPECT_EQ(poles.front().imag() == 0, n % 2 == 1);
            // Zeros from the end follow the pole pairs from the end.
            const auto& zeros = ordered.zeros;
            EXPECT_TRUE(conjugatesAdjacent(zeros, 1e-7));
            const std::size_t offset = poles.size() - zeros.size();
            for (std::size_t i = 0; i < zeros.size(); ++i) {
                EXPECT_EQ(zeros[i].imag() > 0, poles[offset + i].imag() > 0) << i;
            }
        }
    }
}

// Inverse Tchebyscheff of order 5: four zeros matched to poles 2 to 5, none to the real pole;
// each zero pair sits with the pole pair of the same position from the end.
TEST(OrderPolesAndZeros, FifthOrderInverseTchebyscheffZerosSkipTheRealPole) {
    const auto ordered = orderPolesAndZeros(inverseTchebyscheffPrototype(5, 1.0, 50.0).pz);
    ASSERT_EQ(ordered.zeros.size(), 4u);
    EXPECT_EQ(ordered.poles[0].imag(), 0.0);
    // The highest-Q pair (last) has the nearest zero, the lowest transmission-zero frequency.
    EXPECT_LT(std::abs(ordered.zeros[3].imag()), std::abs(ordered.zeros[1].imag()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ordered.zeros[i].imag() > 0, ordered.poles[i + 1].imag() > 0) << i;
    }
}

// With an odd zero count the last zero stays where it is and the others are matched before it.
TEST(OrderPolesAndZeros, OddZeroCountKeepsTheLastZero) {
    PoleZeroSet pz;
    pz.poles = {{-0.1, 2.0}, {-0.1, -2.0}, {-1.0, 0.0}};
    pz.zeros = {{0.0, -3.0}, {0.0, 3.0}, {0.0, 0.0}};
    const auto ordered = orderPolesAndZeros(pz);
    EXPECT_EQ(ordered.zeros[2], Complex(0.0, 0.0));
    EXPECT_EQ(ordered.poles[0], Complex(-1.0, 0.0));
    EXPECT_EQ(ordered.zeros[0].imag() > 0, ordered.poles[1].imag() > 0);
    EXPECT_EQ(ordered.zeros[1].imag() > 0, ordered.poles[2].imag() > 0);
}

TEST(OrderPolesAndZeros, CleansTinyZeroParts) {
    PoleZeroSet pz;
    pz.poles = {{-1.0, 0.0}, {-0.5, 1.0}, {-0.5, -1.0}};
    pz.zeros = {{1e-12, 2.0}, {-3.0, 1e-10}};
    const auto ordered = orderPolesAndZeros(pz);
    bool sawImaginary = false, sawReal = false;
    for (const auto& z : ordered.zeros) {
        if (z == Complex(0.0, 2.0)) sawImaginary = true;
        if (z == Complex(-3.0, 0.0)) sawReal = true;
    }
    EXPECT_TRUE(sawImaginary);
    EXPECT_TRUE(sawReal);
}

}  // namespace
}  // namespace quarnel::core::design
