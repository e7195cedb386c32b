// Evaluation of N(j*omega)/D(j*omega), gain and phase, and the report's number columns.
#include "netsym/frequency_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "netsym/report.h"
#include "support/print_fields.h"

namespace quarnel::netsym {
namespace {

// Reference value of a polynomial with coefficients in ascending powers, evaluated at j*omega by
// Horner's rule from the highest power. For c = {1, 3} the loop gives 3, then 3*j*omega + 1.
std::complex<double> direct(const std::vector<double>& c, double omega) {
    std::complex<double> p = 0.0;
    for (std::size_t k = c.size(); k-- > 0;)
        p = p * std::complex<double>(0.0, omega) + c[k];
    return p;
}

// Both lists have four entries, so the reversed form scales numerator and denominator by the same
// power and their ratio must be unchanged. The omegas cover zero, both sides of 1, 1 itself, a
// large value and a negative one.
TEST(EvaluatePolynomial, ReversedFormAboveUnitOmegaKeepsTheRatio) {
    // Both evaluations of a ratio must agree with the direct complex evaluation on either side
    // of |omega| = 1 (the reversed form scales both polynomials by (j*omega)^-M).
    const std::vector<double> n{2.0, -1.0, 0.5, 0.0};
    const std::vector<double> d{1.0, 3.0, 2.0, 0.25};
    for (double omega : {0.0, 0.3, 1.0, 1.0001, 7.5, 1e4, -3.0}) {
        const ComplexValue h = divide(evaluatePolynomial(n, omega), evaluatePolynomial(d, omega));
        const std::complex<double> expected = direct(n, omega) / direct(d, omega);
        // The tolerance is relative to the size of the expected ratio, which spans many magnitudes
        // across these omegas.
        EXPECT_NEAR(h.re, expected.real(), 1e-12 * std::abs(expected)) << omega;
        EXPECT_NEAR(h.im, expected.imag(), 1e-12 * std::abs(expected)) << omega;
    }
    // Below |omega| = 1 the polynomial itself, unscaled.
    const ComplexValue p = evaluatePolynomial(d, 0.5);
    EXPECT_DOUBLE_EQ(p.re, direct(d, 0.5).real());
    EXPECT_DOUBLE_EQ(p.im, direct(d, 0.5).imag());
}

TEST(Divide, SmithsMethodAvoidsOverflowAndHandlesZeroDenominator) {
    // Forming 1e300 * 2e300 directly would overflow, so the exact 0.5 shows the quotient is built
    // without that product.
    const ComplexValue big = divide({1e300, 1e300}, {2e300, 2e300});
    EXPECT_DOUBLE_EQ(big.re, 0.5);
    EXPECT_DOUBLE_EQ(big.im, 0.0);
    const ComplexValue h = divide({1.0, 2.0}, {0.0, 4.0});
    EXPECT_DOUBLE_EQ(h.re, 0.5);
    EXPECT_DOUBLE_EQ(h.im, -0.25);
    // A zero denominator gives 1e80 in the real part when the numerator is nonzero, and 0 when the
    // numerator is zero too.
    EXPECT_EQ(divide({0.0, 1.0}, {0.0, 0.0}).re, 1e80);
    EXPECT_EQ(divide({0.0, 0.0}, {0.0, 0.0}).re, 0.0);
    // Squaring 3e200 would overflow, so the exact 5e200 shows magnitude does not square the parts
    // directly.
    EXPECT_DOUBLE_EQ(magnitude({3e200, -4e200}), 5e200);
    // A zero response gives -1e-300 instead of minus infinity, which prints as -0.00. For |-10j| =
    // 10 the gain is 20*log10(10) = 20.
    EXPECT_EQ(gainDb({0.0, 0.0}), -1e-300);
    EXPECT_DOUBLE_EQ(gainDb({0.0, -10.0}), 20.0);
}

using quarnel::test::PrintTo;

struct PhaseCase {
    double re, im, degrees;
};

class Phase : public ::testing::TestWithParam<PhaseCase> {};

// Every angle is moved into the range -360 to 0, so +45 becomes -315. Both (0, 1) and (0, 0) give
// -270.
TEST_P(Phase, LiesWithinMinus360AndZero) {
    EXPECT_NEAR(phaseDegrees({GetParam().re, GetParam().im}), GetParam().degrees, 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Quadrants, Phase, ::testing::Values(
    PhaseCase{ 1.0,  0.0,    0.0},
    PhaseCase{ 1.0, -1.0,  -45.0},
    PhaseCase{ 1.0,  1.0, -315.0},   // +45 turned into the range
    PhaseCase{-1.0,  1.0, -225.0},   // +135
    PhaseCase{-1.0, -1.0, -135.0},
    PhaseCase{-1.0,  0.0, -180.0},
    PhaseCase{ 0.0,  1.0, -270.0},   // negligible real part
    PhaseCase{ 1e-20, -1.0, -90.0},
    PhaseCase{ 0.0,  0.0, -270.0}));
// clang-format on

TEST(ForEachSweepFrequency, StopsWhenTheStepCannotRaiseTheFrequency) {
    std::vector<double> seen;
    const auto collect = [&](double f) { seen.push_back(f); };
    // With fadd 0 a sweep at 0 Hz cannot rise, so only 0 is visited. With fmul 10 the value
    // reaches fend exactly and 1000 is still included.
    forEachSweepFrequency({0.0, 100.0, 0.0, 1.0}, collect);
    EXPECT_EQ(seen, (std::vector<double>{0.0}));
    seen.clear();
    forEachSweepFrequency({10.0, 1000.0, 0.0, 10.0}, collect);
    EXPECT_EQ(seen, (std::vector<double>{10.0, 100.0, 1000.0}));
    seen.clear();
    forEachSweepFrequency({0.0, 2.0, 0.5, 1.0}, collect);
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0}));
}

struct FieldCase {
    double value;
    int digits, width;
    const char* text;
};

class ScientificField : public ::testing::TestWithParam<FieldCase> {};

// digits is the number of places after the point and the exponent always has three digits. width
// is only a minimum filled from the left: -1.500000e-012 is 14 characters at width 13.
TEST_P(ScientificField, HasAThreeDigitExponent) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(scientificField(c.value, c.digits, c.width), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, ScientificField, ::testing::Values(
    FieldCase{1.0,       6, 13, "1.000000e+000"},
    FieldCase{-1.5e-12,  6, 13, "-1.500000e-012"},
    FieldCase{0.0,       6, 13, "0.000000e+000"},
    FieldCase{1e100,     6, 13, "1.000000e+100"},
    FieldCase{2.5e-300,  6, 13, "2.500000e-300"},
    FieldCase{159.1549,  4, 10, "1.5915e+002"},
    FieldCase{1.0,       2, 12, "   1.00e+000"}));
// clang-format on

TEST(Report, CoefficientTableAndResponseLine) {
    CoefficientTable t;
    t.order = 1;
    t.numerator = {1.0};  // a power no term reached prints as 0
    t.denominator = {1.0, -2.5e-4};
    EXPECT_EQ(coefficientText(t),
              "Order = 1\n"
              "Numerator:            Denominator:\n"
              "a0 = 1.000000e+000    b0 = 1.000000e+000\n"
              "a1 = 0.000000e+000    b1 = -2.500000e-004\n\n");
    EXPECT_EQ(responseLine({1000.0, -3.0103, -45.0}), "1.0000e+003       -3.01      -45.00\n");
    EXPECT_EQ(timingLine(1.234), "Time elapsed = 1.23 s\n");
}

}  // namespace
}  // namespace quarnel::netsym
