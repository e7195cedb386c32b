/*
 * Checks inverseLaplace, which takes numerator and denominator coefficients lowest power first (so
 * {1, 2, 1} is s² + 2s + 1), trims and validates their orders, forms the partial-fraction
 * expansion of the impulse or step response, samples it at 101 times and writes a text report. A
 * failure carries a message and the field at fault and leaves the report empty. partialFractions,
 * defaultLaplaceTime, laplaceInputFromFile and laplacePlot are checked alongside it.
 */
#include "core/analysis/inverse_laplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/analysis/laplace_plot.h"
#include "support/print_fields.h"

namespace quarnel::core::analysis {
namespace {

// Matches a whole report line exactly, not a substring.
bool hasLine(const std::vector<std::string>& report, const std::string& line) {
    return std::find(report.begin(), report.end(), line) != report.end();
}

// Leaves omegaN and poles unset; a time of 0 makes inverseLaplace choose the default axis.
LaplaceInput typed(std::vector<double> num, std::vector<double> den,
                   LaplaceMode mode = LaplaceMode::Impulse, double time = 0) {
    LaplaceInput in;
    in.numerator = std::move(num);
    in.denominator = std::move(den);
    in.mode = mode;
    in.time = time;
    return in;
}

using quarnel::test::PrintTo;

struct OrderCase {
    const char* name;
    std::vector<double> num, den;
    // A null message means the input must pass without failure.
    const char* message;  // nullptr: passes
};

class LaplaceOrders : public ::testing::TestWithParam<OrderCase> {};

// Trailing zeros (the highest powers) are trimmed before the orders are checked, so {0, 0} leaves
// no numerator at all and thirteen coefficients are the largest denominator accepted.
TEST_P(LaplaceOrders, TrimmedOrdersAreChecked) {
    const auto& c = GetParam();
    const auto r = inverseLaplace(typed(c.num, c.den, LaplaceMode::Expansion));
    if (!c.message) {
        EXPECT_FALSE(r.failure) << r.failure->text;
        return;
    }
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->text, c.message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LaplaceOrders, ::testing::Values(
    OrderCase{"AllZeroNumerator", {0, 0}, {1, 1}, "Numerator Order Cannot Be Negative"},
    OrderCase{"NoDenominator", {1}, {}, "Denorder Order Cannot Be Negative"},
    OrderCase{"ImproperFunction", {1, 1, 1}, {1, 1}, "Numerator Order Cannot Be Greater Than Denominator Order"},
    // A typed order 2 whose s² coefficient is 0 is an order-1 numerator: it passes.
    OrderCase{"TrailingZeroTrimmed", {1, 1, 0}, {1, 1}, nullptr},
    OrderCase{"Order12Passes", {1}, std::vector<double>(13, 1.0), nullptr},
    OrderCase{"Order13Refused", {1}, std::vector<double>(14, 1.0), "Denominator Order Cannot Be Greater Than 12"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(InverseLaplace, TimeAxisBeyondItsRangeIsRefused) {
    // The limit is inclusive: laplaceLongestTime itself passes, while 1e300 fails on the Time
    // field with no report.
    auto in = typed({1}, {1, 1});
    in.time = 1e300;
    const auto tooLong = inverseLaplace(in);
    ASSERT_TRUE(tooLong.failure);
    EXPECT_EQ(tooLong.failure->text, "Time In Seconds Must Be 1E+15 Or Less");
    EXPECT_EQ(tooLong.failure->field, LaplaceField::Time);
    EXPECT_TRUE(tooLong.report.empty());
    in.time = laplaceLongestTime;
    EXPECT_FALSE(inverseLaplace(in).failure);
}

// 1/(s + 1) has one simple real pole at -1 with residue 1, so each sample is e^-t.
TEST(InverseLaplace, FirstOrderImpulse) {
    const auto r = inverseLaplace(typed({1}, {1, 1}));
    ASSERT_FALSE(r.failure);
    ASSERT_EQ(r.expansion.terms.size(), 1u);
    EXPECT_FALSE(r.expansion.terms[0].quadratic);
    EXPECT_NEAR(r.expansion.terms[0].root.real(), -1, 1e-12);
    EXPECT_NEAR(r.expansion.terms[0].a, 1, 1e-12);
    EXPECT_EQ(r.time, 100);  // Ωn = 1: the default axis
    ASSERT_EQ(r.samples.size(), 101u);
    for (int i = 0; i < 101; ++i)
        EXPECT_NEAR(r.samples[i], std::exp(-r.times[i]), 1e-12);
    EXPECT_TRUE(hasLine(r.report, " 1*e^(-1*t)"));
    EXPECT_TRUE(hasLine(r.report, "S +  1"));
}

// Step mode multiplies by 1/s, putting a root at 0 first: 1/(s(s + 1)) = 1/s - 1/(s + 1), which at
// t = 5 is 1 - e^-5.
TEST(InverseLaplace, FirstOrderStepAddsTheRootAtZero) {
    const auto r = inverseLaplace(typed({1}, {1, 1}, LaplaceMode::Step, 5));
    ASSERT_EQ(r.expansion.roots.size(), 2u);
    EXPECT_EQ(r.expansion.roots[0], std::complex<double>(0));
    ASSERT_EQ(r.expansion.terms.size(), 2u);
    EXPECT_NEAR(r.expansion.terms[0].a, 1, 1e-12);   // 1/s
    EXPECT_NEAR(r.expansion.terms[1].a, -1, 1e-12);  // −1/(s + 1)
    EXPECT_NEAR(r.samples.back(), 1 - std::exp(-5.0), 1e-12);
    EXPECT_TRUE(hasLine(r.report, "TIME IN SECONDS    STEP RESPONSE IN VOLTS"));
}

TEST(InverseLaplace, DirectTermAndDoubleRoot) {
    // (s² + 1)/(s + 1)² = 1 + 2/(s + 1)² − 2/(s + 1).
    const auto r = inverseLaplace(typed({1, 0, 1}, {1, 2, 1}));
    const auto& pf = r.expansion;
    ASSERT_TRUE(pf.directTerm);
    EXPECT_NEAR(*pf.directTerm, 1, 1e-12);
    ASSERT_EQ(pf.terms.size(), 2u);
    // The repeated root's terms come highest power first.
    EXPECT_EQ(pf.terms[0].exponent, 2);
    EXPECT_EQ(pf.terms[1].exponent, 1);
    EXPECT_NEAR(pf.terms[0].a, 2, 1e-7);
    EXPECT_NEAR(pf.terms[1].a, -2, 1e-7);
    EXPECT_TRUE(hasLine(r.report, " 1 * UNIT IMPULSE"));
    EXPECT_TRUE(hasLine(r.report, "( S +  1 ) ^  2"));
    // The impulse part is not sampled: h(t) = 2t·e^-t − 2e^-t.
    for (int i = 0; i < 101; i += 10)
        EXPECT_NEAR(r.samples[i], (2 * r.times[i] - 2) * std::exp(-r.times[i]), 1e-6);
}

TEST(InverseLaplace, TripleComplexPairReportsTheMultiplicityError) {
    // 1/(s² + 1)³
    const auto r = inverseLaplace(typed({1}, {1, 0, 3, 0, 3, 0, 1}));
    ASSERT_EQ(r.expansion.terms.size(), 3u);
    EXPECT_EQ(r.expansion.terms[0].exponent, 3);
    EXPECT_TRUE(r.expansion.terms[0].quadratic);
    EXPECT_TRUE(hasLine(r.report,
                        " ERROR - MULTIPLE COMPLEX ROOTS WITH MULTIPLICITY GREATER THAN TWO ARE "
                        "NOT ALLOWED."));
    // The triple root is not drawn out of its scatter into nonsense: the pair stays ±j.
    EXPECT_NEAR(std::abs(r.expansion.terms[0].root - std::complex<double>(0, 1)), 0, 1e-9);
}

TEST(InverseLaplace, DoubleComplexPairTimeFunction) {
    // 1/(s² + 2s + 5)²: σ = −1, ω = 2, B = 0, C = 1:
    // h(t) = e^-t (sin 2t − 2t cos 2t)/16.
    const auto r = inverseLaplace(typed({1}, {25, 20, 14, 4, 1}, LaplaceMode::Impulse, 6));
    // Coefficients {25, 20, 14, 4, 1} are s⁴ + 4s³ + 14s² + 20s + 25, the square of s² + 2s + 5.
    for (int i = 0; i < 101; i += 5) {
        const double t = r.times[i];
        EXPECT_NEAR(r.samples[i], std::exp(-t) * (std::sin(2 * t) - 2 * t * std::cos(2 * t)) / 16,
                    1e-8);
    }
}

TEST(InverseLaplace, ConjugatesEndUpAdjacent) {
    // Roots −1 ± j, −2, −3 ± 0.5j, −0.5.
    const std::vector<std::complex<double>> roots{{-1, 1}, {-1, -1}, {-2, 0},
                                                  {-3, 0.5}, {-3, -0.5}, {-0.5, 0}};
    // Multiplies out (s - root) for each root: shifting each coefficient up one power multiplies
    // by s and subtracting root times it adds the constant; the roots come in conjugate pairs, so
    // keeping only real parts loses nothing.
    std::vector<double> den{1};
    for (const auto& root : roots) {
        std::vector<std::complex<double>> next(den.size() + 1);
        for (std::size_t k = 0; k < den.size(); ++k) {
            next[k + 1] += den[k];
            next[k] -= root * den[k];
        }
        den.clear();
        for (const auto& c : next)
            den.push_back(c.real());
    }
    const auto pf = partialFractions({1, 2}, den);
    for (std::size_t i = 0; i < pf.roots.size(); ++i) {
        // Any nonzero imaginary part marks a complex root, which must be followed at once by its
        // conjugate; the pair is then skipped together.
        if (pf.roots[i].imag() > 0 || pf.roots[i].imag() < 0) {
            ASSERT_LT(i + 1, pf.roots.size());
            EXPECT_NEAR(std::abs(pf.roots[i + 1] - std::conj(pf.roots[i])), 0, 1e-9);
            ++i;
        }
    }
    // The expansion must also reproduce the function almost exactly.
    EXPECT_LT(pf.errorPercent, 1e-6);
}

TEST(InverseLaplace, PoleZeroDataAreScaledBackToSeconds) {
    // 1/(s + 1000) stored normalised to Ωn = 1000: Hn(p) = 1/(p + 1) with the pole −1.
    LaplaceInput in;
    in.numerator = {1};
    in.denominator = {1, 1};
    in.omegaN = 1000;
    in.poles = std::vector<std::complex<double>>{{-1, 0}};
    const auto r = inverseLaplace(in);
    EXPECT_NEAR(r.time, 100.0 / 1000, 1e-15);  // q = 1000, the first step not below Ωn
    // The pole -1 scaled by Ωn = 1000 gives 1000·e^(-1000t), and the report lists the normalised
    // coefficients but shows the pole as S + 1000.
    for (int i = 0; i < 101; i += 10)
        EXPECT_NEAR(r.samples[i], 1000 * std::exp(-1000 * r.times[i]), 1e-9);
    EXPECT_TRUE(hasLine(r.report, " The NORMALIZED Numerator Coefficients Are"));
    EXPECT_TRUE(hasLine(r.report, "S +  1000"));
}

// The default span is 100/q, where q is the first 1, 2, 5 step not below Ωn: Ωn = 3 gives q = 5
// and 20 s, Ωn = 6283 gives q = 10000 and 0.01 s.
TEST(DefaultLaplaceTime, OneTwoFiveSteps) {
    EXPECT_DOUBLE_EQ(defaultLaplaceTime(1), 100);
    EXPECT_NEAR(defaultLaplaceTime(3), 20, 1e-9);       // q = 5
    EXPECT_NEAR(defaultLaplaceTime(6283), 0.01, 1e-12);  // q = 10000
}

TEST(LaplaceFile, DigitalFilesAreRefused) {
    workfiles::TransferFunctionFile file;
    file.digital = true;
    file.numerator = {1};
    file.denominator = {1, -0.5};
    // A file marked digital yields the refusal text instead of an input.
    EXPECT_EQ(laplaceInputFromFile(file).refusal, std::string(laplaceDigitalFileMessage));
}

// Label 11 holds the title, label 10 the time at the end of the axis and label 0 the top of the
// value scale.
TEST(LaplacePlot, TitleAndTimeAxis) {
    const auto r = inverseLaplace(typed({1}, {1, 1}, LaplaceMode::Step, 5));
    const auto list = laplacePlot(r, LaplaceMode::Step, {800, 600});
    EXPECT_EQ(list.labels[11].caption, stepPlotTitle);
    EXPECT_EQ(list.labels[10].caption, " 5 Sec");
    EXPECT_EQ(list.labels[0].caption, " 1");
}

}  // namespace
}  // namespace quarnel::core::analysis
