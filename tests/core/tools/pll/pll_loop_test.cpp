/*
 * Checks the phase-locked-loop calculations on fixture loops from activeLoop and withFilter.
 * loopFigures derives natural frequency, damping and bandwidth from PllParameters and returns
 * nothing when an input it divides by is zero. The synthesize functions go the other way, from a
 * wanted loop to R1, R2 and possibly C1, or to a refusal message. analyzeLoop finds the phase and
 * gain margins and the reference attenuation, and loopFilterPolynomials supplies the filter that
 * openLoopResponse evaluates. The round-trip suite feeds synthesized resistors back into
 * loopFigures, and the file tests check that pllFileText and parsePllFile reproduce each other.
 */
#include "core/tools/pll/pll_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/tools/pll/pll_file.h"
#include "core/tools/pll/pll_test_loops.h"
#include "support/print_fields.h"

namespace quarnel::core::tools::pll {
namespace {

TEST(PllLoopFigures, IntegratorLoopIsOneKilohertzAtDampingPoint707) {
    const auto fig = loopFigures(activeLoop());
    ASSERT_TRUE(fig);
    // ωn = √(K/(N·R1·C1)), ζ = ωn·R2·C1/2 (textbook second-order loop).
    const double wn = std::sqrt(1e6 / (100 * 25330 * 1e-8));
    // The 1e-9 agreement holds only because the loop divides by the same 6.28318 rather than by
    // the exact 2π.
    EXPECT_NEAR(fig->naturalFrequency, wn / 6.28318, 1e-9);
    EXPECT_NEAR(fig->naturalFrequency, 1000, 0.1);
    EXPECT_NEAR(fig->damping, 0.707, 1e-3);
    // ω3dB of a ζ = 0.707 active loop is 2.06·ωn.
    EXPECT_NEAR(fig->bandwidth / fig->naturalFrequency, 2.0582, 1e-3);
}

TEST(PllLoopFigures, AbsentWithoutTheParametersTheyNeed) {
    // Each member pointer zeroes one required input in turn; any one of them missing leaves no
    // figures.
    for (auto zero : {&PllParameters::r1, &PllParameters::c1, &PllParameters::n, &PllParameters::kd,
                      &PllParameters::kvco}) {
        PllParameters p = activeLoop();
        p.*zero = 0;
        EXPECT_FALSE(loopFigures(p));
    }
    // A third-order filter has no second-order natural frequency or damping to report.
    EXPECT_FALSE(loopFigures(withFilter(LoopFilter::Active3)));
}

TEST(PllSynthesis, NaturalFrequencyGivesTheWorkedResistors) {
    PllParameters p = activeLoop();
    // The braces hold natural frequency, damping and bandwidth; the bandwidth is unused when the
    // natural frequency is given.
    const auto s = synthesizeFromNaturalFrequency(p, {1000, 0.707, 0});
    ASSERT_TRUE(s);
    // R2 = 2·0.707/(1e-8·6283.18) ≈ 22.5 kΩ, R1 = 1e6/(100·6283.18²·1e-8) ≈ 25.3 kΩ.
    EXPECT_NEAR(s->r2, 22504.5, 0.5);
    EXPECT_NEAR(s->r1, 25330.3, 0.5);
    // C1 was already set, so the synthesis reports no chosen capacitor.
    EXPECT_FALSE(s->c1);
    ASSERT_TRUE(s->bandwidth);
    EXPECT_NEAR(*s->bandwidth, 1000 * activeBandwidthRatio(0.707), 1e-6);
}

TEST(PllSynthesis, ZeroCapacitorBecomesTenNanofarads) {
    PllParameters p = activeLoop();
    p.c1 = 0;
    const auto s = synthesizeFromNaturalFrequency(p, {1000, 0.707, 0});
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->c1);
    // With C1 at zero the synthesis picks 10 nF, which is activeLoop's own value, so R2 comes out
    // the same as in the worked case.
    EXPECT_EQ(*s->c1, 1e-8);
    EXPECT_NEAR(s->r2, 22504.5, 0.5);
}

TEST(PllSynthesis, RunsOnlyForPositiveDampingAndFrequency) {
    const PllParameters p = activeLoop();
    EXPECT_FALSE(synthesizeFromNaturalFrequency(p, {1000, 0, 0}));
    EXPECT_FALSE(synthesizeFromNaturalFrequency(p, {0, 0.7, 0}));
    EXPECT_FALSE(synthesizeFromDamping(p, {1000, -0.5, 2000}));
    EXPECT_FALSE(synthesizeFromBandwidth(p, {1000, 0, 2000}));
    // The natural-frequency synthesis also refuses a third-order filter and returns nothing.
    EXPECT_FALSE(synthesizeFromNaturalFrequency(withFilter(LoopFilter::Active2), {1000, 0.7, 0}));
}

using quarnel::test::PrintTo;

// Synthesis followed by analysis returns the wanted loop, for both second-order loops, over a
// range of frequencies and dampings.
struct RoundTrip {
    // Which second-order filter to design, with the wanted natural frequency in hertz and the
    // wanted damping.
    LoopFilter filter;
    double fn, damping;
};

class PllSynthesisRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PllSynthesisRoundTrip, ComponentsReproduceTheWantedLoop) {
    const auto c = GetParam();
    PllParameters p = withFilter(c.filter);
    const auto s = synthesizeFromNaturalFrequency(p, {c.fn, c.damping, 0});
    ASSERT_TRUE(s);
    p.r1 = s->r1;
    p.r2 = s->r2;
    const auto fig = loopFigures(p);
    ASSERT_TRUE(fig);
    EXPECT_NEAR(fig->naturalFrequency, c.fn, 1e-9 * c.fn);
    EXPECT_NEAR(fig->damping, c.damping, 1e-9);
    EXPECT_NEAR(fig->bandwidth, *s->bandwidth, 1e-9 * fig->bandwidth);

