/*
 * Checks the frequency-response table, the coefficient and pole-zero texts, the mag-squared note,
 * the four-digit frequency rounding and the .TFL save that the results module builds from a
 * design. analogpz returns both the printed table (p4string) and the arrays it prints (frequency,
 * magnitude, magnitudeDb, phase, groupDelay), so tests check the arrays for values and the text
 * for layout. The helper analogDesign makes analog designs with gain 1 and denorm 2π·fl, so
 * normalized poles become rad/s. The helper tableRow parses a table line by its fixed columns and
 * checks the sign positions as it goes.
 */
#include "core/results/analogpz.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/common/number_text.h"
#include "core/design/iir_test_text.h"
#include "support/temp_folder.h"

namespace quarnel::core::results {
namespace {

using design::Design;

// Real and imaginary magnitude of each pole of a second-order Butterworth pair, which lies at
// ±135° on the unit circle.
constexpr double invSqrt2 = 0.70710678118654752;
// Sets denorm and the expected group delays; at fl = 1000 it gives 6283.185308, the figure the
// mag-squared note text expects.
constexpr double twoPi = 6.283185308;

using design::testing::linesOf;

// The five numbers of a table line, read at their columns 1, 15, 31, 47 and 62.
std::vector<double> tableRow(const std::string& line) {
    std::vector<double> values;
    // Zero-based starts of the 1-based columns; each field is read as 15 characters from its
    // start.
    for (std::size_t start : {0u, 14u, 30u, 46u, 61u}) {
        // A field starts with its sign position (blank or minus) right at its column.
        if (start > 0) {
            // The character before a field must be blank, so adjacent numbers never run together.
            EXPECT_EQ(line[start - 1], ' ') << line;
        }
        EXPECT_TRUE(line[start] == ' ' || line[start] == '-') << line;
        // The first digit follows the sign position directly, so numbers are left-aligned behind
        // their sign.
        EXPECT_NE(line[start + 1], ' ') << line;
        values.push_back(numericValue(line.substr(start, 15)));
    }
    return values;
}

// fh is only needed by the bandstop note; denorm = 2π·fl, for example 6283.185308 rad/s at 1 kHz.
Design analogDesign(Band band, std::vector<Complex> poles, std::vector<Complex> zeros,
                    double fl = 1000, double fh = 0) {
    Design d;
    d.kind = Kind::Active;
    d.band = band;
    d.poles = std::move(poles);
    d.zeros = std::move(zeros);
    d.gain = 1;
    d.denorm = twoPi * fl;
    d.fl = fl;
    d.fh = fh;
    return d;
}

Design butterworthLowpass() {
    // Normalized cut-off 1 and no zeros, so the numerator is a constant.
    return analogDesign(Band::Lowpass, {{-invSqrt2, invSqrt2}, {-invSqrt2, -invSqrt2}}, {});
}

// ---- Frequency-response table -------------------------------------------------------------

TEST(AnalogpzTableTest, SecondOrderButterworthAtOneKilohertz) {
    const auto r = analogpz(butterworthLowpass(), {});
    const auto lines = linesOf(r.p4string);
    // One header line plus one line for each of the 101 frequency points.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0],
              "FREQUENCY      MAG             MAG(dB)         PHASE       GROUP DELAY(uS)");
    const auto first = tableRow(lines[1]);
    EXPECT_EQ(first[0], 0);
    // Group delay at DC: √2/ωc (the derivative of −atan(√2 x/(1 − x²))), in µs.
    EXPECT_NEAR(first[4], std::sqrt(2.0) / (twoPi * 1000) * 1e6, 1e-3);
    // 101 points from 0 to 2·fl give a 20 Hz step, so index 10 is 200 Hz.
    EXPECT_EQ(tableRow(lines[11])[0], 200);
    const auto half = tableRow(lines[51]);
    // Index 50 is the cut-off, where |H| = 1/√2, −3.0103 dB and a phase of −90°.
    EXPECT_EQ(half[0], 1000);
    EXPECT_NEAR(half[1], invSqrt2, 1e-6);
    EXPECT_NEAR(half[2], -3.0103, 1e-4);
    EXPECT_NEAR(half[3], -90, 1e-4);
    // The frequency field starts with its blank sign position and then the digits, not an exponent
    // form.
    EXPECT_EQ(lines[51].substr(0, 4), " 100");
    ASSERT_EQ(r.frequency.size(), 101u);
    // The sweep ends at twice fl.
    EXPECT_EQ(r.frequency[100], 2000);
}

TEST(AnalogpzTableTest, PhaseIsFoldedIntoHalfTurn) {
    // Fifth-order Butterworth: the unwrapped phase reaches −405° at 2 kHz.
    std::vector<Complex> poles = {{-1, 0}};
    for (int k : {1, 2}) {
        // For k = 1 and 2 this gives 108° and 144°; with the real pole at −1 these pairs make the
        // fifth-order Butterworth.
        const double a = M_PI * (0.5 + (2 * k - 1) / 10.0);
        poles.emplace_back(std::cos(a), std::sin(a));
        poles.emplace_back(std::cos(a), -std::sin(a));
    }
    const auto r = analogpz(analogDesign(Band::Lowpass, poles, {}), {});
    for (double phase : r.phase) {
        EXPECT_GE(phase, -180);
        EXPECT_LE(phase, 180);
    }
    // Folding adds 360° to the unwrapped −225° to bring it into ±180°.
    EXPECT_NEAR(r.phase[50], -225 + 360, 1e-3);  // −5·45° at the cut-off
}

TEST(AnalogpzTableTest, ZeroMagnitudeIsFiftyDecibelsBelowItsNeighbour) {
    // A zero pair exactly on the 51st point (x = 1) and one on the first point
    // (x = 0.00001): neither gives −infinity.
    auto d = butterworthLowpass();
    // Zeros at ±j put a transmission zero at normalized x = 1, that is index 50.
    d.zeros = {{0, 1}, {0, -1}};
    auto r = analogpz(d, {});
    // An exact zero would make log10(0); the code instead puts the value 50 dB below the previous
    // point.
    EXPECT_DOUBLE_EQ(r.magnitudeDb[50], r.magnitudeDb[49] - 50);
    EXPECT_TRUE(std::isfinite(r.groupDelay[50]));

    d.zeros = {{0, 0.00001}, {0, -0.00001}};
    r = analogpz(d, {});
    EXPECT_DOUBLE_EQ(r.magnitudeDb[0], r.magnitudeDb[1] - 50);
    // The printed table must not contain an infinite value either.
    EXPECT_EQ(linesOf(r.p4string)[1].find("Inf"), std::string::npos);
}

TEST(AnalogpzTableTest, DigitalDesignIsEvaluatedOnTheUnitCircle) {
    // One pole at z^-1 = 2 (z = 0.5) and a zero at −1: H = (1 + z^-1)/(2 − z^-1) · g with
    // |H(1)| = 2 g; at fs/4, |H| = |1 − j|/|2 + j| g.
    Design d;
    d.kind = Kind::Digital;
    d.band = Band::Lowpass;
    // Roots are given in z^-1: a pole at z^-1 = 2 means z = 0.5.
    d.poles = {{2, 0}};
    d.zeros = {{-1, 0}};
    // At DC u = 1, so −0.5·(−2)/1 = 1, which is the 0 dB expected below.
    d.gain = -0.5;  // the factor form (r − z^-1): gain·(−1 − u)/(2 − u)
    d.fl = 1000;
    d.fs = 8000;
    // Bilinear pre-warped edge 2·fs·tan(π·fl/fs) with fl/fs = 1/8.
    d.denorm = 2 * 8000 * std::tan(M_PI / 8);
    const auto r = analogpz(d, {});
    EXPECT_NEAR(r.magnitudeDb[0], 20 * std::log10(1.0), 1e-6);
    // Index 100 is 2000 Hz = fs/4, where u = −j and −0.5·(−1 + j)/(2 + j) has magnitude 0.5·√2/√5.
    EXPECT_NEAR(r.magnitude[100], std::sqrt(2.0) / std::sqrt(5.0) * 0.5, 1e-6);
    // Group delay at DC: the pole section 1/(1 − a·z^-1), a = 0.5, gives a/(1 − a)·T = T =
    // 125 µs; the linear-phase zero section (1 + z^-1) adds T/2.
    EXPECT_NEAR(r.groupDelay[0], 125 + 62.5, 1e-3);
    const auto table = linesOf(analogpz(d, {}).p1string);
    // For digital designs the pole-zero header names the roots as roots of Z^(-1).
    EXPECT_EQ(table[0], "            Poles  of Z^(-1)                      Zeros   of Z^(-1)");
}

// ---- Transfer function and pole-zero texts ------------------------------------------------

TEST(AnalogpzTextTest, CoefficientListsInAscendingPowers) {
    // (s + 1)(s + 2) = s² + 3s + 2, scaled by 3, listed from S^0 upward: 6, 9, 3.
    const auto c = expandRoots({{-1, 0}, {-2, 0}}, 3);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], 6);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(c[2], 3);
    const auto lines = linesOf(transferFunctionText(butterworthLowpass()));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "THE NORMALIZED NUMERATOR COEFFICIENTS ARE");
    EXPECT_EQ(lines[1], " 1                    S^ 0");
    EXPECT_EQ(lines[2], "THE NORMALIZED DENOMINATOR COEFFICIENTS ARE");
    // Denominator s² + √2·s + 1: the S^1 coefficient is √2 to six decimals.
    EXPECT_EQ(lines[4], " 1.414214             S^ 1");

    auto digital = butterworthLowpass();
    digital.kind = Kind::Digital;
    const auto digitalLines = linesOf(transferFunctionText(digital));
    EXPECT_EQ(digitalLines[0], "THE NUMERATOR COEFFICIENTS ARE");
    // Digital texts drop "NORMALIZED" and label powers as Z^(- k).
    EXPECT_EQ(digitalLines[3], " 1                     Z^(- 0)");
}

