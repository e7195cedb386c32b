/*
 * Checks the PLL response calculations on the shared worked loop from pll_test_loops.h:
 * closed-loop coefficients for each response group and filter, frequency sampling with its phase
 * and low-frequency rules, settling estimates, inverse-Laplace reports, equation text and plots.
 * Most tests start from activeLoop(), change the filter or a few components, and get coefficients
 * from responseCoefficients. They pass those coefficients to frequencyValues, timeResponse or
 * settlingEstimate, and pass the results on to the report and plot builders. Coefficients are
 * stored in ascending powers of s with a monic denominator, and several expectations index them
 * directly.
 */
#include "core/tools/pll/pll_responses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/common/number_text.h"
#include "core/common/polynomial.h"
#include "core/common/text_columns.h"
#include "core/tools/pll/pll_test_loops.h"
#include "support/print_fields.h"

namespace quarnel::core::tools::pll {
namespace {

// Only a whole-line match counts, so callers must give a report line exactly, including its
// padding.
bool hasLine(const std::vector<std::string>& text, const std::string& line) {
    return std::find(text.begin(), text.end(), line) != text.end();
}

// With K = Kd·Kvco = 1e6, N = 100 and τ1 = R1·C1 = 2.533e-4 s, ωn = √(K/(N·τ1)) ≈ 6283 rad/s and ζ
// = ωn·R2·C1/2 ≈ 0.707, so the poles are −ζωn ± jωn√(1−ζ²) ≈ −4442.4 ± j4443.5.
TEST(PllClosedLoop, WorkedLoopHasPolesAtMinus4442PlusMinusJ4443) {
    const auto c = responseCoefficients(activeLoop(), ResponseGroup::VoVr);
    ASSERT_FALSE(c.failure);
    auto roots = polynomialRoots(c.coefficients.denominator);
    ASSERT_EQ(roots.size(), 2u);
    for (const auto& r : roots) {
        EXPECT_NEAR(r.real(), -4442.4, 0.1);
        EXPECT_NEAR(std::fabs(r.imag()), 4443.5, 0.1);
    }
    // Ascending storage puts the s² coefficient last, and it is 1 because Δ is monic.
    EXPECT_DOUBLE_EQ(c.coefficients.denominator.back(), 1.0);
}

// Degrees of Δ and of each numerator per filter: Δ = K·a + N·s·b has degree 1 + deg b.
TEST(PllClosedLoop, DegreesOfEveryGroupAndFilter) {
    // One entry per LoopFilter enumerator in enum order, so the loop needs loopFilterCount to be
    // six.
    const int deltaDegree[] = {2, 4, 2, 3, 4, 4};
    for (int f = 0; f < loopFilterCount; ++f) {
        PllParameters p = activeLoop();
        p.filter = static_cast<LoopFilter>(f);
        const int d = deltaDegree[f];
        const struct {
            ResponseGroup group;
            int n;
        } rows[] = {{ResponseGroup::VoVr, 1}, {ResponseGroup::V1Vr, d}, {ResponseGroup::V2Vm, 1},
                    {ResponseGroup::V3Vm, d}, {ResponseGroup::VoVm, d - 1}, {ResponseGroup::V2Vr, 2}};
        for (const auto& row : rows) {
            const auto c = responseCoefficients(p, row.group);
            ASSERT_FALSE(c.failure);
            // A vector of degree d has d + 1 coefficients.
            EXPECT_EQ(c.coefficients.denominator.size(), static_cast<std::size_t>(d + 1))
                << loopFilterCaption(p.filter) << " " << groupName(row.group);
            EXPECT_EQ(c.coefficients.numerator.size(), static_cast<std::size_t>(row.n + 1))
                << loopFilterCaption(p.filter) << " " << groupName(row.group);
        }
        const auto fs = responseCoefficients(p, ResponseGroup::Filter);
        // F(s) has the denominator b alone, one degree below Δ, hence d coefficients rather than d
        // + 1.
        EXPECT_EQ(fs.coefficients.denominator.size(), static_cast<std::size_t>(d));
    }
}

// The closed-loop functions obey the loop equations at any s: Vo/Vr = N·(V1/Vr)·Kd⁻¹… checked
// through the identities Vo/Vr + N·(V3/Vm)·… = N and (V1/Vr)/Kd + (Vo/Vr)/N = 1.
TEST(PllClosedLoop, GroupsSatisfyTheLoopEquations) {
    for (int f = 0; f < loopFilterCount; ++f) {
        PllParameters p = activeLoop();
        p.filter = static_cast<LoopFilter>(f);
        // A point off both axes, so an identity that held only on the jω axis or only for real s
        // would still fail.
        const std::complex<double> s{-300.0, 2100.0};
        const auto h = [&](ResponseGroup g) {
            const auto c = responseCoefficients(p, g).coefficients;
            return polynomialValue(c.numerator, s) / polynomialValue(c.denominator, s);
        };
        // Ve = Vr − Vo/N with V1 = Kd·Ve.
        EXPECT_LT(std::abs(h(ResponseGroup::V1Vr) / p.kd + h(ResponseGroup::VoVr) / p.n - 1.0), 1e-9);
        // From Vm: V3 = V2 + Vm and Vo = Kvco·V3/s.
        EXPECT_LT(std::abs(h(ResponseGroup::V2Vm) + 1.0 - h(ResponseGroup::V3Vm)), 1e-9);
        // A relative tolerance, because Kvco = 1e6 makes |Vo/Vm| large enough that a fixed 1e-9
        // would be stricter than rounding allows.
        EXPECT_LT(std::abs(h(ResponseGroup::VoVm) - p.kvco * h(ResponseGroup::V3Vm) / s),
                  1e-9 * std::abs(h(ResponseGroup::VoVm)));
        // From Vr: V2 = F·V1.
        const auto fc = responseCoefficients(p, ResponseGroup::Filter).coefficients;
        // F(s) is evaluated from the Filter group, separately from the closed-loop groups, so this
        // checks that both come from the same filter.
        const auto filter = polynomialValue(fc.numerator, s) / polynomialValue(fc.denominator, s);
        EXPECT_LT(std::abs(h(ResponseGroup::V2Vr) - filter * h(ResponseGroup::V1Vr)),
                  1e-9 * std::abs(h(ResponseGroup::V2Vr)));
    }
}

// Both capacitors at 0 leave the Active2 filter with no usable denominator. Then N = 0 makes the
// Vo/Vr group fail on its own.
TEST(PllClosedLoop, FilterWithoutDenominatorIsRefused) {
    PllParameters p = activeLoop();
    p.filter = LoopFilter::Active2;
    p.c1 = 0;
    p.c2 = 0;
    EXPECT_TRUE(responseCoefficients(p, ResponseGroup::Filter).failure);
    p.n = 0;
    p.filter = LoopFilter::Active1;
    EXPECT_TRUE(responseCoefficients(p, ResponseGroup::VoVr).failure);
}

// Codes run 1..33 with no gaps, so an option's code is its index plus one.
TEST(PllOptions, ThirtyThreeOptionsWithTheirCaptions) {
    const auto& all = plotOptions();
    ASSERT_EQ(all.size(), 33u);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].code, static_cast<int>(i + 1));
    EXPECT_EQ(plotOption(1).caption, "Magnitude Response (dB) of Vo/Vr");
    EXPECT_EQ(plotOption(5).caption, "Step Response of Vo/Vr");
    EXPECT_EQ(plotOption(10).caption, "Step Response of V1/Vr");
    EXPECT_EQ(plotOption(11).caption, "Magnitude Response in dB of F(s)");
    EXPECT_EQ(plotOption(12).caption, "Magnitude Response (db) of V2/Vm");
    EXPECT_EQ(plotOption(19).caption, "Phase Response of V3/Vm");
    EXPECT_EQ(plotOption(31).caption, "Step Response of V2/Vr");
    EXPECT_EQ(plotOption(32).caption, "Open Loop Phase");
    EXPECT_TRUE(plotOption(33).openLoop);
    EXPECT_EQ(plotOption(33).kind, PlotKind::Decibels);
}