    // The bandwidth synthesis inverts the bandwidth: the loop it designs has that bandwidth.
    PllParameters q = withFilter(c.filter);
    // The natural frequency is deliberately given 20% low: the bandwidth alone must steer the
    // design back to fn.
    const auto b = synthesizeFromBandwidth(q, {c.fn * 0.8, c.damping, fig->bandwidth});
    ASSERT_TRUE(b);
    q.r1 = b->r1;
    q.r2 = b->r2;
    const auto back = loopFigures(q);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->bandwidth, fig->bandwidth, 1e-5 * fig->bandwidth);
    EXPECT_NEAR(*b->naturalFrequency, c.fn, 1e-5 * c.fn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Loops, PllSynthesisRoundTrip, ::testing::Values(
    RoundTrip{LoopFilter::Active1, 1000, 0.707},
    RoundTrip{LoopFilter::Active1, 20, 0.3},
    RoundTrip{LoopFilter::Active1, 50000, 2.0},
    RoundTrip{LoopFilter::Passive1, 1000, 0.707},
    RoundTrip{LoopFilter::Passive1, 300, 1.1},
    RoundTrip{LoopFilter::Passive1, 200, 2.0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so blanks in the caption are
        // removed.
        std::string name = loopFilterCaption(info.param.filter) + "_" + std::to_string(info.index);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });
// clang-format on

TEST(PllSynthesis, PassiveLoopBelowItsLeastDampingIsRefused) {
    // The lag loop's ζ = (ωn/2)(τ2 + N/K) cannot fall below ωn·N/(2K) = 1.57 at 5 kHz with
    // K = 1e6, N = 100: a lower damping needs a negative R2.
    PllParameters p = activeLoop();
    p.filter = LoopFilter::Passive1;
    // Each synthesis route returns a result carrying the refusal rather than nothing, and gives no
    // bandwidth for it.
    for (const auto& s : {synthesizeFromNaturalFrequency(p, {5000, 1.5, 0}),
                          synthesizeFromDamping(p, {5000, 1.5, 0}),
                          synthesizeFromBandwidth(p, {5000, 0.1, 9000})}) {
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->refusal);
        EXPECT_EQ(*s->refusal, negativeR2Message);
        EXPECT_FALSE(s->bandwidth);
    }
    // A damping of 1.6 lies just above the 1.57 floor and is designed normally.
    EXPECT_FALSE(synthesizeFromNaturalFrequency(p, {5000, 1.6, 0})->refusal);
    // A natural frequency too high for C1 leaves no room for R1 = K/(N·ωn²·C1) − R2.
    p.c1 = 1e-6;
    // At 1000 Hz, K/(N·ωn²·C1) ≈ 253 Ω, while ζ = 2 needs τ2 = 2ζ/ωn − N/K ≈ 5.37e-4 s, so R2 ≈
    // 537 Ω and R1 would be about −284 Ω.
    const auto s = synthesizeFromNaturalFrequency(p, {1000, 2.0, 0});
    ASSERT_TRUE(s && s->refusal);
    EXPECT_EQ(*s->refusal, negativeR1Message);
}