TEST(AnalogpzTextTest, HighpassZerosAtTheOriginAreShownAsZero) {
    auto d = analogDesign(Band::Highpass, {{-invSqrt2, invSqrt2}, {-invSqrt2, -invSqrt2}},
                          {{0, 0}, {0, 0}});
    const auto lines = linesOf(poleZeroTable(d));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "            Poles                                 Zeros  ");
    EXPECT_EQ(lines[1],
              "----------------------------------       --------------------------------");
    // 0.70710678·6283.185 = 4442.883; a conjugate pair is printed once with +/-, and each zero at
    // the origin gets its own row of 0.
    EXPECT_EQ(lines[2], "-4442.883 +/- j 4442.883                  0");
    EXPECT_EQ(lines[3], "                                          0");
}

TEST(AnalogpzTextTest, UnpairedComplexValueShowsItsSign) {
    auto d = analogDesign(Band::Lowpass, {{-1, 2}, {-3, -1}}, {});
    // Denorm 1 prints the roots unscaled.
    d.denorm = 1;
    const auto lines = linesOf(poleZeroTable(d));
    // The two poles are not conjugates, so each is printed with its own sign.
    EXPECT_EQ(lines[2], "-1 + j 2");
    EXPECT_EQ(lines[3], "-3 - j 1");
}