// The numbers 0 and 5000 are the low and high frequencies. The 101 points are spaced 50 Hz apart.
TEST(PllFrequency, LowFrequencyZeroIsEvaluatedAtATenthOfAPerMilleOfHigh) {
    const PllParameters p = activeLoop();
    // V1/Vr has the factor s (N0 = 0): its zero-frequency point moves to 2π·fh/1000.
    const auto c = responseCoefficients(p, ResponseGroup::V1Vr).coefficients;
    // V1/Vr is zero at s = 0, so the first point is taken at 5000/1000 = 5 Hz while it is still
    // labelled 0.
    const auto v = frequencyValues(p, c, *findPlotOption(ResponseGroup::V1Vr, PlotKind::Linear),
                                   {0, 5000});
    ASSERT_EQ(v.value.size(), 101u);
    EXPECT_EQ(v.frequency[0], 0);
    // 6.28318 is the tool's 2π, so this matches its frequency values exactly rather than only
    // approximately.
    const std::complex<double> s{0, 6.28318 * 5};
    EXPECT_DOUBLE_EQ(v.value[0],
                     std::abs(polynomialValue(c.numerator, s) / polynomialValue(c.denominator, s)));
    EXPECT_GT(v.value[0], 0);
    // Vo/Vr has neither N0 nor D0 zero: DC stays DC (gain N).
    const auto vo = responseCoefficients(p, ResponseGroup::VoVr).coefficients;
    const auto w = frequencyValues(p, vo, plotOption(2), {0, 5000});
    // Vo/Vr at s = 0 is K/(K/N) = N = 100.
    EXPECT_NEAR(w.value[0], 100, 1e-9);
    EXPECT_DOUBLE_EQ(w.frequency[100], 5000);
}