TEST(PllSynthesis, DampingKeepsTheActiveBandwidthAndThePassiveFrequency) {
    // For the active loop the typed bandwidth is kept and the natural frequency chosen to meet it,
    // so only naturalFrequency is filled in.
    const auto a = synthesizeFromDamping(activeLoop(), {1000, 0.5, 2000});
    ASSERT_TRUE(a && a->naturalFrequency);
    EXPECT_NEAR(*a->naturalFrequency * activeBandwidthRatio(0.5), 2000, 1e-9);
    EXPECT_FALSE(a->bandwidth);

    PllParameters p = activeLoop();
    // For the lag loop the natural frequency is kept and the resulting bandwidth is reported
    // instead.
    p.filter = LoopFilter::Passive1;
    const auto s = synthesizeFromDamping(p, {1000, 0.8, 0});
    ASSERT_TRUE(s && s->bandwidth);
    EXPECT_FALSE(s->naturalFrequency);
    p.r1 = s->r1;
    p.r2 = s->r2;
    // ωn here is 2·3.14159·fn: the loop lands on fn within the shortened π.
    EXPECT_NEAR(loopFigures(p)->naturalFrequency, 1000, 1e-3);
}

// Phase margin of the integrator loop in closed form: |G|² = ωn⁴(1 + ω²τ2²)/ω⁴ = 1 gives
// ωc² = (ωn⁴τ2² + √(ωn⁸τ2⁴ + 4ωn⁴))/2, and the margin is arctan(ωc·τ2).
TEST(PllMargins, IntegratorLoopPhaseMarginMatchesClosedForm) {
    const PllParameters p = activeLoop();
    const auto a = analyzeLoop(p);
    // τ2 = R2·C1 of the fixture, and wn2 here is ωn² rather than ωn.
    const double wn2 = 1e6 / (100 * 25330 * 1e-8), tau2 = 22505 * 1e-8;
    const double x = wn2 * wn2 * tau2 * tau2;
    const double wc = std::sqrt((x + std::sqrt(x * x + 4 * wn2 * wn2)) / 2);
    ASSERT_TRUE(a.phaseMargin);
    EXPECT_NEAR(a.phaseMargin->frequency, wc / 6.28318, 1e-5 * wc);
    // 57.2958 degrees per radian converts the closed-form margin for comparison with the reported
    // degrees.
    EXPECT_NEAR(a.phaseMargin->value, std::atan(wc * tau2) * 57.295827908797776, 1e-3);
    // Its phase stays above −180° at every frequency.
    EXPECT_TRUE(a.phaseNeverReaches180);
    // With no −180° crossing, the gain margin text says so instead of giving a figure.
    EXPECT_EQ(gainMarginText(a), "Phase never reaches -180 degrees");
    EXPECT_TRUE(isStable(a));
}

TEST(PllMargins, ThirdOrderLoopHasAGainMarginAtMinus180) {
    PllParameters p = withFilter(LoopFilter::Active3);
    const auto a = analyzeLoop(p);
    ASSERT_TRUE(a.gainMargin);
    EXPECT_FALSE(a.phaseNeverReaches180);
    // At the reported frequency the open-loop phase is −180° and the margin is −20·log|G|.
    const auto f = loopFilterPolynomials(p);
    // The reported frequency is in hertz, so it is turned back into rad/s with the loop's own
    // 6.28318.
    const auto g = openLoopResponse(p, f, 6.28318 * a.gainMargin->frequency);
    EXPECT_NEAR(g.phase, -180, 1e-3);
    // The loop converts to decibels with 2.302 for ln 10, so the check uses the same constant to
    // agree within 1e-9.
    EXPECT_NEAR(a.gainMargin->value, -20 / 2.302 * std::log(g.magnitude), 1e-9);
    EXPECT_NE(gainMarginText(a).find(" dB at "), std::string::npos);
}

