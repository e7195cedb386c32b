#include "core/design/pole_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/design/approximation.h"
#include "core/design/band_transforms.h"
#include "core/design/classical_prototypes.h"
#include "core/design/elliptic_prototype.h"
#include "core/design/iir_bilinear.h"
#include "response_helpers.h"

namespace quarnel::core::design {
namespace {

using testing::conjugatesAdjacent;

// The conjugate placement as it ran before it learnt to stop: always n - 2 full passes. Kept
// here as the reference the faster placement must reproduce exactly.
void referencePlaceConjugatesAdjacent(std::vector<Complex>& poles) {
    const int n = static_cast<int>(poles.size());
    if (n < 3) return;
    auto pole = [&poles](int position) -> Complex& { return poles[position - 1]; };
    auto distance = [](Complex candidate, Complex p) {
        return std::abs(candidate.imag() + p.imag()) + std::abs(candidate.real() - p.real());
    };
    int m = 1;
    for (const auto& p : poles) {
        if (p.imag() == 0) ++m;
    }
    for (int pass = 0; pass < n - 2; ++pass) {
        for (int first = m; first <= n - 2; first += 2) {
            for (int g = first; g <= n - 2; ++g) {
                if (distance(pole(g + 2), pole(first)) < distance(pole(first + 1), pole(first))) {
                    std::swap(pole(first + 1), pole(g + 2));
                }
            }
        }
    }
}

PoleZeroSet referenceOrder(PoleZeroSet pz) {
    auto& poles = pz.poles;
    for (std::size_t i = 0; i + 1 < poles.size(); ++i) {
        for (std::size_t w = i + 1; w < poles.size(); ++w) {
            if (poleQuality(poles[i]) > poleQuality(poles[w])) std::swap(poles[i], poles[w]);
        }
    }
    for (auto& p : poles) {
        if (p != Complex(0, 0) && std::abs(p.imag()) < 1e-6 * std::abs(p.real())) {
            p = Complex(p.real(), 0.0);
        }
    }
    referencePlaceConjugatesAdjacent(poles);
    for (auto& z : pz.zeros) {
        if (z == Complex(0, 0)) continue;
        if (std::abs(z.imag()) * 1e-6 > std::abs(z.real())) z = Complex(0.0, z.imag());
        if (std::abs(z.real()) * 1e-6 > std::abs(z.imag())) z = Complex(z.real(), 0.0);
    }
    const int nz = static_cast<int>(pz.zeros.size());
    int m = nz % 2;
    for (int g = static_cast<int>(poles.size()); g >= 1; --g, ++m) {
        const int t = nz - m;
        if (t < 1) continue;
        int best = t;
        for (int j = 1; j < t; ++j) {
            if (std::abs(pz.zeros[j - 1].imag() - poles[g - 1].imag()) <
                std::abs(pz.zeros[best - 1].imag() - poles[g - 1].imag())) {
                best = j;
            }
        }
        std::swap(pz.zeros[best - 1], pz.zeros[t - 1]);
    }
    return pz;
}

// Bit for bit: every pole, zero and the gain.
void expectSameOrder(const PoleZeroSet& ours, const PoleZeroSet& reference) {
    ASSERT_EQ(ours.poles.size(), reference.poles.size());
    ASSERT_EQ(ours.zeros.size(), reference.zeros.size());
    for (std::size_t i = 0; i < ours.poles.size(); ++i)
        EXPECT_EQ(ours.poles[i], reference.poles[i]) << "pole " << i;
    for (std::size_t i = 0; i < ours.zeros.size(); ++i)
        EXPECT_EQ(ours.zeros[i], reference.zeros[i]) << "zero " << i;
    EXPECT_EQ(ours.gain, reference.gain);
}

// The placement stops at the first pass that exchanges nothing. Over the whole approximation
// grid (every family, band and order, analog edges and the prewarped edges of a digital
// design) the prototype and the transformed design come out exactly as with all n - 2
// passes, and so does a shuffled copy of each list, which needs more passes to settle.
TEST(OrderPolesAndZeros, StoppingEarlyGivesTheOrderOfAllPasses) {
    const Family families[] = {Family::Butterworth, Family::Tchebyscheff,
                               Family::InverseTchebyscheff, Family::Elliptic};
    const Band bands[] = {Band::Lowpass, Band::Bandpass, Band::Bandstop, Band::Highpass};
    const double ap = 0.5;
    std::mt19937 shuffler(11);
    for (const Family family : families) {
        for (int n = 1; n <= 40; ++n) {
            const bool elliptic = family == Family::Elliptic;
            if (elliptic && (n < 3 || n > 20)) continue;
            const double as = elliptic ? 20.0 + 4 * n : 60.0;
            const auto prototype = familyPrototype({family, n, ap, as, false});
            ASSERT_FALSE(prototype.failure) << n;
            const auto& pz = prototype.prototype.pz;
            const auto ordered = orderPolesAndZeros(pz);
            {
                SCOPED_TRACE("family " + std::to_string(static_cast<int>(family)) + " n=" +
                             std::to_string(n) + " prototype");
                expectSameOrder(ordered, referenceOrder(pz));
            }
            const double scale =
                bandstopScale(family, n, ap, as, prototype.prototype.stopbandEdge);
            for (const Band band : bands) {
                const double analogRatio = 3.0;
                const double digitalRatio = prewarpEdges(band, 1000, 3000, 8000).bandRatio;
                for (const double ratio : {analogRatio, digitalRatio}) {
                    SCOPED_TRACE("family " + std::to_string(static_cast<int>(family)) +
                                 " band " + std::to_string(static_cast<int>(band)) +
                                 " n=" + std::to_string(n) + " ratio " + std::to_string(ratio));
                    PoleZeroSet transformed = transformToBand(ordered, band, ratio, scale);
                    expectSameOrder(orderPolesAndZeros(transformed), referenceOrder(transformed));
                    std::shuffle(transformed.poles.begin(), transformed.poles.end(), shuffler);
                    std::shuffle(transformed.zeros.begin(), transformed.zeros.end(), shuffler);
                    expectSameOrder(orderPolesAndZeros(transformed), referenceOrder(transformed));
                }
            }
        }
    }
}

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
