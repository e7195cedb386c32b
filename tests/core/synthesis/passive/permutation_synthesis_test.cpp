// The permutation synthesis: terminations, the reflection polynomial, the extraction order and
// the ladder's response between unequal terminations by nodal analysis.
#include "core/synthesis/passive/permutation_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/design/approximation.h"
#include "ladder_fixture.h"

namespace quarnel::core::synthesis::passive {
namespace {

double db(double x) {
    return 20 * std::log10(x);
}

// The normalised lowpass function ("tfile2") of a passive elliptic lowpass at 1 kHz, 50 ohms.
design::Design prototypeOf(int order, int dual1 = 1) {
    test::PassiveCase c;
    c.family = Family::Elliptic;
    c.order = order;
    c.dual1 = dual1;
    c.asDb = 40;
    auto outcome = design::approximate(test::analogRequest(c));
    return outcome.prototype;
}

TEST(Amstutz, SourceTextsAndTheirMessages) {
    // clang-format off
    const struct { const char* r1; const char* r2; const char* shownR1; bool aboveMessage; } rows[] = {
        {"25", "50", "25", false},
        {"0", "50", ".5", false},     // below a hundredth of the load: R2/100
        {"0.1", "50", ".5", false},
        {"75", "50", "75", true},     // told, and the synthesis goes on
    };
    // clang-format on
    for (const auto& row : rows) {
        const auto result = amstutz({prototypeOf(5), row.r1, row.r2}, {}, {});
        EXPECT_EQ(result.equations.r1, row.shownR1) << row.r1;
        const bool told = !result.messages.empty() && result.messages.front() == r1AboveR2Message;
        EXPECT_EQ(told, row.aboveMessage) << row.r1;
        EXPECT_FALSE(result.stopped);
    }
}

TEST(Amstutz, RefusesADesignThatIsNotPassive) {
    auto prototype = prototypeOf(5);
    prototype.kind = Kind::Active;
    const auto result = amstutz({prototype, "25", "50"}, {}, {});
    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages.front(), notPassiveMessage);
}

TEST(Amstutz, EqualTerminationsTakeTheCharacteristicPolynomialWithoutRoots) {
    const auto result = amstutz({prototypeOf(5), "50", "50.0"}, {}, {});
    EXPECT_TRUE(result.polynomials.roots.empty());
    EXPECT_EQ(result.polynomials.m, result.polynomials.f);
}

TEST(Amstutz, TrapsExtractOddPlacesUpEvenPlacesDownThenThePseudoInfiniteOne) {
    // clang-format off
    const struct { int order; std::vector<int> places; double infinite; } rows[] = {
        {5, {1, 2}, 100},
        {7, {1, 3, 2}, 20},
        {11, {1, 3, 5, 4, 2}, 10},
    };
    // clang-format on
    for (const auto& row : rows) {
        const auto prototype = prototypeOf(row.order);
        std::vector<double> traps;
        for (const auto& z : prototype.zeros)
            if (z.imag() > 0) traps.push_back(z.imag());
        const auto result = amstutz({prototype, "50", "50.0"}, {}, {});
        ASSERT_EQ(result.trapOrder.size(), row.places.size() + 1) << row.order;
        for (std::size_t i = 0; i < row.places.size(); ++i)
            EXPECT_EQ(result.trapOrder[i], traps[row.places[i] - 1]) << row.order;
        EXPECT_EQ(result.trapOrder.back(), row.infinite);
    }
}

// Between a source of q·R and the load R the ladder passes |H|/(1 + q) with the series-first
// form and q/(1 + q)·|H| with its dual: the design's own function, by nodal analysis, within
// 0.05 dB down to 60 dB below the passband (single-precision elements).
TEST(Amstutz, LadderRealisesTheFunctionBetweenUnequalTerminations) {
    for (const int order : {3, 4, 5, 7, 8, 9}) {
        for (const int dual1 : {0, 1}) {
            for (const double source : {5.0, 25.0}) {
                SCOPED_TRACE(std::to_string(order) + " dual1 " + std::to_string(dual1) + " " +
                             std::to_string(source));
                auto prototype = prototypeOf(order, dual1);
                if (order % 2 == 0) {
                    // Even orders synthesise the type-C function the even ladder writes.
                    test::PassiveCase c;
                    c.family = Family::Elliptic;
                    c.order = order;
                    c.dual1 = dual1;
                    c.asDb = 40;
                    const auto outcome = design::approximate(test::analogRequest(c));
                    EllipticExtras extras;
                    even({outcome.design, "x", "y", outcome.prototype}, {}, {}, extras);
                    prototype = *extras.prototypeFile;
                }
                const auto result =
                    amstutz({prototype, fieldText(source), "50"}, {}, {});
                ASSERT_FALSE(result.ladder.failure);
                EXPECT_FALSE(result.negativeSeriesInductor);
                const double q = source / 50;
                const double level = dual1 == 1 ? 1 / (1 + q) : q / (1 + q);
                double worst = 0;
                for (double f = 50; f < 3000; f *= 1.003) {
                    const double target = level * test::designMagnitude(prototype, f);
                    if (db(target / level) < -60) continue;
                    const double got = std::abs(test::ladderGain(result.ladder.circuit, f));
                    worst = std::max(worst, std::abs(db(got / target)));
                }
                EXPECT_LT(worst, 0.05);
            }
        }
    }
}

}  // namespace
}  // namespace quarnel::core::synthesis::passive
