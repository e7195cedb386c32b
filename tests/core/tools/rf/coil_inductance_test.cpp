#include "core/tools/rf/coil_inductance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::core::tools::rf {
namespace {

// Wheeler with the window's defaults: N = √(10·(9·0.05 + 10·0.1)/0.05²) = √5800 turns, shown
// with two decimals.
TEST(SolenoidTurns, DefaultsGiveSeventySixTurns) {
    const auto r = solenoidTurns({10, 0.05, 0.1});
    ASSERT_TRUE(r.messages.empty());
    EXPECT_DOUBLE_EQ(r.turns, std::sqrt(5800.0));
    const auto& form = coilForms()[0];
    EXPECT_EQ(resultLines(form, evaluateForm(form, {"10", "0.05", "0.1"})),
              std::vector<std::string>{"N = 76.16 Turns"});
}

TEST(SolenoidTurns, InputsNotAboveZeroAreAnIncorrectEntry) {
    // clang-format off
    const struct { SolenoidInputs in; int field; } cases[] = {
        {{0, 0.05, 0.1},   0},
        {{-10, 0.05, 0.1}, 0},
        {{10, 0, 0.1},     1},
        {{10, 0.05, 0},    2},
        {{10, 0.05, -1},   2},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto r = solenoidTurns(c.in);
        EXPECT_EQ(r.messages, (std::vector<FormMessage>{{"Incorrect Entry", c.field}}));
    }
}

// µ0/2π = 2·10^-7 H/m = 0.2 nH/mm: one turn on an air core (ur 1) of height 10 mm and
// diameters 20 and 10 mm has L = 0.2·10·ln 2 nH (the field of a toroid integrated over its
// rectangular section, any electromagnetics text).
TEST(ToroidInductance, MatchesTheFieldIntegral) {
    EXPECT_NEAR(toroidInductance({20, 10, 1, 10, 1}).nanohenries, 2 * std::log(2.0), 1e-12);
    // N² and ur scale it.
    EXPECT_NEAR(toroidInductance({20, 10, 3, 10, 1000}).nanohenries, 9000 * 2 * std::log(2.0),
                1e-9);
    // Equal diameters leave no core section: L = 0.
    const auto& form = coilForms()[1];
    EXPECT_EQ(resultLines(form, evaluateForm(form, {"6.35", "6.35", "1", "6.35", "1000"})),
              std::vector<std::string>{"L = 0 nH"});
}

// The spiral formula in millimetres and nH against Wheeler's in inches and µH,
// L = N²a²/(8a + 11c), a the mean radius and c the winding depth: the default coil (6.35 and
// 3.175 mm, i.e. 0.25 and 0.125 inch, 6 turns) has a = 0.09375 in, c = 0.0625 in and
// L = 0.220109 µH. The 4.921 factor is rounded to four digits, hence the tolerance.
TEST(SpiralInductance, AgreesWithWheelersSpiralFormulaInInches) {
    const double a = 0.09375, c = 0.0625;
    const double wheeler = 36 * a * a / (8 * a + 11 * c) * 1000;
    EXPECT_NEAR(spiralInductance({6.35, 3.175, 6}).nanohenries, wheeler, 1e-4 * wheeler);
}

TEST(CoilInductance, ImpossibleCoilsAreNamed) {
    // clang-format off
    const struct { InductanceResult r; FormMessage message; } cases[] = {
        {toroidInductance({3, 6, 1, 6, 1000}), {"d1 (outer diameter) must not be smaller than d2 (inner diameter).", 0}},
        {toroidInductance({6, 0, 1, 6, 1000}), {"d2 (inner diameter) must be above 0.", 1}},
        {toroidInductance({6, 3, 1, 6, 0}),    {"ur (relative permeability) must be above 0.", 4}},
        {spiralInductance({3, 3, 6}),          {"d1 (outer diameter) must be larger than d2 (inner diameter).", 0}},
        {spiralInductance({6, -1, 6}),         {"d2 (inner diameter) must not be negative.", 1}},
        {spiralInductance({6, 3, 0}),          {"N (number of turns) must be above 0.", 2}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(c.r.messages, std::vector<FormMessage>{c.message}) << c.message.text;
    // A spiral wound from the centre (d2 = 0) is a coil like any other.
    EXPECT_TRUE(spiralInductance({6, 0, 6}).messages.empty());
}

}  // namespace
}  // namespace quarnel::core::tools::rf