TEST(PllMargins, ReferenceAttenuationIsKdTimesTheFilterAtTheComparisonFrequency) {
    PllParameters p = activeLoop();
    p.vref = 2e6;
    p.r = 10;
    const auto a = analyzeLoop(p);
    // The comparison frequency is vref/r = 2e6/10 = 2e5 Hz, and the filter there is (1 +
    // sτ2)/(s·R1·C1) with τ2 = R2·C1.
    const double w = 6.28318 * 2e5;
    const std::complex<double> s{0, w};
    const double f = std::abs((1.0 + s * 22505e-8) / (s * 25330e-8));
    ASSERT_TRUE(a.referenceAttenuation);
    EXPECT_NEAR(*a.referenceAttenuation, -20 / 2.302 * std::log(p.kd * f), 1e-9);
    EXPECT_EQ(referenceAttenuationText(a).substr(referenceAttenuationText(a).size() - 3), " dB");

    // Without a reference frequency or divider there is no comparison frequency, and the
    // attenuation text is left empty.
    for (auto zero : {&PllParameters::vref, &PllParameters::r}) {
        PllParameters q = p;
        q.*zero = 0;
        EXPECT_EQ(referenceAttenuationText(analyzeLoop(q)), "");
    }
    p.kd = 0;  // nothing reaches the VCO: the attenuation is reported as 999 dB
    EXPECT_EQ(*analyzeLoop(p).referenceAttenuation, 999);
}

TEST(PllMargins, AZeroDividerSkipsTheSearches) {
    PllParameters p = activeLoop();
    p.n = 0;
    const auto a = analyzeLoop(p);
    EXPECT_FALSE(a.phaseMargin);
    EXPECT_FALSE(a.gainMargin);
    EXPECT_EQ(phaseMarginText(a), "");
    // With no phase margin found, the loop is not counted as stable.
    EXPECT_FALSE(isStable(a));
}

TEST(PllMargins, TooMuchGainWithoutTheZeroIsUnstable) {
    // A third-order loop whose zero sits far above the crossover: negative phase margin.
    PllParameters p = withFilter(LoopFilter::Active3);
    // A one-ohm R3 pushes the filter zero far above the crossover, so too little phase lead
    // remains.
    p.r3 = 1;
    const auto a = analyzeLoop(p);
    ASSERT_TRUE(a.phaseMargin);
    EXPECT_LT(a.phaseMargin->value, 0);
    EXPECT_FALSE(isStable(a));
}