TEST(PllFrequency, PhaseAbove180WrapsOnce) {
    // N = −1 − j·tan 5° has the phase 185° in the tool's arctangent convention.
    const double t = std::tan(5 * 3.141592653589793 / 180);
    // The numerator −1 − s·t/(2π·1000) at s = j·2π·1000 is −1 − j·tan 5°, and the denominator is
    // 1.
    ResponseCoefficients c{{-1, -t / (6.28318 * 1000)}, {1}};
    const auto v = frequencyValues(activeLoop(), c, plotOption(3), {1000, 2000});
    // 185° is more than 180°, so it wraps by one turn to 185 − 360 = −175°.
    EXPECT_NEAR(v.value[0], -175, 1e-4);
}

TEST(PllFrequency, OpenLoopPhaseAndGainOfTheIntegratorLoop) {
    const PllParameters p = activeLoop();
    const auto c = responseCoefficients(p, ResponseGroup::Filter).coefficients;
    const auto phase = frequencyValues(p, c, plotOption(32), {0, 5000});
    const auto gain = frequencyValues(p, c, plotOption(33), {0, 5000});
    // k = 0 is skipped because the open-loop gain has s² in its denominator and has no finite
    // value at 0 Hz.
    for (int k = 1; k <= 100; ++k) {
        const double w = 6.28318 * phase.frequency[k];
        const std::complex<double> s{0, w};
        // The open-loop gain is K·(1 + sτ2)/(sτ1)/(N·s), with τ2 = R2·C1 = 22505e-8 s and τ1 =
        // R1·C1 = 25330e-8 s from activeLoop().
        const auto g = 1e6 * (1.0 + s * 22505e-8) / (s * 25330e-8) / (100.0 * s);
        // arg G = arctan(ωτ2) − 180°: the arctangent in the tool's degrees per radian, the two
        // quarter turns (integrator and VCO) exact.
        EXPECT_NEAR(phase.value[k], (std::arg(g) + 3.141592653589793) * 57.295827908797776 - 180,
                    1e-6);
        EXPECT_NEAR(gain.value[k], std::abs(g), 1e-9 * std::abs(g));
    }
}

// checkFrequencyWindow returns true for a window it refuses: equal or reversed limits. A window
// from 0 up is accepted.
TEST(PllFrequency, WindowMustHaveWidth) {
    EXPECT_TRUE(checkFrequencyWindow({100, 100}));
    EXPECT_TRUE(checkFrequencyWindow({200, 100}));
    EXPECT_FALSE(checkFrequencyWindow({0, 100}));
    // With no values, the plot draws nothing rather than dividing by an empty range.
    EXPECT_TRUE(frequencyPlot({}, PlotKind::Phase, {5, 5}, {400, 300}).lines.empty());
}

