#include "core/tools/rf/resistor_pad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::core::tools::rf {
namespace {

// A 6 dB pad in a 50 ohm system, from the standard attenuator tables (any RF handbook):
// Pi 150.5 / 37.35 / 150.5 ohms, T 16.61 / 66.93 / 16.61 ohms.
TEST(ResistorPad, SixDecibelsBetweenEqualResistancesIsTheTablePad) {
    const auto d = designPad({50, 50, 6});
    ASSERT_TRUE(d.messages.empty());
    EXPECT_EQ(d.minimumLoss, 0);
    EXPECT_EQ(d.actualLoss, 6);
    EXPECT_NEAR(d.pi[0], 150.5, 0.05);
    EXPECT_NEAR(d.pi[1], 37.35, 0.005);
    EXPECT_NEAR(d.tee[0], 16.61, 0.005);
    EXPECT_NEAR(d.tee[1], 66.93, 0.005);
    EXPECT_EQ(d.pi[0], d.pi[2]);
    EXPECT_EQ(d.tee[0], d.tee[2]);
}

// Below the minimum loss no pad matches both sides: 1 dB between 75 and 50 ohms is designed
// at the minimum, 20·log10(√1.5 + √0.5) = 5.7195 dB (5.7209 with this calculator's dB
// constant 10/2.302), and the loss shown is that value.
TEST(ResistorPad, LossBelowTheMinimumIsRaisedToIt) {
    const auto d = designPad({75, 50, 1});
    ASSERT_TRUE(d.messages.empty());
    const double exact = 20 * std::log10(std::sqrt(1.5) + std::sqrt(0.5));
    EXPECT_NEAR(d.minimumLoss, exact, 0.0005 * exact);
    EXPECT_EQ(d.actualLoss, d.minimumLoss);
    // Designed right at the minimum the pads degenerate towards an L pad, yet stay finite
    // and positive: the Pi shunt at the 75 ohm side all but open, the T series arm at the
    // 50 ohm side all but shorted.
    EXPECT_GT(d.pi[0], 1e5);
    EXPECT_LT(d.tee[2], 0.01);
    EXPECT_GT(d.tee[2], 0);
    const auto shown = evaluateForm(padForm(), {"75", "50", "1"});
    EXPECT_EQ(resultLines(padForm(), shown)[1], "Actual Loss = 5.720929 dB");
}

// R1 faces Rin: exchanging Rin and Rout exchanges R1 and R3 of both pads and changes
// nothing else; a negative loss asks for the same pad as a positive one.
TEST(ResistorPad, ExchangingRinAndRoutExchangesTheOuterArms) {
    const auto down = designPad({300, 50, 20});
    const auto up = designPad({50, 300, -20});
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(down.pi[i], up.pi[2 - i]);
        EXPECT_EQ(down.tee[i], up.tee[2 - i]);
    }
    EXPECT_EQ(down.actualLoss, up.actualLoss);
    EXPECT_EQ(down.minimumLoss, up.minimumLoss);
}

TEST(ResistorPad, NoPadForZeroResistanceOrALosslessPad) {
    // clang-format off
    const struct { PadInputs in; int field; } cases[] = {
        {{0, 50, 6},   0},
        {{-75, 50, 6}, 0},
        {{75, 0, 6},   1},
        {{50, 50, 0},  2},   // equal resistances and 0 dB: a bare connection, K = 1
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(designPad(c.in).messages,
                  (std::vector<FormMessage>{{"Error in data.", c.field}}));
    }
}

}  // namespace
}  // namespace quarnel::core::tools::rf
