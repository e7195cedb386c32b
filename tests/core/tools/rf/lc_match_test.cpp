#include "core/tools/rf/lc_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace quarnel::core::tools::rf {
namespace {

using Complex = std::complex<double>;

Complex parallel(Complex a, Complex b) {
    return a * b / (a + b);
}

// The impedance the source sees through the section into the load, at the design frequency:
// the shunt element across the larger resistance, the series element towards the smaller.
Complex seenBySource(double r1, double r2, Complex shunt, Complex series) {
    if (r1 > r2) return parallel(shunt, series + r2);
    return series + parallel(shunt, Complex(r2));
}

TEST(LcMatch, BothSectionsPresentTheSourceResistance) {
    // clang-format off
    const struct { double r1, r2, f; } cases[] = {
        {50, 200, 1e6},
        {300, 75, 14.2e6},
        {50, 50.5, 1e3},
        {1e4, 1, 100e6},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto d = designLcMatch({c.r1, c.r2, c.f});
        ASSERT_TRUE(d.messages.empty());
        EXPECT_EQ(d.sourceLarger, c.r1 > c.r2);
        const double w = 2 * std::acos(-1.0) * c.f;
        const Complex j(0, 1);
        const auto inductor = [&](double nh) { return j * w * nh * 1e-9; };
        const auto capacitor = [&](double pf) { return 1.0 / (j * w * pf * 1e-12); };
        const Complex first = seenBySource(c.r1, c.r2, inductor(d.shuntInductor.inductance),
                                           capacitor(d.shuntInductor.capacitance));
        const Complex second =
            seenBySource(c.r1, c.r2, capacitor(d.shuntCapacitor.capacitance),
                         inductor(d.shuntCapacitor.inductance));
        // 2π is taken as 6.28318, which detunes every reactance by 8·10^-7; a section of
        // loaded Q = √(Rb/Rs − 1) turns that into a reflection of about Q²·4·10^-7.
        const double q2 = std::max(c.r1, c.r2) / std::min(c.r1, c.r2) - 1;
        for (Complex z : {first, second}) {
            const double reflection = std::abs((z - c.r1) / (z + c.r1));
            EXPECT_LT(reflection, (1 + q2) * 1e-6) << c.r1 << " " << c.r2;
        }
    }
}

TEST(LcMatch, NothingIsDesignedWithoutAResistanceStepOrAFrequency) {
    // clang-format off
    const struct { LcMatchInputs in; FormMessage message; } cases[] = {
        {{50, 50, 1e6}, {"R1 equals R2: they match without a network.", 1}},
        {{0, 50, 1e6},  {"R1 (source resistance) must be above 0.", 0}},
        {{50, -5, 1e6}, {"R2 (load resistance) must be above 0.", 1}},
        {{50, 75, 0},   {"The frequency must be above 0.", 2}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto r = evaluateForm(lcMatchForm(), {std::to_string(c.in.r1),
                                                    std::to_string(c.in.r2),
                                                    std::to_string(c.in.frequency)});
        EXPECT_EQ(r.messages, std::vector<FormMessage>{c.message});
        EXPECT_TRUE(r.values.empty());
    }
}

}  // namespace
}  // namespace quarnel::core::tools::rf