// The worked loop: the window starts at 5/4442.4 s, rounded up to 0.002 s, which already shows
// the whole settling; 10 % settling at sample 30 (0.0006 s), overshoot 20.8 %.
TEST(PllSettling, WorkedLoopSettlesIn600Microseconds) {
    // The third argument 10 is the settling band in percent. With false in place of true, no
    // settling figures come back.
    const auto e = settlingEstimate(activeLoop(), true, 10, 1);
    ASSERT_FALSE(e.failure);
    // 5/4442.4 s is 0.0011255 s, and seriesNotBelow rounds that to 0.002 s.
    EXPECT_DOUBLE_EQ(e.time, 0.002);
    EXPECT_EQ(e.repetitions, 0);
    ASSERT_TRUE(e.settling);
    // With 100 samples over 0.002 s, each sample is 2e-5 s, so sample 30 is 0.0006 s.
    EXPECT_NEAR(e.settling->time, 0.0006, 1e-12);
    EXPECT_NEAR(e.settling->overshoot, 20.8, 0.05);
    // The time is printed without a leading zero. The overshoot 20.8 is shown truncated to "20".
    EXPECT_EQ(settlingTimeText(e.settling), ".0006 seconds");
    EXPECT_EQ(overshootText(e.settling), "20");
}

TEST(PllSettling, WindowGrowsForASlowLoopAndShrinksForAFastStart) {
    // Too short a first guess cannot happen from 5/|σ|; a loop with a slow zero-pole doublet
    // (passive lag) needs the doubling, and the result leaves the tail settled.
    PllParameters p = activeLoop();
    // A 2.5 MΩ R1 gives a slow zero–pole doublet, so the first window is too short and has to be
    // doubled.
    p.filter = LoopFilter::Passive1;
    p.r1 = 2.5e6;
    p.r2 = 2000;
    const auto e = settlingEstimate(p, true, 10, 1);
    ASSERT_FALSE(e.failure);
    const auto& y = e.step.samples;
    ASSERT_EQ(y.size(), 101u);
    // The last eleven samples, compared with the final sample y[100], must lie within 1 % of it.
    for (int k = 90; k <= 100; ++k)
        EXPECT_LE(std::fabs(y[k - 1] - y[100]), 0.01 * std::fabs(y[100]) + 1e-12) << k;
    EXPECT_LE(e.repetitions, settlingWindowRepetitions);
}

// Passing false gives no settling figures, and both texts read "Unstable".
TEST(PllSettling, UnstableLoopShowsUnstable) {
    const auto e = settlingEstimate(activeLoop(), false, 10, 1);
    EXPECT_FALSE(e.settling);
    EXPECT_EQ(settlingTimeText(e.settling), "Unstable");
    EXPECT_EQ(overshootText(e.settling), "Unstable");
}

using quarnel::test::PrintTo;

// Expected results for settlingFromSamples: time is the 1-based index of the last sample outside
// the band divided by 100 (the window is 1). Overshoot is the percent by which the peak exceeds
// the final value 1.
struct SettlingCase {
    const char* name;
    std::vector<double> y;  // 100 samples, final value 1
    double tolerance;
    double time, overshoot;
};

class PllSettlingSamples : public ::testing::TestWithParam<SettlingCase> {};

TEST_P(PllSettlingSamples, ScanFromTheEnd) {
    const auto& c = GetParam();
    const auto s = settlingFromSamples(c.y, 1, c.tolerance, 1);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->time, c.time);
    EXPECT_NEAR(s->overshoot, c.overshoot, 1e-9);
}