TEST(AnalogpzTextTest, MagSquaredEquationEndsWithTheDenormalisationNote) {
    ReportTexts reports;
    reports.butter = "B\n";
    reports.tchebyII = "T2\n";
    reports.quad = "Q\n";
    auto lp = butterworthLowpass();
    EXPECT_EQ(quadraticsText(lp, reports),
              "B\n Butterworth\n Lowpass\n Replace w' with w/ 6283.185308  to denormalize.\n");

    // Bandstop from 1 to 2 kHz; family code 2 selects the Type II report and name.
    auto bs = analogDesign(Band::Bandstop, {}, {}, 1000, 2000);
    bs.familyCode = 2;
    const auto lines = linesOf(quadraticsText(bs, reports));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "T2");
    EXPECT_EQ(lines[1], " Tchebyscheff Type II");
    EXPECT_EQ(lines[3], " wL = 6283.185308");
    // wu = 2π·2000.
    EXPECT_EQ(lines[4], " wu =  12566.370616");
    EXPECT_EQ(lines[5].substr(0, 17), " Replace w' with ");  // no " wx = " line before it

    lp.kind = Kind::Digital;
    // A digital design gets only the quad report text.
    EXPECT_EQ(quadraticsText(lp, reports), "Q\n");
}

TEST(AnalogpzTextTest, FrequencyRoundsToFourSignificantDigits) {
    // clang-format off
    const std::vector<std::pair<double, double>> cases = {
        {0, 0}, {200, 200}, {123456, 123500}, {0.000123456, 0.0001235}, {999.96, 1000},
        {-31.4159, -31.42}};
    // clang-format on
    for (const auto& [value, rounded] : cases) {
        // The tolerance is relative, so the 0 case must match exactly.
        EXPECT_NEAR(roundToFourDigits(value), rounded, 1e-12 * std::fabs(rounded)) << value;
    }
}

// ---- Save menu, run --------------------------------------------------------------------

TEST(AnalogpzSaveTest, DesignNameGetsTheTflExtensionAppended) {
    TempFolder temp;
    // The extension is appended to the whole name, so "lp.1" keeps its ".1".
    const auto path = saveTransferFunctionFile(temp.path() / "lp.1", butterworthLowpass());
    EXPECT_EQ(path.filename(), "lp.1.TFL");
    const auto back = workfiles::readTransferFunctionFile(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->complete);
    EXPECT_FALSE(back->file.digital);
    ASSERT_TRUE(back->file.poleZero);
    // omegaN is written from denorm, 2π·1000.
    EXPECT_NEAR(back->file.poleZero->omegaN, twoPi * 1000, 1e-9);
    // Second-order denominator gives three coefficients; the constant numerator gives one.
    EXPECT_EQ(back->file.denominator.size(), 3u);
    EXPECT_EQ(back->file.numerator.size(), 1u);
}

TEST(AnalogpzRunTest, MissingDesignFileGivesNothing) {
    TempFolder temp;
    // An empty folder has no design file to read.
    EXPECT_FALSE(runResults(workfiles::WorkFolder(temp.path())).designRead);
}

}  // namespace
}  // namespace quarnel::core::results