// The loop filters as written in the table, normalised where it says so.
TEST(PllFilters, CoefficientsOfEachFilter) {
    PllParameters p = withFilter(LoopFilter::Passive2);
    // Distinct primes make each product in the expected polynomials traceable to its components.
    p.r1 = 2, p.r2 = 3, p.c1 = 5, p.c2 = 7, p.c3 = 11, p.r3 = 13, p.r4 = 17;
    const auto check = [&](LoopFilter f, std::vector<double> a, std::vector<double> b) {
        p.filter = f;
        const auto got = loopFilterPolynomials(p);
        // The expected polynomials are normalised by their highest denominator coefficient, as the
        // third- and fourth-order filters are.
        const double lead = b.back();
        ASSERT_EQ(got.b.size(), b.size()) << loopFilterCaption(f);
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_DOUBLE_EQ(got.a[i], a[i] / lead) << loopFilterCaption(f);
        for (std::size_t i = 0; i < b.size(); ++i)
            EXPECT_DOUBLE_EQ(got.b[i], b[i] / lead) << loopFilterCaption(f);
    };
    // Unnormalised polynomials derived from each circuit's impedances.
    check(LoopFilter::Passive2, {1, 7 * 2},
          {0, 5 + 7 + 11, 5 * 7 * 2 + 5 * 11 * 3 + 7 * 11 * 3 + 7 * 11 * 2, 5 * 7 * 11 * 2 * 3});
    check(LoopFilter::Active2, {1, 7 * 13}, {0, 7 * 5, 5 * 7 * 2 * 3});
    check(LoopFilter::Active3, {1, 7 * 13},
          {0, 7 * 5, 11 * 17 * 7 * 5 + 5 * 7 * 2 * 3, 5 * 7 * 11 * 2 * 3 * 17});
    check(LoopFilter::Active4, {1, 12 * 3}, {0, 7 * 2, 11 * 13 * 7 * 2 + 5 * 7 * 2 * 3, 5 * 7 * 11 * 2 * 3 * 13});
    // The second-order filters stay as written.
    p.filter = LoopFilter::Passive1;
    // Passive1 and Active1 are left unnormalised, so their raw products are compared exactly.
    EXPECT_EQ(loopFilterPolynomials(p).b, (std::vector<double>{1, 5 * (2 + 3)}));
    p.filter = LoopFilter::Active1;
    EXPECT_EQ(loopFilterPolynomials(p).b, (std::vector<double>{0, 5 * 2}));
}

TEST(PllFilters, MissingCapacitorLeavesTheFilterUnnormalisedNotInfinite) {
    PllParameters p = withFilter(LoopFilter::Active2);
    p.c1 = 0;
    const auto f = loopFilterPolynomials(p);
    // Without C1 the leading denominator term is zero, so normalisation is skipped and the
    // numerator stays finite.
    EXPECT_EQ(f.b.back(), 0);
    for (double v : f.a)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(PllFile, WritesTwentyThreeLinesAndReadsThemBack) {
    PllFields f;
    f.vref = "1E+07";
    f.gainMargin = "Phase never reaches -180 degrees";
    f.filter = LoopFilter::Active3;
    const auto text = pllFileText(f);
    // Twenty-three newline-terminated lines, beginning with the reference frequency.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
    EXPECT_EQ(text.substr(0, 6), "1E+07\n");
    // The filter is stored as a run of six True/False lines with a single True.
    EXPECT_NE(text.find("False\nFalse\nFalse\nFalse\nTrue\nFalse\n"), std::string::npos);
    const auto back = parsePllFile(text);
    // Writing the parsed fields again must give the same text, line for line.
    EXPECT_EQ(pllFileText(back), text);
}

TEST(PllFile, ShortOrUnmarkedFilesKeepTheFilterAndReadBlanks) {
    PllFields base;
    base.filter = LoopFilter::Passive2;
    // Values are trimmed of blanks and CR, and lines beyond the end of the file read as empty
    // fields.
    const auto f = parsePllFile("  5000 \r\n2\n", base);
    EXPECT_EQ(f.vref, "5000");
    EXPECT_EQ(f.r, "2");
    EXPECT_EQ(f.n, "");
    EXPECT_EQ(f.filter, LoopFilter::Passive2);
    // An empty divider field converts to zero.
    EXPECT_EQ(parametersFromFields(f).n, 0);
    std::string marked(17, '\n');
    marked += "false\nTRUE\ntrue\n";
    EXPECT_EQ(parsePllFile(marked).filter, LoopFilter::Passive2);
}

TEST(PllFile, OverridesNameTheFields) {
    PllFields f;
    // Field names are matched in lower case, and the pointer returned writes straight into the
    // fields, so "fn" sets naturalFrequency.
    ASSERT_TRUE(fieldByName(f, "kvco"));
    *fieldByName(f, "kvco") = "5E6";
    *fieldByName(f, "fn") = "200";
    EXPECT_EQ(parametersFromFields(f).kvco, 5e6);
    EXPECT_EQ(f.naturalFrequency, "200");
    // An unknown name gives a null pointer rather than a field.
    EXPECT_EQ(fieldByName(f, "q"), nullptr);
}

}  // namespace
}  // namespace quarnel::core::tools::pll