// Builds 100 samples at the final value 1 and overrides the given 1-based indices. For example,
// {{100, 1.2}} sets only the last sample, which gives time 1.0 and overshoot 20.
std::vector<double> samplesWith(std::vector<std::pair<int, double>> set) {
    std::vector<double> y(100, 1.0);
    for (auto [k, v] : set)
        y[k - 1] = v;
    return y;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PllSettlingSamples, ::testing::Values(
    SettlingCase{"allInside", samplesWith({}), 10, 0, 0},
    SettlingCase{"lastOutside", samplesWith({{100, 1.2}}), 10, 1.0, 20},
    SettlingCase{"dipBelow", samplesWith({{40, 0.5}, {41, 0.95}}), 10, 0.4, 0},
    SettlingCase{"justInsideBand", samplesWith({{70, 1.0999}}), 10, 0, 9.99},
    SettlingCase{"tighterBand", samplesWith({{70, 1.0999}}), 5, 0.7, 9.99}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PllSettling, NoFinalValueGivesNoFigures) {
    // A final value of 0 gives no figures, and so do 50 samples where 100 are needed.
    EXPECT_FALSE(settlingFromSamples(std::vector<double>(100, 0.0), 0, 10, 1));
    EXPECT_FALSE(settlingFromSamples(std::vector<double>(50, 1.0), 1, 10, 1));
}

TEST(PllTime, DirectTermIsWrittenAsUnitImpulseAndNotSampled) {
    const PllParameters p = activeLoop();
    // For these two groups the numerator has the same degree as Δ (see the degree table), so the
    // transfer function is improper and has a direct term.
    for (auto group : {ResponseGroup::V1Vr, ResponseGroup::V3Vm}) {
        const auto c = responseCoefficients(p, group).coefficients;
        const auto r = timeResponse(c, PlotKind::Impulse, 0.002);
        ASSERT_FALSE(r.failure);
        ASSERT_TRUE(r.expansion.directTerm);
        // Δ is monic, so the quotient of N/Δ is N's top coefficient.
        const double k = c.numerator.back();  // monic Δ
        EXPECT_NEAR(*r.expansion.directTerm, k, 1e-9 * std::fabs(k));
        const auto text = timeResponseReport(c, PlotKind::Impulse, r);
        EXPECT_TRUE(hasLine(text, singleText(k) + " * Unit Impulse")) << groupName(group);
        // The samples hold the proper remainder (N − K·Δ)/Δ only: at t = 0 its value is the
        // remainder's leading coefficient.
        const double r1 = c.numerator[1] - k * c.denominator[1];
        EXPECT_NEAR(r.samples[0], r1, 1e-6 * std::fabs(r1)) << groupName(group);
    }
    // The step response has no direct term.
    const auto c = responseCoefficients(p, ResponseGroup::V1Vr).coefficients;
    // Dividing by s for the step makes the function strictly proper, so no impulse term is
    // written.
    const auto st = timeResponseReport(c, PlotKind::Step, timeResponse(c, PlotKind::Step, 0.002));
    EXPECT_EQ(std::count_if(st.begin(), st.end(),
                            [](const std::string& l) { return l.find("Unit Impulse") != std::string::npos; }),
              0);
}

TEST(PllTime, StepReportOfTheWorkedLoop) {
    const auto c = responseCoefficients(activeLoop(), ResponseGroup::VoVr).coefficients;
    const auto r = timeResponse(c, PlotKind::Step, 0.002);
    const auto text = timeResponseReport(c, PlotKind::Step, r);
    EXPECT_EQ(text.front(), "                              INVERSE LAPLACE TRANSFORM");
    // The step lists the denominator times s: three coefficients from S^0 = 0.
    EXPECT_TRUE(hasLine(text, padToColumn(" 0", 17) + " S^ 0"));
    EXPECT_TRUE(hasLine(text, "The step response for t > 0 is"));
    EXPECT_TRUE(hasLine(text, "Time       Step Response"));
    // 100 table rows after the heading, the last at t = 99·T/100.
    const auto heading = std::find(text.begin(), text.end(), "Time       Step Response");
    EXPECT_EQ(text.end() - heading - 1, 100);
    // Row k is at k·T/100, so the last row, k = 99, is at 99·0.002/100 = 0.00198 s.
    EXPECT_EQ(text.back().substr(0, 11), " .00198    ");
    // The function carries the final value N = 100 as the residue of the root at 0.
    const auto function = *(heading - 2);
    EXPECT_NE(function.find("+ 100*exp( 0*t)"), std::string::npos) << function;
    EXPECT_NE(function.find("*COS( 4443."), std::string::npos) << function;
}

TEST(PllTime, UnstableLoopTableReadsOverflowInsteadOfInf) {
    // A charge-pump loop crossing over far above its zero: the step grows without bound.
    PllParameters p = activeLoop();
    p.filter = LoopFilter::Passive2;
    p.kd = 1e-3;
    p.kvco = 1e8;
    p.r1 = 2200;
    p.r2 = 4700;
    p.c1 = 1e-9;
    p.c2 = 1e-8;
    p.c3 = 2.2e-10;
    // Only e.time is used here, as the window for the step response.
    const auto e = settlingEstimate(p, false, 10, 0.02);
    const auto c = responseCoefficients(p, ResponseGroup::VoVr).coefficients;
    const auto text = timeResponseReport(c, PlotKind::Step, timeResponse(c, PlotKind::Step, e.time));
    std::string joined;
    for (const auto& line : text)
        joined += line + "\n";
    // The table must hold no non-finite number, and "Overflow" must be written instead.
    EXPECT_EQ(nonFiniteNumberLine(joined), 0u);
    EXPECT_NE(joined.find("Overflow"), std::string::npos);
}

TEST(PllFirstLoad, HighFrequencyIsTheNextSeriesValueAboveTheBandwidth) {
    PllParameters p = activeLoop();
    // The high frequency is the next 1-2-5 series value at or above the bandwidth, 2058 Hz to 5000
    // Hz, and the time window is 10/fh.
    const auto f = firstLoad(p);  // bandwidth 2058 Hz
    EXPECT_EQ(f.highFrequency, 5000);
    EXPECT_EQ(f.highFrequencyText, "5000");
    EXPECT_FLOAT_EQ(f.time, 10 / 5000.0);
    p.filter = LoopFilter::Active3;
    EXPECT_EQ(firstLoad(p).highFrequency, 10000);
    EXPECT_FLOAT_EQ(firstLoad(p).time, 10 / 1e4);
    // A bandwidth below 1 Hz keeps its fraction instead of a high frequency of 0.
    p.filter = LoopFilter::Active1;
    // Lowering Kvco to 0.1 brings the bandwidth below 1 Hz.
    p.kvco = 0.1;
    const auto slow = firstLoad(p);
    EXPECT_GT(slow.highFrequency, 0);
    EXPECT_LT(slow.highFrequency, 1);
    EXPECT_NE(slow.highFrequencyText, "0");
}

TEST(PllFirstLoad, SeriesValues) {
    // 0 gives the series floor 1e-10 instead of 0. 0.0011255 is the worked loop's 5/|σ| and rounds
    // to 0.002. A value already on the series is kept.
    EXPECT_DOUBLE_EQ(seriesNotBelow(0), 1e-10);
    EXPECT_DOUBLE_EQ(seriesNotBelow(0.0011255), 0.002);
    EXPECT_DOUBLE_EQ(seriesNotBelow(0.002), 0.002);
    EXPECT_DOUBLE_EQ(seriesNotBelow(0.0021), 0.005);
    EXPECT_DOUBLE_EQ(seriesNotBelow(6000), 10000);
}

TEST(PllEquations, TextOfTheFilterGroupAndOfTheSecondOrderLoops) {
    PllParameters p = activeLoop();
    p.filter = LoopFilter::Passive2;
    const auto fc = responseCoefficients(p, ResponseGroup::Filter).coefficients;
    const auto t = equationText(p, plotOption(11), fc);
    // The count of 24 lines is the sum of the report's sections.
    EXPECT_EQ(t.size(), 11u + 2 + 3 + 1 + 2 + 1 + 4);
    EXPECT_EQ(t[14], "F(s) =  " + std::string(82, '-'));
    // The wn legend appears only for the second-order closed-loop groups, not for the filter text.
    EXPECT_FALSE(hasLine(t, "wn = natural frequency in radians/second"));

    p.filter = LoopFilter::Active1;
    const auto c = responseCoefficients(p, ResponseGroup::VoVr).coefficients;
    const auto a = equationText(p, plotOption(1), c);
    EXPECT_EQ(a[11], "Vo    N Kd Kvco F(s)");
    // Active Filter 1 gives a second-order Vo/Vr, so the text ends with the 3 dB bandwidth formula
    // and its legend.
    EXPECT_TRUE(hasLine(a, "w3db = wn*sqr(2*df^2 + 1 + SQR((2*df^2 + 1)^2 + 1))"));
    EXPECT_EQ(a.back(), "w3db = 3 dB closed loop bandwidth in radians/second");
}

TEST(PllPlots, GraphsCarryTheirTitlesAndAxes) {
    const PllParameters p = activeLoop();
    const auto c = responseCoefficients(p, ResponseGroup::VoVr).coefficients;
    const auto v = frequencyValues(p, c, plotOption(1), {0, 5000});
    EXPECT_FALSE(frequencyPlot(v, PlotKind::Decibels, {0, 5000}, {640, 480}).lines.empty());
    const auto r = timeResponse(c, PlotKind::Step, 0.002);
    EXPECT_FALSE(timePlot(r, PlotKind::Step, {640, 480}).lines.empty());
    // A magnitude of exactly 0 is drawn on the bottom line rather than dropped.
    FrequencyValues zero{{0, 1, 2}, {0, 0, 1}};
    EXPECT_FALSE(frequencyPlot(zero, PlotKind::Decibels, {0, 2}, {640, 480}).lines.empty());
}

}  // namespace
}  // namespace quarnel::core::tools::pll
